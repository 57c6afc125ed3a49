// Card images and the off-screen drawing surfaces of the table window.
//
// LoadCardImages runs when the table window is created: it clears the Table
// to its defaults, measures the display, makes the two memory DCs and the
// screen-sized off-screen bitmap in which the table is composed, and loads the
// card mask (bitmap 2000), the 52 faces (2001 + card id) and the back (2053).
// It answers 0 on success and 1 when anything is missing; whatever was made
// stays in the Table, and FreeCardImages releases exactly what exists, so a
// failed load is cleaned up by the same teardown as a good one.
#pragma once

#include <windows.h>

enum {
    CardMaskBitmapId = 2000,  // monochrome: 1 in the rounded corners, 0 on the card
    CardFaceBitmapId = 2001,  // face of card id n is CardFaceBitmapId + n
    CardBackBitmapId = 2053,
    CardBitmapCount = 53,     // the 52 faces, then the back
    CardBackIndex = 52,
};

int LoadCardImages(HWND window, HDC dc, HINSTANCE instance);
void FreeCardImages(void);

// Number of colours of a display with the given planes and bits per pixel:
// 2 to the power planes x bits, and 0xFFFFFFFF for 32 or more colour bits
// (more than 256 colours is all the painter asks about).
DWORD ColourCountFromBits(int planes, int bitsPerPixel);
