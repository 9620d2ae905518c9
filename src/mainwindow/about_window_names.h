#pragma once

// The about window's object names, as its layout draws them; the window and its tests name its
// controls by these alone.
namespace corvella::mainwindow::aboutWindowName {
constexpr auto window = "关于窗口";
constexpr auto picture = "图片框1";
constexpr auto aboutSoftware = "编辑框_软件介绍";
constexpr auto aboutServices = "编辑框_服务介绍";
constexpr auto makerLink = "超链接框1";
} // namespace corvella::mainwindow::aboutWindowName
