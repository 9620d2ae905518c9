/*
 * Carries out listing, search, launch and delete for the main window's entry list. It reads the
 * catalogue through the shared recordset and writes the list only through EntryListView. listFill
 * empties the view, settles the previous listing's icons, then hands the view the captions with a
 * ListingIcons that maps each row to an image in the shared MainState store. The selection is
 * always looked up again in the catalogue by its caption. Failures are shown through the prompter.
 */
#include "mainwindow/category_browser.h"

#include "intake/catalogue_failure.h"
#include "platform/launcher.h"
#include "platform/prompter.h"

namespace corvella::mainwindow {

using platform::MessageIcon;

CategoryBrowser::CategoryBrowser(MainState& state, catalog::Recordset& recordset,
                                 EntryListView& view, platform::Prompter& prompter,
                                 platform::Launcher& launcher, Hooks hooks)
    : state_(state), catalog_(recordset), view_(view), prompter_(prompter), launcher_(launcher),
      hooks_(std::move(hooks))
{
}

void CategoryBrowser::showCategory(const std::string& word)
{
    // The drop target is rearmed before the category changes, whenever the hook is set.
    if (hooks_.rearmDropTarget)
        hooks_.rearmDropTarget();
    state_.currentCategory = word;
    listFill(catalog::categoryListing(word));
}

bool CategoryBrowser::listFill(const catalog::Statement& statement)
{
    view_.removeAllItems();
    // No item shows an older image now; the newest may still stand in for a missing icon, and
    // it is the newest only once the last listing's icons have all been read.
    readListingIcons();
    state_.iconImages.keepOnlyNewest();
    // When the query fails, the view is already empty and the current category already changed;
    // only the messages follow.
    auto entries = catalog_.entries(statement);
    if (const auto* failure = std::get_if<catalog::Failure>(&entries)) {
        intake::showStoreText(prompter_, *failure);
        prompter_.inform("查询失败!", MessageIcon::Error);
        return false;
    }
    auto& rows = std::get<std::vector<catalog::Entry>>(entries);
    std::vector<std::string> captions;
    std::vector<std::string> iconPaths;
    captions.reserve(rows.size());
    iconPaths.reserve(rows.size());
    for (auto& entry : rows) {
        captions.push_back(std::move(entry.name));
        iconPaths.push_back(std::move(entry.iconPath));
    }
    // Icons are not read here. ListingIcons gets the paths and the shared image store, and
    // readListingIcons later reads any not yet read.
    listingIcons_ =
        std::make_shared<ListingIcons>(state_.iconImages, hooks_.iconFor, std::move(iconPaths));
    // The view may keep the rows' images to ask for later, so it shares the listing's icons.
    view_.appendListing(std::move(captions), [icons = listingIcons_](std::size_t row) {
        // Maps a row of the view to its index in the shared image store.
        return icons->imageIndexOf(row);
    });
    return true;
}

void CategoryBrowser::readListingIcons()
{
    if (listingIcons_)
        listingIcons_->readAll();
}

void CategoryBrowser::search(const std::string& text)
{
    listFill(catalog::entrySearch(text));
}

void CategoryBrowser::launchSelected()
{
    // A failed lookup, like a name no longer there, starts the empty command line.
    const auto selected = selectedEntry();
    // A website runs as "explorer " followed by its address, so a failed lookup runs "explorer "
    // alone.
    if (state_.currentCategory == catalog::websiteCategory)
        launcher_.runProgram("explorer " + selected.address);
    else
        launcher_.runProgram(selected.path);
    // The window is minimised after every launch; the launcher's outcome is not checked.
    if (hooks_.minimiseWindow)
        hooks_.minimiseWindow();
}

void CategoryBrowser::deleteSelected()
{
    if (view_.selectedIndex() < 0) {
        prompter_.inform("请选择要删除的目标", MessageIcon::Warning);
        return;
    }
    const auto name = selectedCaption();
    // Declining the confirmation leaves the store and the list untouched.
    if (!prompter_.confirm("确定要删除 " + name + " 吗 ?"))
        return;
    if (const auto removed = catalog_.remove(name); !removed) {
        intake::showStoreText(prompter_, removed.failure());
        prompter_.inform("数据删除失败!", MessageIcon::Error);
        return;
    }
    // The item leaves the view only after the store has removed the entry.
    view_.removeItem(view_.selectedIndex());
}

bool CategoryBrowser::selectedIsWebsite()
{
    if (!hasSelection())
        return false;
    const auto selected = selectedEntry();
    // For example, an entry in another category with an empty path and a non-empty address still
    // counts as a website.
    return selected.category == catalog::websiteCategory ||
           (selected.path.empty() && !selected.address.empty());
}

catalog::Entry CategoryBrowser::selectedEntry()
{
    // With nothing selected the caption is empty, and that name is looked up as it stands.
    auto found = catalog_.entryNamed(selectedCaption());
    if (const auto* failure = std::get_if<catalog::Failure>(&found)) {
        intake::showStoreText(prompter_, *failure);
        return {};
    }
    return std::get<catalog::Entry>(std::move(found));
}

std::string CategoryBrowser::selectedCaption() const
{
    const int index = view_.selectedIndex();
    // An index of -1 from the view means no selection and gives an empty caption.
    return index < 0 ? std::string() : view_.itemCaption(index);
}

void CategoryBrowser::addPlaceholder(const std::string& iconSource)
{
    // Its image comes after the listing's, and without one it shows the listing's last.
    readListingIcons();
    addIcon(iconSource);
    // The new item takes the last image in the store: the one addIcon just appended, or the
    // listing's last when addIcon appended nothing.
    view_.appendItem({}, state_.iconImages.count() - 1);
}

void CategoryBrowser::addIcon(const std::string& path)
{
    // An empty path, or no icon hook, adds no image.
    if (path.empty() || !hooks_.iconFor)
        return;
    const QImage icon = hooks_.iconFor(path);
    // A null image is not appended, so the store only holds images that can be drawn.
    if (!icon.isNull())
        state_.iconImages.append(icon);
}

} // namespace corvella::mainwindow
