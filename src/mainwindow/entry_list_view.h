#pragma once

#include <string>

namespace corvella::mainwindow {

// What the category browser needs of the list view: items tied to entries by caption alone.
class EntryListView {
public:
    virtual ~EntryListView() = default;
    virtual void removeAllItems() = 0;
    // imageIndex −1: the item shows no image.
    virtual void appendItem(const std::string& caption, int imageIndex) = 0;
    // −1 when nothing is selected.
    virtual int selectedIndex() const = 0;
    virtual std::string itemCaption(int index) const = 0;
    virtual void removeItem(int index) = 0;
};

} // namespace corvella::mainwindow
