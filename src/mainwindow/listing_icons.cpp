/*
 * Finds a listing's row image indexes on demand, reading icon files in row order and appending
 * each readable icon to the shared image list.
 */
#include "mainwindow/listing_icons.h"

namespace corvella::mainwindow {

ListingIcons::ListingIcons(IconImageList& images, IconSource source, std::vector<std::string> paths)
    : images_(images), source_(std::move(source)), paths_(std::move(paths))
{
    indexes_.reserve(paths_.size());
}

int ListingIcons::imageIndexOf(std::size_t row)
{
    if (row >= paths_.size())
        return -1;
    while (indexes_.size() <= row) {
        const std::string& path = paths_[indexes_.size()];
        if (!path.empty() && source_) {
            const QImage icon = source_(path);
            if (!icon.isNull())
                images_.append(icon);
        }
        // A row without a path or a readable icon takes count() − 1, the image appended last, or
        // −1 while the list is empty.
        indexes_.push_back(images_.count() - 1);
    }
    return indexes_[row];
}

void ListingIcons::readAll()
{
    if (!paths_.empty())
        imageIndexOf(paths_.size() - 1);
}

} // namespace corvella::mainwindow
