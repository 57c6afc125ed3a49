// A small table for renderer tests: hand-made 12 x 16 card pictures (a mask
// with three-pixel rounded corners, one plain colour per face, a blue back),
// the two memory DCs and an off-screen bitmap, and a memory DC standing in for
// the table window's DC, pre-filled with a marker colour so that untouched
// pixels show.
#pragma once

#include <windows.h>

#include "engine/cards.h"
#include "engine/layout.h"
#include "engine/piles.h"
#include "render/paint.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace rendertest {

constexpr int kCardWidth = 12;
constexpr int kCardHeight = 16;
constexpr int kTableWidth = 160;
constexpr int kTableHeight = 120;
constexpr COLORREF kMarker = RGB(1, 2, 3);  // the window DC before any paint
constexpr COLORREF kBack = RGB(0x30, 0x30, 0xF0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A distinct colour per card id, with no channel black or white.
constexpr COLORREF FaceColour(int id)
{
    return RGB(0x40 + id, 0xC0, 0x80 + 2 * id);
}

// The corner pixels of the mask: three in each corner, mirrored.
inline bool IsCornerPixel(int x, int y)
{
    int cx = x < kCardWidth / 2 ? x : kCardWidth - 1 - x;
    int cy = y < kCardHeight / 2 ? y : kCardHeight - 1 - y;
    return (cx == 0 && cy <= 1) || (cx == 1 && cy == 0);
}

class TableFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts the cards with these ids on the pile, bottom first, and lays it
    // out in place. Cards are storage records 0, 1, 2... in the order used.
    void Deal(int pileIndex, std::initializer_list<int> ids);
    // A pile with the given rectangle and outline/layout flags.
    Pile& MakePile(int index, int left, int top, int right, int bottom, DWORD flags = 0,
                   DWORD cardFlags = CardVisible | CardPickable);
    // Marks every card as drawn where it is now, as after a frame.
    void CommitFrame();

    void Paint(HRGN region);  // PaintTable into the window DC
    COLORREF At(int x, int y) { return GetPixel(window_, x, y); }
    void FillWindow(COLORREF colour);

    HDC screen_ = NULL;
    HDC window_ = NULL;
    HBITMAP windowBitmap_ = NULL;
    HGDIOBJ windowPrevious_ = NULL;
    Card deck_[52] = {};
    Pile piles_[8] = {};
    Label labels_[4] = {};
    int used_ = 0;
};

}  // namespace rendertest
