// Card images and drawing surfaces: made once when the table window is
// created, released when it is destroyed. Painting only selects them.
#include "render/images.h"

#include "engine/allocation.h"
#include "engine/cards.h"
#include "engine/undo.h"
#include "render/paint.h"

DWORD ColourCountFromBits(int planes, int bitsPerPixel)
{
    // Testing for 32 before shifting matters because shifting a 32-bit value by its full width is
    // undefined. One plane of 8 bits gives 256 colours, four planes of 1 bit give 16.
    int bits = planes * bitsPerPixel;
    if (bits >= 32) return 0xFFFFFFFFu;  // "more than 256" is all that is asked of it
    if (bits <= 0) return 1;
    return (DWORD)1 << bits;
}

int LoadCardImages(HWND window, HDC dc, HINSTANCE instance)
{
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);

    table = Table{};
    // The engine reaches these two through its seams.
    ApplyColourSchemeHook = ApplyColourScheme;
    GetClientRectHook = GetClientRect;
    table.displayColours = ColourCountFromBits(GetDeviceCaps(dc, PLANES), GetDeviceCaps(dc, BITSPIXEL));
    table.screenArea.left = 0;
    table.screenArea.top = 0;
    table.screenArea.right = screenWidth;
    table.screenArea.bottom = screenHeight - GetSystemMetrics(SM_CYMENU) - GetSystemMetrics(SM_CYCAPTION) - 30;
    table.backIndex = CardBackIndex;
    table.timerPeriod = 100;
    table.backgroundColour = RGB(0, 128, 0);
    table.speed = 200;
    table.stateFlags = MovingOnTop;

    table.drawDC = CreateCompatibleDC(dc);
    table.sourceDC = CreateCompatibleDC(dc);
    // Sized to the screen, so a growing window needs no new bitmap. It is made from the window's
    // dc because a fresh memory DC holds a monochrome bitmap and would yield another monochrome
    // one.
    table.offscreenBitmap = CreateCompatibleBitmap(dc, screenWidth, screenHeight);
    if (!table.drawDC || !table.sourceDC || !table.offscreenBitmap) return 1;

    table.maskBitmap = LoadBitmapA(instance, MAKEINTRESOURCEA(CardMaskBitmapId));
    if (!table.maskBitmap) return 1;
    // The last pass, i = 52, loads resource 2053, the card back, into the slot that backIndex
    // names.
    for (int i = 0; i < CardBitmapCount; ++i) {
        table.cardBitmaps[i] = LoadBitmapA(instance, MAKEINTRESOURCEA(CardFaceBitmapId + i));
        if (!table.cardBitmaps[i]) return 1;
    }

    BITMAP face = {};
    GetObjectA(table.cardBitmaps[0], sizeof face, &face);
    table.cardWidth = face.bmWidth;
    table.cardHeight = face.bmHeight;

    UpdateClientRect(window);
    return 0;
}

static void DeleteBitmapHandle(HBITMAP* bitmap)
{
    // Storing NULL afterwards makes a repeated teardown skip this handle.
    if (*bitmap) DeleteObject(*bitmap);
    *bitmap = NULL;
}

static void DeleteDCHandle(HDC* dc)
{
    if (*dc) DeleteDC(*dc);
    *dc = NULL;
}

void FreeCardImages(void)
{
    ClearUndo();
    for (int i = 0; i < table.labelCount && table.labels; ++i) {
        FreeBlock(table.labels[i].text);
        table.labels[i].text = NULL;
    }
    // The DCs go before the bitmaps, since a bitmap still selected into a DC cannot be deleted.
    DeleteDCHandle(&table.drawDC);
    DeleteDCHandle(&table.sourceDC);
    DeleteBitmapHandle(&table.tablePicture);
    DeleteBitmapHandle(&table.offscreenBitmap);
    DeleteBitmapHandle(&table.maskBitmap);
    for (int i = 0; i < CardBitmapCount; ++i) DeleteBitmapHandle(&table.cardBitmaps[i]);
}
