#pragma once

#include <string>
#include <string_view>

// The main window's object names, as its layout draws them; the window and its tests name its
// controls by these alone.
namespace corvella::mainwindow::mainWindowName {
constexpr auto window = "主窗口";
constexpr auto headerPicture = "图片框1";
constexpr auto contactLabel = "透明标签1";
constexpr auto statusClockTimer = "时钟_显示时间";
constexpr auto memoryTrimTimer = "时钟_内存优化";
constexpr auto bannerPauseTimer = "时钟1";
constexpr auto bannerStepTimer = "时钟2";
constexpr auto toolbar = "工具条1";
constexpr auto searchBox = "编辑框_查找";
constexpr auto searchHint = "标签2";
constexpr auto searchButton = "超级按钮_查找";
constexpr auto categoryCaption = "标签";
constexpr auto categoryGroup = "分组框1";
constexpr auto entryList = "超级列表框";
constexpr auto statusBar = "状态条1";
constexpr auto banner = "标签1";
constexpr auto contextMenu = "右键菜单";

// The context menu's items are named by their words.
constexpr auto addProgramItem = "添加程序";
constexpr auto addWebsiteItem = "添加网站";
constexpr auto modifyItem = "修改程序";
constexpr auto deleteItem = "删除程序";

// The toolbar's buttons are named by their hints, left to right.
constexpr auto displaySettingsButton = "显示属性";
constexpr auto mouseSettingsButton = "鼠标设置";
constexpr auto volumeSettingsButton = "音量设置";
constexpr auto taskWindowButton = "计划任务";
constexpr auto timeSyncButton = "网络校时";
constexpr auto cleanerButton = "垃圾清理";
constexpr auto powerOffButton = "关闭计算机";
constexpr auto restartButton = "重启计算机";
constexpr auto aboutButton = "帮助关于";
constexpr auto exitButton = "退出程序";

// A category button is named after its category word.
inline std::string categoryButton(std::string_view categoryWord)
{
    return "超级按钮_" + std::string(categoryWord);
}

// A status bar part is named after the bar and its number, counted from the left.
inline std::string statusPart(int part)
{
    return std::string(statusBar) + "_" + std::to_string(part);
}
} // namespace corvella::mainwindow::mainWindowName
