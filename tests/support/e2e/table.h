// A game's table as the screen shows it: its colours, the display scale the
// test runs at, where the table lies in the maximized frame, and the screen
// pixels of a table point at that scale.
#pragma once

#include "e2e/desk.h"
#include "e2e/screen.h"

#include <cstdint>
#include <string>

namespace kwt::e2e {

constexpr uint32_t TableGreen = 0x008000;   // the table in the Green scheme
constexpr uint32_t CardWhite = 0xFFFFFF;    // a card face's ground
constexpr uint32_t Shaded = 0xC0C0C0;       // a selected card's face
constexpr int CardWidth = 72, CardHeight = 100;

// The scale in 120ths, as the platform keeps it (exact for the usual
// factors), from SCALE (1, 1.25, 1.5 ...); 120 without it.
int ScaleFromEnvironment();

struct TableOnScreen {
    int scale = 120;   // screen pixels to a table point, in 120ths
    Rect client;       // the frame's client area on the screen
    int originY = 0;   // the table's top row on the screen

    // Finds the table in the maximized frame: it fills the frame below the
    // menu bar, so its first row is the first table-green row in the middle
    // of the client area, and table green shows near the client area's
    // bottom too. The screen looked at goes into `shot`.
    bool Find(const std::string& frame, Image* shot);

    // A table point's place on the screen: the device edge of the logical
    // one (the table's left edge is the screen's).
    int ScreenX(int x) const;
    int ScreenY(int y) const { return originY + ScreenX(y); }
    // The table point whose screen pixels hold screen pixel x (counted from
    // the table's corner).
    int TablePoint(int x) const;
    // The colour at a table point of a screenshot.
    uint32_t At(const Image& shot, int x, int y) const { return shot.At(ScreenX(x), ScreenY(y)); }
    // A card shows its face with its top left corner at table point x, y:
    // the face is white a little inside its right edge (no index or pip
    // reaches there).
    bool Face(const Image& shot, int x, int y) const { return At(shot, x + 66, y + 40) == CardWhite; }
};

}   // namespace kwt::e2e
