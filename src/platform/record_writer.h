#pragma once

#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>

namespace corvella::platform {

// Appends one line per system-changing request, fields separated by a tab, instead of
// performing it. Tabs and line breaks inside a field are written as blanks so that one
// request stays one line.
class RecordWriter {
public:
    explicit RecordWriter(std::string path);
    void append(std::initializer_list<std::string_view> fields);

private:
    std::string path_;
    std::mutex mutex_;
};

} // namespace corvella::platform
