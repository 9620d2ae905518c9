/*
 * Defines the ten cleaning effects, numbered in run order, and the constant table from which the
 * cleaner window builds its rows in display order. The window sorts rows by Effect to decide the
 * order in which they run.
 */
#pragma once

#include <array>

namespace corvella::cleaner {

// The ten kinds of junk, numbered in the order a cleaning run carries them out.
enum class Effect {
    // Later enumerators follow on from 1, so reordering them changes the run order but not the
    // display order.
    Cookies = 1,
    BrowserCache,
    TemporaryFolder,
    TelnetHistory,
    FormPasswordKey,
    NetworkNeighbourhood,
    BrowsingHistory,
    TypedAddresses,
    ProtectedFormData,
    RunHistory,
};

// One row of the cleaner window, top to bottom as shown.
struct CleaningItem {
    const char* checkBoxName;
    const char* checkBoxText;
    const char* statusLabelName;
    // Window y coordinates of the check box and its status mark; consecutive check boxes sit 25
    // apart.
    int checkBoxY;
    int statusLabelY;
    Effect effect;
    // Four entries start ticked: the two temporary-file rows, cookies and telnet history.
    bool tickedAtOpening;
};

// Each Effect appears exactly once, and the count of 10 also sizes the window's rows_ array.
inline constexpr std::array<CleaningItem, 10> cleaningItems{{
    {"选择框_存根文件", "清除存根文件", "透明标签_存根文件", 80, 80, Effect::Cookies, true},
    {"选择框_系统临时文件", "清除系统临时文件", "透明标签_系统临时文件", 105, 104,
     Effect::TemporaryFolder, true},
    {"选择框_IE临时文件", "清除IE临时文件", "透明标签_IE临时文件", 130, 128, Effect::BrowserCache,
     true},
    {"选择框_浏览器历史地址记录", "清除浏览器历史地址记录", "透明标签_浏览器历史地址记录", 155, 160,
     Effect::TypedAddresses, false},
    {"选择框_浏览网址历史记录", "清除浏览网址历史记录", "透明标签_浏览网址历史记录", 180, 184,
     Effect::BrowsingHistory, false},
    {"选择框_网络连接历史记录", "清除网络连接历史记录", "透明标签_网络连接历史记录", 205, 208,
     Effect::NetworkNeighbourhood, false},
    {"选择框_表单自动完成历史记录", "清除表单自动完成历史记录", "透明标签_表单自动完成历史记录",
     230, 232, Effect::ProtectedFormData, false},
    {"选择框_自动密码历史记录", "清除自动密码历史记录", "透明标签_自动密码历史记录", 255, 256,
     Effect::FormPasswordKey, false},
    {"选择框_运行中的自动匹配历史记录", "清除运行中的自动匹配历史记录",
     "透明标签_运行中的自动匹配历史记录", 280, 280, Effect::RunHistory, false},
    {"选择框_远程登录历史记录", "清除远程登录历史记录", "透明标签_远程登录历史记录", 305, 304,
     Effect::TelnetHistory, true},
}};

} // namespace corvella::cleaner
