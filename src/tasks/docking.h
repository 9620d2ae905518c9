#pragma once

#include <optional>

namespace corvella::tasks {

struct WindowFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct Point {
    int x = 0;
    int y = 0;
};

// The task window docks at the top screen edge: within 20 pixels of it the window snaps to
// the edge, and there it hides upward, leaving a 3-pixel strip, while the pointer is away.
// Returns the window's new top when it has to move, nothing otherwise.
std::optional<int> dockingStep(const WindowFrame& window, Point pointer, int screenHeight);

// The opacity a slider position gives: positions outside 0..255 make the window opaque.
int opacityFromSlider(int position);

} // namespace corvella::tasks
