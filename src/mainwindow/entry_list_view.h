#pragma once

#include <string>
#include <vector>

namespace corvella::mainwindow {

struct ListedEntry {
    std::string caption;
    int imageIndex = -1; // −1: the item shows no image
};

// What the category browser needs of the list view: items tied to entries by caption alone.
class EntryListView {
public:
    virtual ~EntryListView() = default;
    virtual void removeAllItems() = 0;
    // imageIndex −1: the item shows no image.
    virtual void appendItem(const std::string& caption, int imageIndex) = 0;
    // A whole listing at once, which a view may take in one piece.
    // NOLINTNEXTLINE(performance-unnecessary-value-param): by value, as a view may keep it
    virtual void appendItems(std::vector<ListedEntry> entries)
    {
        for (const auto& entry : entries)
            appendItem(entry.caption, entry.imageIndex);
    }
    // −1 when nothing is selected.
    virtual int selectedIndex() const = 0;
    virtual std::string itemCaption(int index) const = 0;
    virtual void removeItem(int index) = 0;
};

} // namespace corvella::mainwindow
