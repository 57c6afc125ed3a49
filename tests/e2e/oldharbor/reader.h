// Reading the Old Harbor table off the real screen: the program's own card
// faces from the build's pictures, and the table's geometry, which the
// program derives from the screen's size. A card is known by the pixels of
// its top left corner, which show for every card of a fan: columns fan
// downwards by 20 pixels, the reserve to the right by 23.
#pragma once

#include "solver.h"

#include "e2e/screen.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace oldharbor_e2e {

using kwt::e2e::Image;

struct Point {
    int x, y;
};

// The piles' places in table-window client pixels, as the program lays
// them out for a screen of this size.
struct Geometry {
    int screenWidth = 0;
    Point reserve;          // the reserve's first card
    Point foundations[4];   // the card place of each foundation
    Point columns[9];       // the first card of each column
    static constexpr int FanX = 23, FanY = 20, CardWidth = 72, CardHeight = 100;
    static Geometry ForScreen(int screenWidth);
    Point ReserveCard(int i) const { return {reserve.x + FanX * i, reserve.y}; }
    Point ColumnCard(int column, int k) const { return {columns[column].x, columns[column].y + FanY * k}; }
};

class TableReader {
public:
    // Loads card_00.bmp ... card_51.bmp from the pictures folder.
    bool LoadFaces(const std::string& picturesDir);
    // The card whose corner lies at (x, y) of the screen, or -1; shown
    // shaded, as a selected card is, it is still that card, and `shaded`
    // says so.
    int CardAt(const Image& screen, int x, int y, bool* shaded = nullptr) const;
    // The whole position; the foundations show only their top cards, so
    // they read as that card's suit from the Ace up to it.
    Position Read(const Image& screen, Point origin, const Geometry& geometry) const;

private:
    std::vector<Image> faces_;
};

// The top left corner of the table window on the screen: below the menu bar
// of the frame whose client area starts at frameTop.
std::optional<Point> FindTableOrigin(const Image& screen, int frameLeft, int frameTop, uint32_t background);

}  // namespace oldharbor_e2e
