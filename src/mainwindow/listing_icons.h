#pragma once

#include "mainwindow/icon_image_list.h"

#include <QImage>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace corvella::mainwindow {

// The icons of one listing, read in row order and only as far as somebody asks: a listing of
// thousands shows a screenful, and reading every icon file first would keep the window from
// the screen. An entry whose icon cannot be read shows the image appended last before it, so a
// row's image is known once every row above it has been read; reading in order appends the
// same images in the same order as reading all at once.
class ListingIcons {
public:
    using IconSource = std::function<QImage(const std::string& path)>;

    ListingIcons(IconImageList& images, IconSource source, std::vector<std::string> paths);

    // The image index of a row; −1 for no image or a row the listing does not have.
    int imageIndexOf(std::size_t row);
    // Reads the rest, before anything else appends to the image list.
    void readAll();

private:
    IconImageList& images_;
    IconSource source_;
    std::vector<std::string> paths_;
    std::vector<int> indexes_; // of the rows read so far
};

} // namespace corvella::mainwindow
