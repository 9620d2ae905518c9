#pragma once

#include "intake/intake_state.h"

#include <optional>
#include <string>

namespace corvella::catalog {
class Catalog;
struct Entry;
} // namespace corvella::catalog
namespace corvella::platform {
class FileChooser;
class Prompter;
} // namespace corvella::platform

namespace corvella::intake {

class EntryHost;

// What an entry editor works with: the catalogue, the browser that lists entries,
// the user's dialogs and the program state the drops and menu commands leave behind.
struct EditorContext {
    catalog::Catalog& catalog;
    EntryHost& host;
    platform::Prompter& prompter;
    platform::FileChooser& files;
    const IntakePrefill& prefill;
    // What the program editor does; set by the menu commands and drops, unset before the first.
    const std::optional<EditorMode>& programMode;
    std::string websiteIconSource;
};

// The categories an editor offers ("辅助工具" is not among them, though it may be shown).
inline constexpr const char* editorCategoryWords[] = {
    "常用工具", "音乐聊天", "办公学习", "股票证券", "游戏休闲", "网站收藏", "其他分类",
};

} // namespace corvella::intake
