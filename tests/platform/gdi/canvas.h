// A memory DC with a bitmap of its own, and ways to read its pixels as text.
#pragma once

#include "gdi/gdi.h"

#include <windows.h>

#include <map>
#include <string>
#include <vector>

struct Canvas {
    Canvas(int width, int height, COLORREF fill, bool monochrome = false);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The pixel's colour, read from the bitmap itself (no clipping applies).
    COLORREF At(int x, int y) const;
    // Sets every pixel (monochrome: white for white, black for anything else).
    void Fill(COLORREF colour);
    // Rows of the area as characters, one per pixel, from a colour legend;
    // colours missing from the legend show as '?'.
    std::vector<std::string> Picture(const RECT& area, const std::map<COLORREF, char>& legend) const;
    // How many pixels differ from `colour`, and the box around them.
    int CountOther(COLORREF colour, RECT* box = nullptr) const;

    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
    int width, height;
};

// Draws with a solid brush of the colour (the brush lives for the call).
void FillWith(HDC dc, const RECT& rect, COLORREF colour);
