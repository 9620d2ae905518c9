#pragma once

#include <QImage>

#include <deque>

namespace corvella::mainwindow {

// The list view's image list: images are only appended and an item refers to its image by
// index. Images before a given index can be let go once no item shows them; the indexes of
// the others stay as they were.
class IconImageList {
public:
    void append(const QImage& image);
    // The number of images ever appended; the newest has index count() − 1.
    int count() const { return firstKept_ + static_cast<int>(images_.size()); }
    // A null image for an index that was let go or never existed.
    QImage at(int index) const;
    // Lets go of every image but the newest, which the next listing may still show.
    void keepOnlyNewest();

private:
    std::deque<QImage> images_;
    int firstKept_ = 0;
};

} // namespace corvella::mainwindow
