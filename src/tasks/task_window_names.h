#pragma once

// The task window's object names, as its layout draws them; the window and its tests name its
// controls by these alone.
namespace corvella::tasks::taskWindowName {
constexpr auto window = "计划任务窗口";
constexpr auto functionGroup = "分组框4";
constexpr auto powerOff = "单选_关机";
constexpr auto restart = "单选_重启";
constexpr auto reminder = "单选_提醒";
constexpr auto runProgram = "单选_运行";
constexpr auto closePrograms = "单选_关闭";
constexpr auto currentTimeGroup = "分组框1";
constexpr auto currentTime = "当前时";
constexpr auto remainingGroup = "分组框2";
constexpr auto remaining = "倒计时";
constexpr auto setTimeGroup = "分组框3";
constexpr auto atTime = "单选_定时";
constexpr auto countdown = "单选_倒计时";
constexpr auto date = "日期框1";
constexpr auto countdownHint = "标签1";
constexpr auto hours = "编辑框_时";
constexpr auto minutes = "编辑框_分";
constexpr auto seconds = "编辑框_秒";
constexpr auto hoursUnit = "标签_时";
constexpr auto minutesUnit = "标签_分";
constexpr auto secondsUnit = "标签_秒";
// Each time box's step buttons are named after it with these endings.
constexpr auto stepUpEnding = "_上";
constexpr auto stepDownEnding = "_下";
constexpr auto opacityLabel = "标签5";
constexpr auto opacity = "滑块条1";
constexpr auto chooseProgram = "按钮_搜索程序";
constexpr auto programBox = "编辑框1";
constexpr auto start = "按钮_开始";
constexpr auto close = "按钮_关闭";
constexpr auto runningWindows = "选择列表框1";
constexpr auto taskClock = "当前时钟";
constexpr auto dockingClock = "伸缩窗口时钟";
} // namespace corvella::tasks::taskWindowName
