#include "mainwindow/category_browser.h"

#include "catalog/catalog_store.h"
#include "common/prompter.h"
#include "platform/launcher.h"

namespace corvella::mainwindow {

using common::MessageIcon;

CategoryBrowser::CategoryBrowser(MainState& state, catalog::Recordset& recordset,
                                 EntryListView& view, common::Prompter& prompter,
                                 platform::Launcher& launcher, Hooks hooks)
    : state_(state), recordset_(recordset), view_(view), prompter_(prompter), launcher_(launcher),
      hooks_(std::move(hooks))
{
}

void CategoryBrowser::showCategory(const std::string& word)
{
    if (hooks_.rearmDropTarget)
        hooks_.rearmDropTarget();
    state_.currentCategory = word;
    listFill(catalog::categoryListing(word));
}

bool CategoryBrowser::listFill(const catalog::Statement& statement)
{
    view_.removeAllItems();
    // No item shows an older image now; the newest may still stand in for a missing icon.
    state_.iconImages.keepOnlyNewest();
    if (!recordset_.open(statement)) {
        prompter_.inform("查询失败!", MessageIcon::Error);
        return false;
    }
    recordset_.moveFirst();
    const int rows = recordset_.recordCount();
    for (int row = 0; row < rows; ++row) {
        const auto iconPath = recordset_.readField(catalog::column::iconPath);
        const auto name = recordset_.readField(catalog::column::name);
        addIcon(iconPath);
        // An entry without an icon shows the image appended last before it.
        view_.appendItem(name, state_.iconImages.count() - 1);
        recordset_.moveNext();
    }
    recordset_.close();
    return true;
}

void CategoryBrowser::search(const std::string& text)
{
    listFill(catalog::entrySearch(text));
}

void CategoryBrowser::launchSelected()
{
    recordset_.open(catalog::nameLookup(selectedCaption()));
    if (state_.currentCategory == catalog::websiteCategory) {
        const auto address = recordset_.readField(catalog::column::address);
        recordset_.close();
        launcher_.runProgram("explorer " + address);
    } else {
        const auto path = recordset_.readField(catalog::column::path);
        recordset_.close();
        launcher_.runProgram(path);
    }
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
    if (!prompter_.confirm("确定要删除 " + name + " 吗 ?"))
        return;
    if (!recordset_.open(catalog::nameDelete(name))) {
        prompter_.inform("数据删除失败!", MessageIcon::Error);
        return;
    }
    view_.removeItem(view_.selectedIndex());
    recordset_.close();
}

bool CategoryBrowser::selectedIsWebsite()
{
    if (!hasSelection())
        return false;
    recordset_.open(catalog::nameLookup(selectedCaption()));
    const bool website =
        recordset_.readField(catalog::column::category) == catalog::websiteCategory ||
        (recordset_.readField(catalog::column::path).empty() &&
         !recordset_.readField(catalog::column::address).empty());
    recordset_.close();
    return website;
}

std::string CategoryBrowser::selectedCaption() const
{
    const int index = view_.selectedIndex();
    return index < 0 ? std::string() : view_.itemCaption(index);
}

void CategoryBrowser::addPlaceholder(const std::string& iconSource)
{
    addIcon(iconSource);
    view_.appendItem({}, state_.iconImages.count() - 1);
}

void CategoryBrowser::addIcon(const std::string& path)
{
    if (path.empty() || !hooks_.iconFor)
        return;
    const QImage icon = hooks_.iconFor(path);
    if (!icon.isNull())
        state_.iconImages.append(icon);
}

} // namespace corvella::mainwindow
