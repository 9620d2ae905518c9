#include "tasks/docking.h"

#include <gtest/gtest.h>

namespace corvella::tasks {
namespace {

TEST(DockingStep, SnapsHidesAndShowsAtTheTopEdge)
{
    constexpr int screen = 768;
    const Point away{900, 500};
    const struct {
        WindowFrame window;
        Point pointer;
        std::optional<int> newTop;
    } cases[] = {
        {{100, 21, 300, 200}, away, std::nullopt},      // below the dock zone
        {{100, 20, 300, 200}, away, 0},                 // snaps to the edge
        {{100, 0, 300, 200}, away, -197},               // hides, leaving 3 pixels
        {{100, -197, 300, 200}, away, std::nullopt},    // already hidden
        {{100, -197, 300, 200}, {250, 0}, 0},           // the strip touched: shown
        {{100, 0, 300, 200}, {400, 200}, std::nullopt}, // bottom-right corner is inside
        {{100, 0, 300, 200}, {401, 200}, -197},         // one pixel beyond
        {{100, 10, 300, 730}, away, std::nullopt},      // too tall to snap
        {{100, -727, 300, 730}, {200, 2}, 0},           // a hidden tall window still shows
    };
    for (const auto& c : cases)
        EXPECT_EQ(dockingStep(c.window, c.pointer, screen), c.newTop)
            << c.window.top << " at " << c.pointer.x << "," << c.pointer.y;
}

TEST(Opacity, FollowsTheSliderWithinItsScale)
{
    const struct {
        int position;
        int alpha;
    } cases[] = {{20, 20}, {210, 210}, {255, 255}, {256, 255}, {-1, 255}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(opacityFromSlider(c.position), c.alpha) << c.position;
}

} // namespace
} // namespace corvella::tasks
