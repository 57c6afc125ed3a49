/*
 * Samples the screen by fetching a one-by-one image of the root window on each call; nothing is
 * cached, so a caller that polls sees a new paint.
 */
#include "support/screen_point.h"

#include <X11/Xutil.h>

namespace kwt::bench {

unsigned long ScreenPoint::Pixel() const
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

ScreenPoint MiddleOfScreen(Display* display)
{
    return ScreenPoint{display, DisplayWidth(display, DefaultScreen(display)) / 2,
                       DisplayHeight(display, DefaultScreen(display)) / 2};
}

}   // namespace kwt::bench
