/*
 * Gives each test its own folder under the system temporary folder and writes files into it by
 * UTF-8 name. The constructor tries up to 100 random names and keeps the first one that
 * create_directory actually makes, since that call returns false for a name already taken. The
 * destructor removes the whole tree and ignores any error.
 */
#include "support/temp_folder.h"

#include "common/file_paths.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace corvella::testing {

TempFolder::TempFolder()
{
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("corvella-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::file(std::string_view name) const
{
    return common::utf8OfPath(path_ / common::pathFromUtf8(name));
}

std::string TempFolder::write(std::string_view name, std::string_view bytes) const
{
    const auto target = path_ / common::pathFromUtf8(name);
    // Parent folders are made first so that names like "icons/hicolor/32x32/apps/firefox.png"
    // work, and trunc replaces any earlier content.
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return common::utf8OfPath(target);
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

} // namespace corvella::testing
