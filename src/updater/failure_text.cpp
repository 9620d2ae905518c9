#include "updater/failure_text.h"

namespace corvella::updater {

std::string failureCause(const std::error_code& error)
{
    if (error == std::errc::no_space_on_device)
        return "磁盘空间不足";
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
        error == std::errc::read_only_file_system)
        return "没有写入权限";
    if (error == std::errc::is_a_directory)
        return "已有同名的文件夹";
    if (error == std::errc::not_a_directory || error == std::errc::file_exists)
        return "已有同名的文件";
    if (error == std::errc::text_file_busy || error == std::errc::device_or_resource_busy)
        return "文件正在使用中";
    return "写入失败：" + error.message();
}

} // namespace corvella::updater
