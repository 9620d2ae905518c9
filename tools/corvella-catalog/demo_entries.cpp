/*
 * Builds the entries that create --demo writes: five programs in three categories and three
 * websites, which go under catalog::websiteCategory with a shared globe icon and no program path.
 */
#include "demo_entries.h"

#include "catalog/statements.h"

namespace corvella::tools {

namespace {

catalog::MenuEntry program(const char* category, const char* name, const char* path,
                           const char* icon)
{
    // A program has a path and no address.
    return {category, name, path, icon, std::nullopt};
}

catalog::MenuEntry website(const char* name, const char* address)
{
    return {catalog::websiteCategory, name, std::nullopt, "globe.svg", address};
}

} // namespace

std::vector<catalog::MenuEntry> demoEntries()
{
    // The terminal's icon is an absolute path; the other icons are bare names.
    return {
        program("常用工具", "终端", "xterm", "/usr/share/pixmaps/xterm-color_32x32.xpm"),
        program("常用工具", "时钟", "xclock", "clock.svg"),
        program("常用工具", "计算器", "xcalc", "calc.svg"),
        program("办公学习", "文本编辑", "xedit", "editor.svg"),
        program("游戏休闲", "眼睛", "xeyes", "eyes.svg"),
        website("Debian", "https://www.debian.org/"),
        website("Qt 文档", "https://doc.qt.io/"),
        website("维基百科", "https://zh.wikipedia.org/"),
    };
}

} // namespace corvella::tools
