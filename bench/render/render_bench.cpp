// Renderer benchmarks on a Brambles-like table at 1920 x 1080: one animation
// tick with one card gliding at speed 50, a full repaint, and the floor a
// full repaint is measured against (filling plus copying a surface that size).
// With QT_SCALE_FACTOR=2 the same table is drawn at 2x: 3840 x 2160 device
// pixels, card pictures of 144 x 200; card_picture_bytes counts their pixels.
#include <windows.h>

#include "engine/cards.h"
#include "engine/layout.h"
#include "engine/motion.h"
#include "engine/piles.h"
#include "render/animate.h"
#include "render/images.h"
#include "render/paint.h"

#include "gdi/gdi.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kCardWidth = 72;
constexpr int kCardHeight = 100;

Card deck[52];
Pile piles[11];
Label labels[3];
HDC screen;
HDC window;  // stands in for the table window's DC
HBITMAP windowBitmap;

HBITMAP MakeCardBitmap(COLORREF colour)
{
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kCardWidth, kCardHeight);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all = {0, 0, kCardWidth, kCardHeight};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    for (int c = 0; c < 4; ++c) {
        int x = c & 1 ? kCardWidth - 1 : 0, y = c & 2 ? kCardHeight - 1 : 0;
        SetPixel(dc, x, y, RGB(0, 0, 0));
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    return bitmap;
}

HBITMAP MakeMask()
{
    HBITMAP bitmap = CreateBitmap(kCardWidth, kCardHeight, 1, 1, NULL);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, kCardWidth, kCardHeight, BLACKNESS);
    for (int c = 0; c < 4; ++c) {
        int x = c & 1 ? kCardWidth - 1 : 0, y = c & 2 ? kCardHeight - 1 : 0;
        SetPixel(dc, x, y, RGB(255, 255, 255));
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    return bitmap;
}

void SetPile(int index, int left, int top, int right, int bottom, DWORD flags, DWORD cardFlags)
{
    Pile& pile = piles[index];
    pile = Pile{};
    pile.left = left;
    pile.top = top;
    pile.right = right;
    pile.bottom = bottom;
    pile.flags = flags;
    pile.cardFlags = cardFlags;
}

void Deal(int pileIndex, int count, int* next)
{
    for (int i = 0; i < count; ++i) {
        Card* card = &deck[(*next)++];
        LinkCard(card, &piles[pileIndex], 0);
    }
}

// The table as Brambles lays it out on a 1920-pixel screen, with a game in
// progress: stock, waste fanned by three, reserve of twelve, four tableau
// columns and four started foundations.
void BuildTable()
{
    table = Table{};
    screen = GetDC(NULL);
    table.drawDC = CreateCompatibleDC(screen);
    table.sourceDC = CreateCompatibleDC(screen);
    table.offscreenBitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    table.maskBitmap = MakeMask();
    for (int id = 0; id < 52; ++id) table.cardBitmaps[id] = MakeCardBitmap(RGB(255, 250, 4 * id));
    table.cardBitmaps[CardBackIndex] = MakeCardBitmap(RGB(30, 40, 160));
    table.backIndex = CardBackIndex;
    table.cardWidth = kCardWidth;
    table.cardHeight = kCardHeight;
    table.clientRect = {0, 0, kWidth, kHeight};
    table.displayColours = 0xFFFFFFFFu;
    table.stateFlags = MovingOnTop;
    table.speed = 50;
    table.piles = piles;
    table.pileCount = 11;
    table.labels = labels;
    table.labelCount = 3;

    const int w = kCardWidth, h = kCardHeight, g = (kWidth - 6 * w - 60) / 7;
    const DWORD up = CardVisible | CardPickable;
    SetPile(0, g, 20, g + w + 4, 20 + h + 4, PileHideCovered | PileSunken, up | CardFaceDown);
    SetPile(1, piles[0].right + g, 20, piles[0].right + g + w + 40, piles[0].bottom, PileHideCovered, up);
    piles[1].splitFanX = 18;
    int left = piles[1].right + g;
    for (int i = 7; i < 11; ++i, left += w + 4 + g)
        SetPile(i, left, 20, left + w + 4, piles[0].bottom, PileHideCovered | PileRaised, CardVisible);
    SetPile(2, g, piles[0].bottom + 20, g + w + 4, piles[0].bottom + 20 + h + 4, PileHideCovered | PileSunken, up);
    for (int i = 3; i < 7; ++i) {
        SetPile(i, piles[i + 4].left, piles[2].top, piles[i + 4].left + w + 4, kHeight, 0, up);
        piles[i].fanY = 20;
    }

    for (int i = 0; i < 52; ++i) {
        deck[i] = Card{};
        deck[i].id = i;
        deck[i].pileIndex = -1;
    }
    table.cards = deck;
    table.cardCount = 52;
    int next = 0;
    Deal(0, 18, &next);
    Deal(1, 6, &next);
    piles[1].splitCard = &deck[next - 3];
    Deal(2, 12, &next);
    for (int i = 3; i < 7; ++i) Deal(i, 3, &next);
    for (int i = 7; i < 11; ++i) Deal(i, 1, &next);
    for (int i = 0; i < 11; ++i) LayoutPile(&piles[i], LayoutInPlace);

    labels[0].rect = {piles[0].left, piles[0].top, piles[0].right, piles[0].bottom};
    strcpy(labels[0].font.lfFaceName, "Arial");
    labels[0].font.lfHeight = -70;
    labels[0].font.lfWeight = 100;
    labels[0].textColour = RGB(0, 255, 0);
    labels[0].format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;
    SetLabelText(&labels[0], "O");
    ApplyColourScheme();

    window = CreateCompatibleDC(screen);
    windowBitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    SelectObject(window, windowBitmap);
    PaintTable(window, NULL);
    SelectClipRgn(window, NULL);
    SelectClipRgn(table.drawDC, NULL);
    AdvanceMotions();  // commit the first frame
}

