#pragma once

// The progress window's object names, as its layout draws them; the window and its tests name
// its controls by these alone.
namespace corvella::updater::progressWindowName {
constexpr auto window = "在线更新";
constexpr auto picture = "图片框1";
constexpr auto productName = "透明标签1";
constexpr auto caption = "透明标签2";
constexpr auto speed = "透明标签";
constexpr auto progressBar = "进度条1";
constexpr auto refreshTimer = "时钟";
} // namespace corvella::updater::progressWindowName
