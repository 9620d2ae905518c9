#pragma once

#include <string>

namespace corvella::mainwindow {

// The banner at the bottom edge slides out to the right and back, changing its text on every
// pass between the notice and the services advertisement; between passes it rests 3 seconds.
struct BannerTexts {
    static const std::string opening;  // shown until the first pass comes back
    static const std::string notice;   // the studio's rights notice
    static const std::string services; // software made to order
};

// What a pause or a step asks of the two timers and the label.
struct BannerEffect {
    int labelX = 0;
    std::string text;    // the label's text after the step
    int pausePeriod = 0; // 时钟1
    int stepPeriod = 0;  // 时钟2
};

class Banner {
public:
    static constexpr int startX = 296;
    static constexpr int pausePeriod = 3000;
    // One step a timer tick; 16 ms is the pace the design was drawn at (the usual timer
    // resolution), so the slide looks as intended without keeping a core busy.
    static constexpr int stepPeriod = 16;

    // The pause timer fired: a pass begins.
    BannerEffect pause();
    // The step timer fired: the label moves one pixel.
    BannerEffect step();

    int labelX() const { return x_; }
    const std::string& text() const { return text_; }
    int passes() const { return passCounter_; }
    // The address a click on the label opens: the home page while the notice is shown,
    // else the forum page.
    std::string clickTarget() const;

private:
    BannerEffect effect() const;

    int scrollDirection_ = 0; // 1 while moving right, 0 while coming back
    int parity_ = 0;          // 1: the next text is the notice
    int passCounter_ = 0;
    int x_ = startX;
    std::string text_ = BannerTexts::opening;
    int pausePeriod_ = pausePeriod;
    int stepPeriod_ = 0;
};

inline constexpr const char* makerHomePage = "https://www.lumivar-soft.example/";
inline constexpr const char* makerForumPage = "https://bbs.lumivar-soft.example/";

} // namespace corvella::mainwindow
