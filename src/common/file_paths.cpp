#include "common/file_paths.h"

namespace corvella::common {

std::filesystem::path pathFromUtf8(std::string_view utf8)
{
    // Copying byte by byte: char8_t is a distinct type, so reading the chars through a char8_t
    // pointer would break the aliasing rules.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8OfPath(const std::filesystem::path& path)
{
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

std::string_view fileNameOf(std::string_view path)
{
    const auto separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

} // namespace corvella::common
