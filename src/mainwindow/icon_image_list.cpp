/*
 * Stores appended images in a deque and maps an overall index onto it by subtracting firstKept_,
 * the number of images let go from the front; index 7 with firstKept_ 5 reads slot 2.
 */
#include "mainwindow/icon_image_list.h"

namespace corvella::mainwindow {

void IconImageList::append(const QImage& image)
{
    images_.push_back(image);
}

QImage IconImageList::at(int index) const
{
    const int local = index - firstKept_;
    if (local < 0 || local >= static_cast<int>(images_.size()))
        return {};
    return images_[static_cast<std::size_t>(local)];
}

void IconImageList::keepOnlyNewest()
{
    while (images_.size() > 1) {
        images_.pop_front();
        ++firstKept_;
    }
}

} // namespace corvella::mainwindow
