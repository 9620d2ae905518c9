/*
 * Works out where the task window's top should move so that it docks at the upper screen edge, and
 * maps slider positions to an opacity.
 */
#include "tasks/docking.h"

namespace corvella::tasks {

namespace {
constexpr int dockZone = 20;
constexpr int visibleStrip = 3;
constexpr int bottomMargin = 30;

bool pointerOver(const WindowFrame& window, Point pointer)
{
    return window.left <= pointer.x && pointer.x <= window.left + window.width &&
           window.top <= pointer.y && pointer.y <= window.top + window.height;
}
} // namespace

std::optional<int> dockingStep(const WindowFrame& window, Point pointer, int screenHeight)
{
    if (window.top > dockZone)
        return std::nullopt;
    std::optional<int> top;
    // The window hides only when it is already at or above the edge and the pointer is outside its
    // frame: a height of 190 gives a top of -187, leaving 3 pixels showing. Otherwise it snaps to
    // 0 unless its bottom would then come within 30 pixels of the screen's bottom.
    if (!pointerOver(window, pointer) && window.top <= 0)
        top = visibleStrip - window.height;
    else if (window.top <= screenHeight - window.height - bottomMargin)
        top = 0;
    if (top == window.top)
        return std::nullopt;
    return top;
}

int opacityFromSlider(int position)
{
    return position < 0 || position > 255 ? 255 : position;
}

} // namespace corvella::tasks
