/*
 * Recognises cards in a screenshot by comparing pixels with 52 reference pictures, and rebuilds
 * the table from them. ForScreen computes where the piles lie relative to the table window, and
 * FindTableOrigin finds the offset that Read adds to get screen coordinates. Read then asks CardAt
 * about one place after another. LoadFaces has to succeed first: with no faces loaded, CardAt
 * returns -1 everywhere and the table reads as empty.
 */
#include "reader.h"

#include <algorithm>
#include <cstdio>

namespace oldharbor_e2e {

Geometry Geometry::ForScreen(int screenWidth)
{
    // The program's own layout: six gaps of c across the top row, the
    // columns with gaps of s below it; a fanned pile's first card lies 2
    // pixels inside its rectangle.
    Geometry g;
    g.screenWidth = screenWidth;
    // At 1024 wide, c is (1024 - 504 - 16) / 6 = 84: the reserve starts at x 86 and the
    // foundations at 386, 546, 706 and 866.
    const int c = (screenWidth - 7 * CardWidth - 16) / 6;
    g.reserve = {c + 2, 22};
    int left = c + 3 * CardWidth + c;
    for (int f = 0; f < 4; ++f) {
        g.foundations[f] = {left + 2, 22};
        left += CardWidth + 4 + c;
    }
    int gap = (screenWidth - 9 * CardWidth) / 10;
    left = gap;
    // On a screen too narrow for gaps the columns touch and are centred: at 640 wide, left is -4
    // and the row loses 4 pixels on both sides.
    if (gap <= 0) {
        left = (screenWidth - 9 * CardWidth) / 2;
        gap = 0;
    }
    for (int n = 0; n < 9; ++n) {
        g.columns[n] = {left, 20 + CardHeight + 4 + 20 + 2};
        left += CardWidth + gap;
    }
    return g;
}

bool TableReader::LoadFaces(const std::string& picturesDir)
{
    faces_.clear();
    for (int id = 0; id < 52; ++id) {
        char name[32];
        snprintf(name, sizeof name, "/card_%02d.bmp", id);
        Image face = kwt::e2e::ReadBmp(picturesDir + name);
        if (face.width != Geometry::CardWidth || face.height != Geometry::CardHeight) return false;
        faces_.push_back(std::move(face));
    }
    return true;
}

int TableReader::CardAt(const Image& screen, int x, int y, bool* shaded) const
{
    // The corner that every fanned card shows: 20 pixels down, 23 across,
    // less the rounded edge. A selected card is drawn ANDed with light grey.
    constexpr uint32_t Shade = 0xC0C0C0;
    int best = -1, bestMatches = 0;
    bool bestShaded = false;
    for (int id = 0; id < (int)faces_.size(); ++id) {
        int plain = 0, dimmed = 0;
        for (int dy = 3; dy < 19; ++dy)
            for (int dx = 3; dx < 22; ++dx) {
                const uint32_t face = faces_[id].At(dx, dy), shown = screen.At(x + dx, y + dy);
                plain += face == shown;
                dimmed += (face & Shade) == shown;
            }
        if (std::max(plain, dimmed) > bestMatches) {
            bestMatches = std::max(plain, dimmed);
            best = id;
            bestShaded = dimmed > plain;
        }
    }
    // The compared area has 16 * 19 = 304 pixels and 294 must match, so at most 10 may differ. On
    // a miss, shaded is left untouched.
    if (bestMatches < 16 * 19 * 97 / 100) return -1;
    if (shaded) *shaded = bestShaded;
    return best;
}

Position TableReader::Read(const Image& screen, Point origin, const Geometry& g) const
{
    Position p;
    for (int i = 0; i < 7; ++i) {
        Point at = g.ReserveCard(i);
        bool shaded = false;
        int id = CardAt(screen, origin.x + at.x, origin.y + at.y, &shaded);
        if (id < 0) break;
        p.reserve.push_back(id);
        if (shaded) p.selected = id;
    }
    for (int f = 0; f < 4; ++f) {
        int top = CardAt(screen, origin.x + g.foundations[f].x, origin.y + g.foundations[f].y);
        if (top < 0) continue;
        // Within a suit the Ace has the last id, so it is pushed first: a top card 15 of rank 3
        // gives 25, 13, 14, 15.
        for (int id = top - top % 13 + 12, n = 0; n <= Rank(top); ++n) {
            p.foundations[f].push_back(id);
            id = n == 0 ? top - top % 13 : id + 1;
        }
    }
    for (int c = 0; c < 9; ++c) {
        for (int k = 0;; ++k) {
            Point at = g.ColumnCard(c, k);
            if (at.y + Geometry::CardHeight > screen.height) break;
            bool shaded = false;
            int id = CardAt(screen, origin.x + at.x, origin.y + at.y, &shaded);
            if (id < 0) break;
            p.columns[c].push_back(id);
            if (shaded) p.selected = id;
        }
    }
    return p;
}

std::optional<Point> FindTableOrigin(const Image& screen, int frameLeft, int frameTop, uint32_t background)
{
    // Both probes must show the background in the same row; a match at just one of them does not
    // count.
    for (int y = frameTop; y < frameTop + 80 && y < screen.height; ++y)
        if (screen.At(frameLeft + 3, y) == background && screen.At(frameLeft + 300, y) == background)
            return Point{frameLeft, y};
    return std::nullopt;
}

}  // namespace oldharbor_e2e
