// One point of an X server's screen, read a pixel at a time: what the
// start-up benchmarks watch to see a program's first paint.
#pragma once

#include <X11/Xlib.h>

namespace kwt::bench {

struct ScreenPoint {
    Display* display;
    int x, y;

    // The pixel as 0xRRGGBB; black when the screen cannot be read there.
    unsigned long Pixel() const;
    bool Black() const { return Pixel() == 0; }
};

// The point in the middle of the display's screen.
ScreenPoint MiddleOfScreen(Display* display);

}   // namespace kwt::bench
