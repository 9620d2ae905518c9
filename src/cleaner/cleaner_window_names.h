#pragma once

// The cleaner window's object names, as its layout draws them; the window and its tests name
// its controls by these alone. The ten rows take theirs from `cleaningItems`.
namespace corvella::cleaner::cleanerWindowName {
constexpr auto window = "清理系统垃圾窗口";
constexpr auto banner = "图片框1";
constexpr auto title = "透明标签1";
constexpr auto rowBackground = "编辑框1";
constexpr auto tickAll = "单选框_全选";
constexpr auto untickAll = "单选框_反选";
constexpr auto clean = "按钮_清理";
constexpr auto cancel = "按钮_取消";
} // namespace corvella::cleaner::cleanerWindowName
