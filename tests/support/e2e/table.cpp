/*
 * Finds the table by its colour in a grab of the screen and keeps its top row in originY, which
 * ScreenY adds, so Find comes before any lookup by row.
 */
#include "e2e/table.h"

#include <cmath>
#include <cstdlib>

namespace kwt::e2e {

int ScaleFromEnvironment()
{
    const char* text = std::getenv("SCALE");
    return text && *text ? int(std::lround(std::atof(text) * 120)) : 120;
}

bool TableOnScreen::Find(const std::string& frame, Image* shot)
{
    if (!Maximized(frame) || !WindowRect(frame, &client)) return false;
    *shot = GrabScreen();
    if (shot->Empty()) return false;
    const int middle = client.x + client.width / 2;
    // The caption lies outside the client area; the menu bar is a few
    // table points high.
    for (int y = client.y; y < client.y + ScreenX(200); ++y)
        if (shot->At(middle, y) == TableGreen) {
            originY = y;
            return shot->At(middle, client.y + client.height - 30) == TableGreen;
        }
    return false;
}

int TableOnScreen::ScreenX(int x) const
{
    // Rounds down for negative points too: at scale 150, -1 gives -150, then -(269 / 120) = -2,
    // where plain division gives -1.
    const long long scaled = (long long)x * scale;
    return int(scaled >= 0 ? scaled / 120 : -((-scaled + 119) / 120));
}

int TableOnScreen::TablePoint(int x) const
{
    // A first guess that the loops correct: at scale 150, pixel 6 gives 4, but ScreenX(5) is 6, so
    // the point is 5.
    int point = x * 120 / scale;
    while (ScreenX(point + 1) <= x) ++point;
    while (ScreenX(point) > x) --point;
    return point;
}

}   // namespace kwt::e2e
