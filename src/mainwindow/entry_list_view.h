#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace corvella::mainwindow {

struct ListedEntry {
    std::string caption;
    int imageIndex = -1; // −1: the item shows no image
};

// The image index of a listing's row. Rows are read in order as far as they are asked for:
// whether an entry shows its own icon or the image before it is known only once the entries
// above it have been read.
using ListingImages = std::function<int(std::size_t row)>;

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
    // A listing whose images a view may ask for only when it shows their rows; this one asks
    // for them all at once.
    virtual void appendListing(std::vector<std::string> captions, const ListingImages& images)
    {
        std::vector<ListedEntry> entries;
        entries.reserve(captions.size());
        for (std::size_t row = 0; row < captions.size(); ++row)
            entries.push_back({std::move(captions[row]), images(row)});
        appendItems(std::move(entries));
    }
    // −1 when nothing is selected.
    virtual int selectedIndex() const = 0;
    virtual std::string itemCaption(int index) const = 0;
    virtual void removeItem(int index) = 0;
};

} // namespace corvella::mainwindow