// One tick with the top card of the third tableau column gliding between the
// waste and the lower right of the table and back.
void BM_TickOneGlidingCard(benchmark::State& state)
{
    Card* card = GetPileTop(&piles[5]);
    UnlinkCard(card, &piles[5]);
    card->pileIndex = -1;
    card->flags = CardVisible;
    const int fromX = piles[1].left + 2, fromY = 22, toX = 1700, toY = 900;
    int ticks = 0;
    for (auto _ : state) {
        if (card->stepX == 0 && card->stepY == 0) {
            bool atStart = card->x == fromX && card->y == fromY;
            StartCardMotion(card, atStart ? toX : fromX, atStart ? toY : fromY);
        }
        RedrawMoving(window);
        ++ticks;
    }
    state.counters["ticks"] = ticks;
    LinkCard(card, &piles[5], LinkLayout);
    AdvanceMotions();
}
BENCHMARK(BM_TickOneGlidingCard)->Unit(benchmark::kMicrosecond);

void BM_FullRepaint(benchmark::State& state)
{
    for (auto _ : state) {
        PaintTable(window, NULL);
        SelectClipRgn(window, NULL);
        SelectClipRgn(table.drawDC, NULL);
    }
    double bytes = 0;
    for (HBITMAP bitmap : table.cardBitmaps) {
        kwt::gdi::Surface s = kwt::gdi::BitmapSurface(bitmap);
        bytes += double(s.width) * s.height * sizeof(uint32_t);
    }
    kwt::gdi::Surface mask = kwt::gdi::BitmapSurface(table.maskBitmap);
    state.counters["card_picture_bytes"] = bytes + double(mask.width) * mask.height * sizeof(uint32_t);
    state.counters["scale"] = kwt::gdi::RatioOfScale(kwt::gdi::ProgramScale());
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

// The floor: fill a screen-sized surface and copy it to another.
void BM_FillAndCopySurface(benchmark::State& state)
{
    HDC surface = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    HGDIOBJ previous = SelectObject(surface, bitmap);
    RECT all = {0, 0, kWidth, kHeight};
    for (auto _ : state) {
        HBRUSH brush = CreateSolidBrush(RGB(0, 128, 0));
        FillRect(surface, &all, brush);
        DeleteObject(brush);
        BitBlt(window, 0, 0, kWidth, kHeight, surface, 0, 0, SRCCOPY);
    }
    SelectObject(surface, previous);
    DeleteObject(bitmap);
    DeleteDC(surface);
}
BENCHMARK(BM_FillAndCopySurface)->Unit(benchmark::kMicrosecond);

// The full repaint onto a window of the platform's, as the table paints
// itself through a window DC: what the window's surface costs on top of the
// repaint above.
void BM_FullRepaintOntoAWindow(benchmark::State& state)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "RenderBenchTable";
    RegisterClassA(&windowClass);
    HWND tableWindow = CreateWindowExA(0, "RenderBenchTable", "", WS_POPUP, 0, 0, kWidth, kHeight, NULL, NULL,
                                       windowClass.hInstance, NULL);
    if (!tableWindow) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        HDC dc = GetDC(tableWindow);
        PaintTable(dc, NULL);
        SelectClipRgn(table.drawDC, NULL);
        ReleaseDC(tableWindow, dc);
    }
    DestroyWindow(tableWindow);
}
BENCHMARK(BM_FullRepaintOntoAWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

// The software GDI draws text with Qt's font engine, so Qt runs (offscreen).
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    BuildTable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    table.cards = NULL;
    table.cardCount = 0;
    FreeCardImages();
    return 0;
}

// The drop hooks belong to a game module; no drag happens here.
int GameDropCard(HWND, Card*, Pile*)
{
    return 0;
}

int GameDropRun(HWND, Card*, Pile*)
{
    return 0;
}
