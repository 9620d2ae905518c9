#pragma once

#include "intake/intake_state.h"
#include "mainwindow/icon_image_list.h"

#include <optional>
#include <string>

namespace corvella::mainwindow {

// The launcher's program state, alive from start-up to the end of the program.
struct MainState {
    // The category word of the last category button used; empty only before the first listing.
    std::string currentCategory;
    IconImageList iconImages;
    // What the program editor does; unset until first set.
    std::optional<intake::EditorMode> programEditorMode;
    intake::IntakePrefill intakePrefill;
};

} // namespace corvella::mainwindow
