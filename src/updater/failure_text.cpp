/*
 * Turns a failed file operation's error code into a fixed phrase for the user by scanning the
 * table in order and taking the first row whose condition the code matches; a code with no row
 * gets a general phrase carrying its raw number.
 */
#include "updater/failure_text.h"

#include <array>

namespace corvella::updater {

namespace {

// One row of the table: a portable error condition and the phrase shown for it.
struct Cause {
    std::errc error;
    const char* words;
};

// The system's own texts are English and would mean little to the users of this program.
constexpr std::array causes{
    Cause{std::errc::no_space_on_device, "磁盘空间不足"},
    Cause{std::errc::permission_denied, "没有写入权限"},
    Cause{std::errc::operation_not_permitted, "没有写入权限"},
    Cause{std::errc::read_only_file_system, "磁盘是只读的"},
    Cause{std::errc::cross_device_link, "文件不能在两个磁盘之间移动"},
    Cause{std::errc::text_file_busy, "文件正在使用中"},
    Cause{std::errc::device_or_resource_busy, "文件正在使用中"},
    Cause{std::errc::is_a_directory, "已有同名的文件夹"},
    Cause{std::errc::not_a_directory, "已有同名的文件"},
    Cause{std::errc::file_exists, "已有同名的文件"},
    Cause{std::errc::directory_not_empty, "文件夹不是空的"},
    Cause{std::errc::no_such_file_or_directory, "找不到文件或文件夹"},
    Cause{std::errc::filename_too_long, "文件名太长"},
    Cause{std::errc::too_many_files_open, "打开的文件太多"},
    Cause{std::errc::io_error, "磁盘读写出错"},
};

} // namespace

std::string failureCause(const std::error_code& error)
{
    // Comparing an error_code with a std::errc goes through the code's category, so a
    // system-specific code that maps to the same condition matches too, and several conditions may
    // share one phrase.
    for (const Cause& cause : causes)
        if (error == cause.error)
            return cause.words;
    // The raw value of the code's own category, so one failure can show different numbers on
    // different systems.
    return "写入失败，错误代码 " + std::to_string(error.value());
}

} // namespace corvella::updater
