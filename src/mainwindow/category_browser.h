#pragma once

#include "catalog/catalog.h"
#include "intake/entry_host.h"
#include "mainwindow/entry_list_view.h"
#include "mainwindow/listing_icons.h"
#include "mainwindow/main_state.h"

#include <QImage>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace corvella::platform {
class Launcher;
class Prompter;
} // namespace corvella::platform

namespace corvella::mainwindow {

// The eight categories, top to bottom as their buttons stand.
inline constexpr std::array<const char*, 8> categoryWords = {
    "常用工具", "音乐聊天", "办公学习", "股票证券", "游戏休闲", "网站收藏", "辅助工具", "其他分类",
};
inline constexpr const char* startCategory = "常用工具";

// The rules of the category browser: listing, search, launch and delete, through the
// catalogue's operations on the one recordset. Widgets stay outside; the list view is reached
// through EntryListView.
class CategoryBrowser final : public intake::EntryHost {
public:
    using IconSource = std::function<QImage(const std::string& path)>;
    struct Hooks {
        IconSource iconFor; // the first icon of a file at 32 × 32, or null
        std::function<void()> rearmDropTarget;
        std::function<void()> minimiseWindow;
    };

    CategoryBrowser(MainState& state, catalog::Recordset& recordset, EntryListView& view,
                    platform::Prompter& prompter, platform::Launcher& launcher, Hooks hooks);

    void showCategory(const std::string& word);
    // False when the statement could not be opened (the user has been told).
    bool listFill(const catalog::Statement& statement) override;
    void search(const std::string& text);
    void launchSelected();
    void deleteSelected();

    std::string selectedCaption() const override;
    std::string currentCategory() const override { return state_.currentCategory; }
    bool hasSelection() const { return view_.selectedIndex() >= 0; }
    // Whether the selected entry is a website: stored under the website category, or with an
    // address and no program path.
    bool selectedIsWebsite();
    // An untitled item showing the first icon of `iconSource` (or, without one, the image
    // appended last), until the next listing.
    void addPlaceholder(const std::string& iconSource);

private:
    void addIcon(const std::string& path);
    // Reads the icons of the current listing not yet read, before any other image is appended.
    void readListingIcons();
    // The selected entry as stored; an empty entry when it cannot be read (the user has been
    // told why, when the store said).
    catalog::Entry selectedEntry();

    MainState& state_;
    catalog::Catalog catalog_;
    EntryListView& view_;
    platform::Prompter& prompter_;
    platform::Launcher& launcher_;
    Hooks hooks_;
    std::shared_ptr<ListingIcons> listingIcons_;
};

} // namespace corvella::mainwindow
