#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace corvella::common {

// Our strings hold paths in UTF-8. Building a std::filesystem::path from a plain std::string
// reads it in the system's narrow code page on Windows (GBK on a Chinese desktop), and
// path::string() writes it back that way: a run folder named in Chinese would come out garbled.
// These two go through char8_t, which every system reads as UTF-8; on Linux the bytes stay as
// they are, so names that are not UTF-8 still round-trip.
std::filesystem::path pathFromUtf8(std::string_view utf8);
std::string utf8OfPath(const std::filesystem::path& path);

// The last part of a path written with either separator ('/' or '\'), as launchers and dropped
// files name programs: "C:\Tools\a.exe" and "/usr/bin/a" give "a.exe" and "a". Done on the text,
// because std::filesystem on Linux takes '\' for part of a name.
std::string_view fileNameOf(std::string_view path);

} // namespace corvella::common
