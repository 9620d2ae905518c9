#include "platform/record_writer.h"

#include "common/file_paths.h"

#include <fstream>

namespace corvella::platform {

namespace {
std::string oneLineField(std::string_view field)
{
    std::string clean(field);
    for (char& c : clean)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return clean;
}
} // namespace

RecordWriter::RecordWriter(std::string path) : path_(std::move(path)) {}

void RecordWriter::append(std::initializer_list<std::string_view> fields)
{
    std::string line;
    bool first = true;
    for (const auto field : fields) {
        if (!first)
            line += '\t';
        line += oneLineField(field);
        first = false;
    }
    line += '\n';

    // Opened per request so that a reader sees every line as soon as it is made.
    const std::lock_guard lock(mutex_);
    std::ofstream out(common::pathFromUtf8(path_), std::ios::binary | std::ios::app);
    out << line;
}

} // namespace corvella::platform
