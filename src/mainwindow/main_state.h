#pragma once

#include "mainwindow/icon_image_list.h"

#include <string>

namespace corvella::mainwindow {

// The launcher's program state, alive from start-up to the end of the program.
struct MainState {
    // The category word of the last category button used; empty only before the first listing.
    std::string currentCategory;
    IconImageList iconImages;
};

} // namespace corvella::mainwindow
