// Painting: the update region, BeginPaint's clip and validation, window DCs
// on the backing surface, what reaches the screen, and expose events that
// never reach the window procedure.
#include <gtest/gtest.h>

#include "user_fixture.h"

#include "gdi/gdi.h"
#include "testing/testing.h"
#include "user/window_private.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

#include <functional>

namespace {

using Trail = std::vector<UINT>;

class Paint : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        frame = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 300, 200);
        child = MakeChild(frame, 1, WS_CHILD | WS_VISIBLE, 10, 10, 120, 90);
        Pump();
        ClearLog();
    }

    // What the display shows of the child's client area.
    QRgb Shown(int x, int y)
    {
        QWidget* widget = kwt::testing::WidgetOf(child);
        return widget->grab().toImage().pixel(x, y) & 0xffffff;
    }

    void FillChild(const RECT& rect, COLORREF colour)
    {
        HDC dc = GetDC(child);
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
        ReleaseDC(child, dc);
    }

    HWND frame = nullptr;
    HWND child = nullptr;
};

TEST_F(Paint, ShownWindowsArePaintedOnceAndValidated)
{
    HWND other = MakeFrame(WS_OVERLAPPEDWINDOW, 0, 0, 200, 100);
    EXPECT_TRUE(Entries(other, WM_PAINT).empty());   // hidden: nothing to paint
    ShowWindow(other, SW_SHOW);
    Pump();
    EXPECT_EQ(Entries(other, WM_PAINT).size(), 1u);
    EXPECT_EQ(Entries(other, WM_ERASEBKGND).size(), 1u);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(other, &update, FALSE));
}

TEST_F(Paint, BeginPaintClipsToTheUpdateRegionAndValidatesIt)
{
    FillChild(RECT{0, 0, 120, 90}, RGB(0, 0, 255));
    RECT a = {0, 0, 20, 20};
    RECT b = {50, 50, 60, 70};
    InvalidateRect(child, &a, FALSE);
    InvalidateRect(child, &b, FALSE);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetUpdateRgn(child, region, FALSE), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(region, 55, 60));
    EXPECT_FALSE(PtInRegion(region, 30, 30));
    DeleteObject(region);

    RECT painted = {};
    BOOL eraseAsked = TRUE;
    SetHook([&](HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (window != child || message != WM_PAINT) return false;
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        painted = paint.rcPaint;
        eraseAsked = paint.fErase;
        RECT all = {0, 0, 120, 90};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &all, red);   // only the update region takes it
        DeleteObject(red);
        EndPaint(window, &paint);
        result = 0;
        return true;
    });
    Pump();
    EXPECT_EQ(Entries(child, WM_PAINT).size(), 1u);
    const RECT bounds = {0, 0, 60, 70};
    EXPECT_TRUE(EqualRect(&painted, &bounds));
    EXPECT_FALSE(eraseAsked);   // invalidated without erasing
    EXPECT_EQ(Shown(5, 5), 0xff0000u);
    EXPECT_EQ(Shown(55, 60), 0xff0000u);
    EXPECT_EQ(Shown(30, 30), 0x0000ffu);   // outside the update region
    RECT update;
    EXPECT_FALSE(GetUpdateRect(child, &update, FALSE));
}

TEST_F(Paint, EraseComesFromBeginPaintAndItsAnswerSetsFErase)
{
    struct Case {
        LRESULT eraseAnswer;
        BOOL fErase;
    };
    for (Case c : {Case{1, FALSE}, Case{0, TRUE}}) {
        BOOL seen = -1;
        SetHook([&](HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) {
            if (window != child) return false;
            if (message == WM_ERASEBKGND) {
                result = c.eraseAnswer;
                return true;
            }
            if (message != WM_PAINT) return false;
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            seen = paint.fErase;
            EndPaint(window, &paint);
            result = 0;
            return true;
        });
        InvalidateRect(child, nullptr, TRUE);
        Pump();
        EXPECT_EQ(seen, c.fErase);
    }
}

TEST_F(Paint, ValidateAndInvalidateByRegion)
{
    HRGN region = CreateRectRgn(0, 0, 40, 40);
    InvalidateRgn(child, region, FALSE);
    RECT part = {0, 0, 40, 20};
    ValidateRect(child, &part);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(child, &update, FALSE));
    EXPECT_EQ(update.top, 20);
    ValidateRgn(child, region);
    EXPECT_FALSE(GetUpdateRect(child, &update, FALSE));
    // Invalidation outside the client area is no invalidation.
    RECT outside = {500, 500, 600, 600};
    InvalidateRect(child, &outside, TRUE);
    EXPECT_FALSE(GetUpdateRect(child, &update, FALSE));
    DeleteObject(region);
    InvalidateRect(child, nullptr, FALSE);
    EXPECT_TRUE(UpdateWindow(child));   // paints at once, before any message is read
    EXPECT_EQ(Entries(child, WM_PAINT).size(), 1u);
    EXPECT_FALSE(GetUpdateRect(child, &update, FALSE));
}

// The windows WM_PAINT comes for, in the order it comes, until none is left.
std::vector<HWND> PaintsWaiting()
{
    std::vector<HWND> painted;
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE | PM_NOYIELD)) {
        painted.push_back(message.hwnd);
        DispatchMessageA(&message);   // the default handling validates
        if (painted.size() > 10) break;
    }
    return painted;
}

TEST_F(Paint, PaintComesInTheOrderTheWindowsWereMadeWhileTheyHaveAnUpdateRegion)
{
    HWND a = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND b = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND c = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Pump();
    ASSERT_TRUE(PaintsWaiting().empty());
    EXPECT_TRUE(kwt::user::WindowsWithPaintWork().empty()) << "at rest the pump reads no window";

    RECT corner = {0, 0, 10, 10};
    InvalidateRect(c, nullptr, FALSE);
    InvalidateRect(a, &corner, FALSE);
    InvalidateRect(b, nullptr, TRUE);
    EXPECT_EQ(PaintsWaiting(), (std::vector<HWND>{a, b, c})) << "made first, painted first";

    // Validated whole, a window waits for no paint; in part, it still does.
    InvalidateRect(a, nullptr, FALSE);
    InvalidateRect(b, nullptr, FALSE);
    InvalidateRect(c, &corner, FALSE);
    ValidateRect(a, nullptr);
    HRGN part = CreateRectRgn(0, 0, 5, 5);
    ValidateRgn(c, part);
    DeleteObject(part);
    EXPECT_EQ(PaintsWaiting(), (std::vector<HWND>{b, c}));
    EXPECT_TRUE(kwt::user::WindowsWithPaintWork().empty()) << "nor is it read";

    // A window painted by BeginPaint and EndPaint of its own, outside the
    // queue, waits for nothing either; nor does a destroyed one.
    InvalidateRect(a, nullptr, FALSE);
    InvalidateRect(b, nullptr, FALSE);
    InvalidateRect(c, nullptr, FALSE);
    PAINTSTRUCT paint;
    EndPaint(b, (BeginPaint(b, &paint), &paint));
    DestroyWindow(a);
    EXPECT_EQ(PaintsWaiting(), (std::vector<HWND>{c}));
    EXPECT_TRUE(kwt::user::WindowsWithPaintWork().empty());
}

TEST_F(Paint, ADCKeptAcrossTurnsOfThePumpReachesTheScreenAtEachTurn)
{
    FillChild(RECT{0, 0, 120, 90}, RGB(0, 0, 200));
    Pump();
    HDC dc = GetDC(child);
    ASSERT_TRUE(dc);
    EXPECT_EQ(kwt::user::WindowsWithPaintWork(), std::vector<HWND>{child});
    RECT strip{0, 0, 30, 90};
    HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
    FillRect(dc, &strip, green);
    Pump();
    EXPECT_EQ(Shown(10, 45), 0x00a000u) << "shown before the DC is released";
    RECT more{30, 0, 60, 90};
    FillRect(dc, &more, green);
    Pump();
    EXPECT_EQ(Shown(40, 45), 0x00a000u) << "and again at the next turn";
    DeleteObject(green);
    ReleaseDC(child, dc);
    EXPECT_TRUE(kwt::user::WindowsWithPaintWork().empty());

    // A window destroyed with a DC out leaves nothing for the pump to read.
    dc = GetDC(child);
    ASSERT_TRUE(dc);
    DestroyWindow(child);
    EXPECT_TRUE(kwt::user::WindowsWithPaintWork().empty());
    Pump();
}

TEST_F(Paint, WindowDCReachesTheScreenWhenReleased)
{
    FillChild(RECT{0, 0, 120, 90}, RGB(0, 128, 0));
    Pump();
    EXPECT_EQ(Shown(60, 45), 0x008000u);
    EXPECT_EQ(WindowFromDC(nullptr), nullptr);
    HDC dc = GetDC(child);
    EXPECT_EQ(WindowFromDC(dc), child);
    EXPECT_EQ(ReleaseDC(child, dc), 1);
    EXPECT_EQ(ReleaseDC(child, dc), 0);   // released already
    HDC screen = GetDC(nullptr);
    ASSERT_TRUE(screen);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

TEST_F(Paint, AReleasedWindowDCIsHandedOutAgainAndDrawsOnNothingMeanwhile)
{
    const int live = kwt::testing::GdiObjectsInUse();
    FillChild(RECT{0, 0, 120, 90}, RGB(0, 0, 200));
    HDC dc = GetDC(child);
    ASSERT_TRUE(dc);
    ReleaseDC(child, dc);
    EXPECT_EQ(kwt::testing::GdiObjectsInUse(), live) << "a kept DC is the window system's, no object of the program";

    // Drawn on after its release, the DC touches no pixel.
    HBRUSH red = CreateSolidBrush(RGB(220, 0, 0));
    RECT all{0, 0, 120, 90};
    FillRect(dc, &all, red);
    Pump();
    EXPECT_EQ(Shown(60, 45), 0x0000c8u);
    EXPECT_EQ(kwt::testing::ReadWindowPixels(child).pixels.at(0), kwt::testing::DevicePixel(RGB(0, 0, 200)));

    HDC again = GetDC(child);
    EXPECT_EQ(again, dc) << "the released DC serves the next GetDC";
    HDC second = GetDC(child);
    ASSERT_TRUE(second);
    EXPECT_NE(second, again) << "two DCs out at once are two DCs";
    FillRect(second, &all, red);
    ReleaseDC(child, second);
    ReleaseDC(child, again);
    Pump();
    EXPECT_EQ(Shown(60, 45), 0xdc0000u);
    DeleteObject(red);
    EXPECT_EQ(kwt::testing::GdiObjectsInUse(), live);

    // A window never drawn on gives its surface back as its DC is released;
    // the kept DC draws on the one the next GetDC makes.
    HWND fresh = MakeChild(frame, 2, WS_CHILD | WS_VISIBLE, 150, 10, 60, 40);
    Pump();
    HDC first = GetDC(fresh);
    ASSERT_TRUE(first);
    ReleaseDC(fresh, first);
    HDC next = GetDC(fresh);
    EXPECT_EQ(next, first);
    RECT box;
    EXPECT_EQ(GetClipBox(next, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 60);
    EXPECT_EQ(box.bottom, 40);
    HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
    RECT inside{0, 0, 60, 40};
    FillRect(next, &inside, green);
    DeleteObject(green);
    ReleaseDC(fresh, next);
    Pump();
    EXPECT_EQ(kwt::testing::ReadWindowPixels(fresh).pixels.at(0), kwt::testing::DevicePixel(RGB(0, 160, 0)));

    // The kept DC goes with its window.
    DestroyWindow(fresh);
    EXPECT_EQ(GetObjectType(first), 0u);
    EXPECT_EQ(kwt::testing::GdiObjectsInUse(), live);
}

TEST_F(Paint, EveryGetDCStartsAtTheDefaultsWhateverTheLastOneWasLeftWith)
{
    HDC dc = GetDC(child);
    ASSERT_TRUE(dc);
    HBRUSH brush = CreateSolidBrush(RGB(200, 0, 0));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 200, 0));
    SelectObject(dc, brush);
    SelectObject(dc, pen);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(4, 5, 6));
    SetBkMode(dc, TRANSPARENT);
    HRGN corner = CreateRectRgn(0, 0, 5, 5);
    SelectClipRgn(dc, corner);
    DeleteObject(corner);
    MoveToEx(dc, 7, 8, nullptr);
    ASSERT_EQ(ReleaseDC(child, dc), 1);
    // Released, the DC holds on to nothing the program made.
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(pen));

    auto expectDefaults = [&](HDC fresh, int width, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(GetCurrentObject(fresh, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
        EXPECT_EQ(GetCurrentObject(fresh, OBJ_PEN), GetStockObject(BLACK_PEN));
        EXPECT_EQ(GetCurrentObject(fresh, OBJ_FONT), GetStockObject(SYSTEM_FONT));
        EXPECT_EQ(GetTextColor(fresh), RGB(0, 0, 0));
        EXPECT_EQ(GetBkColor(fresh), RGB(255, 255, 255));
        EXPECT_EQ(GetBkMode(fresh), OPAQUE);
        RECT box;
        GetClipBox(fresh, &box);
        EXPECT_EQ(box.left, 0);
        EXPECT_EQ(box.top, 0);
        EXPECT_EQ(box.right, width);
        EXPECT_EQ(box.bottom, 90);
        POINT position{-1, -1};
        MoveToEx(fresh, 0, 0, &position);
        EXPECT_EQ(position.x, 0);
        EXPECT_EQ(position.y, 0);
        EXPECT_EQ(WindowFromDC(fresh), child);
    };
    dc = GetDC(child);
    expectDefaults(dc, 120, "after a release");
    SetTextColor(dc, RGB(9, 9, 9));
    ReleaseDC(child, dc);

    // A wider window: the next DC covers all of it and draws where it grew.
    MoveWindow(child, 10, 10, 150, 90, FALSE);
    dc = GetDC(child);
    expectDefaults(dc, 150, "after a resize");
    RECT strip{120, 0, 150, 90};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 200));
    FillRect(dc, &strip, blue);
    DeleteObject(blue);
    ReleaseDC(child, dc);
    Pump();
    EXPECT_EQ(Shown(140, 45), 0x0000c8u);

    // A released handle the program deleted is not handed out again.
    DeleteDC(dc);
    HDC next = GetDC(child);
    ASSERT_TRUE(next);
    EXPECT_NE(next, dc);
    expectDefaults(next, 150, "after the released handle was deleted");
    ReleaseDC(child, next);
}

TEST_F(Paint, ExposeIsServedFromTheSurfaceWithoutTheProcedure)
{
    FillChild(RECT{0, 0, 120, 90}, RGB(200, 100, 0));
    Pump();
    ClearLog();
    QWidget* widget = kwt::testing::WidgetOf(child);
    widget->repaint();   // as the display asks for an expose
    widget->window()->hide();
    widget->window()->show();
    Pump();
    EXPECT_EQ(Shown(10, 10), 0xc86400u);
    EXPECT_TRUE(Entries(child, WM_PAINT).empty());
    EXPECT_TRUE(Entries(frame, WM_PAINT).empty());
}

TEST_F(Paint, ResizingKeepsTheContentsAndInvalidatesTheNewPart)
{
    FillChild(RECT{0, 0, 120, 90}, RGB(0, 0, 200));
    Pump();
    ClearLog();
    MoveWindow(child, 10, 10, 150, 90, TRUE);   // the class has no CS_HREDRAW: only the new strip
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(child, region, FALSE);
    RECT box;
    GetRgnBox(region, &box);
    EXPECT_EQ(box.left, 120);
    EXPECT_EQ(box.right, 150);
    DeleteObject(region);
    SetHook([&](HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (window != child || message != WM_PAINT) return false;
        ValidateRect(window, nullptr);   // paints nothing
        result = 0;
        return true;
    });
    Pump();
    EXPECT_EQ(Shown(60, 45), 0x0000c8u);

    // A class with CS_HREDRAW has all of it repainted when the width changes.
    RECT before;
    GetClientRect(frame, &before);
    ValidateRect(frame, nullptr);
    MoveWindow(frame, 0, 0, 320, 200, TRUE);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(frame, &update, FALSE));
    EXPECT_EQ(update.left, 0);
}

// A surface holds pixels only once something is drawn on it: a window
// resized before its first paint, or painted only under children that cover
// it, holds none and shows white; a DC that draws makes them, keeps them
// through resizes, and a DC that drew nothing gives them back.
TEST_F(Paint, ASurfaceHoldsPixelsOnlyOnceSomethingIsDrawnOnIt)
{
    HWND other = MakeFrame(WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 200, 100);
    kwt::user::Window* record = kwt::user::FindWindowRecord(other);
    ASSERT_NE(record, nullptr);
    for (int width : {220, 180, 240}) MoveWindow(other, 0, 0, width, 120, TRUE);
    EXPECT_TRUE(record->pixels.empty());
    HDC dc = GetDC(other);
    EXPECT_TRUE(record->pixels.empty()) << "a DC makes pixels only when it draws or reads";
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 255, 255));
    EXPECT_FALSE(record->pixels.empty()) << "read";
    ReleaseDC(other, dc);
    EXPECT_TRUE(record->pixels.empty()) << "released without drawing";

    // A child that covers the client area: the frame's paint makes no pixels.
    RECT client;
    GetClientRect(other, &client);
    HWND cover = MakeChild(other, 2, WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom);
    bool pixelsWhilePainting = true;
    int clipWhilePainting = ERROR;
    SetHook([&](HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (window != other || message != WM_PAINT) return false;
        PAINTSTRUCT paint;
        HDC painting = BeginPaint(window, &paint);
        pixelsWhilePainting = !record->pixels.empty();
        RECT box;
        clipWhilePainting = GetClipBox(painting, &box);
        EndPaint(window, &paint);
        result = 0;
        return true;
    });
    ShowWindow(other, SW_SHOW);
    Pump();
    EXPECT_EQ(Entries(other, WM_PAINT).size(), 1u);
    EXPECT_FALSE(pixelsWhilePainting) << "a paint under the child made pixels";
    EXPECT_EQ(clipWhilePainting, NULLREGION);
    EXPECT_TRUE(record->pixels.empty());
    kwt::testing::Pixels white = kwt::testing::ReadWindowPixels(other);
    ASSERT_FALSE(white.pixels.empty());
    EXPECT_EQ(white.pixels[0], 0xffffffffu);
    // Uncovered, it is painted on pixels of its own.
    MoveWindow(cover, 0, 0, client.right / 2, client.bottom, TRUE);
    SetHook([&](HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (window != other || message != WM_PAINT) return false;
        PAINTSTRUCT paint;
        HDC painting = BeginPaint(window, &paint);
        HBRUSH brush = CreateSolidBrush(RGB(0, 120, 0));
        FillRect(painting, &paint.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        result = 0;
        return true;
    });
    Pump();
    ASSERT_FALSE(record->pixels.empty());
    const int deviceWidth = record->deviceWidth;
    EXPECT_EQ(record->pixels[size_t(5) * deviceWidth + size_t(client.right - 5)], kwt::gdi::PixelFromColour(RGB(0, 120, 0)));
    // Drawn on, the surface keeps what it shows through a resize.
    SetHook(nullptr);
    MoveWindow(other, 0, 0, 260, 120, TRUE);
    ASSERT_FALSE(record->pixels.empty());
    EXPECT_EQ(record->pixels[size_t(5) * record->deviceWidth + size_t(client.right - 5)],
              kwt::gdi::PixelFromColour(RGB(0, 120, 0)));
    DestroyWindow(other);
}

}   // namespace

namespace {

// A window moved to a screen of another scale: Qt tells its widgets, and the
// layer follows with FollowScale, as the offscreen platform has one screen.
class ScreenScale : public Paint {
protected:
    void TearDown() override
    {
        for (HWND window : {child, frame})
            if (kwt::user::Window* record = kwt::user::FindWindowRecord(window))
                kwt::user::FollowScale(record, kwt::gdi::kScaleOne);
        kwt::gdi::SetProgramScale(savedScale);
        Paint::TearDown();
    }
    int savedScale = kwt::gdi::ProgramScale();
};

TEST_F(ScreenScale, AMoveToAScreenOfAnotherScaleRepaintsEverythingAtThatScale)
{
    const COLORREF red = RGB(200, 0, 0), blue = RGB(0, 0, 200);
    FillChild(RECT{0, 0, 120, 90}, red);
    HBITMAP blank = CreateBitmap(8, 8, 1, 32, NULL);
    kwt::user::Window* record = kwt::user::FindWindowRecord(child);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->surfaceScale, kwt::gdi::kScaleOne);
    ClearLog();

    for (HWND window : {frame, child}) kwt::user::FollowScale(kwt::user::FindWindowRecord(window), 2 * kwt::gdi::kScaleOne);
    // The same logical surface on twice the device pixels, keeping what it showed
    // until the program paints it again ...
    EXPECT_EQ(record->surfaceWidth, 120);
    EXPECT_EQ(record->deviceWidth, 240);
    EXPECT_EQ(record->deviceHeight, 180);
    EXPECT_EQ(record->pixels[size_t(179) * 240 + 239], kwt::gdi::PixelFromColour(red));
    // ... which it is asked to, all of it, at once.
    RECT update;
    ASSERT_TRUE(GetUpdateRect(child, &update, FALSE));
    EXPECT_EQ(update.right, 120);
    EXPECT_EQ(update.bottom, 90);
    Pump();
    EXPECT_EQ(Entries(child, WM_PAINT).size(), 1u);
    // The program's bitmaps went along, and window DCs draw device pixels now.
    EXPECT_EQ(kwt::gdi::ProgramScale(), 2 * kwt::gdi::kScaleOne);
    EXPECT_EQ(kwt::gdi::BitmapSurface(blank).width, 16);
    FillChild(RECT{10, 5, 11, 6}, blue);
    EXPECT_EQ(record->pixels[size_t(10) * 240 + 20], kwt::gdi::PixelFromColour(blue));
    EXPECT_EQ(record->pixels[size_t(11) * 240 + 21], kwt::gdi::PixelFromColour(blue));
    EXPECT_NE(record->pixels[size_t(12) * 240 + 22], kwt::gdi::PixelFromColour(blue));
    HDC dc = GetDC(child);
    EXPECT_EQ(GetPixel(dc, 10, 5), blue);
    EXPECT_EQ(GetPixel(dc, 11, 5), red);
    ReleaseDC(child, dc);
    // The widget shows the logical picture.
    EXPECT_EQ(Shown(10, 5), QRgb(0x0000c8));
    EXPECT_EQ(Shown(60, 40), QRgb(0xc80000));

    // The same scale again changes nothing.
    ClearLog();
    kwt::user::FollowScale(record, 2 * kwt::gdi::kScaleOne);
    EXPECT_FALSE(GetUpdateRect(child, &update, FALSE));
    DeleteObject(blank);
}

// Two screens side by side, the right one at twice the device pixel ratio:
// the test named two_screens runs this with Qt's offscreen platform set up so
// (two_screens.json); with one screen there is nothing to move to.
TEST_F(ScreenScale, AWindowMovedOntoAScreenOfTwiceTheRatioFollowsItAndBack)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2 || screens[1]->devicePixelRatio() != 2.0) GTEST_SKIP() << "one screen: run as two_screens";
    const QRect right = screens[1]->geometry();
    const COLORREF red = RGB(200, 0, 0);
    FillChild(RECT{0, 0, 120, 90}, red);
    kwt::user::Window* record = kwt::user::FindWindowRecord(child);
    ASSERT_EQ(record->surfaceScale, kwt::gdi::kScaleOne);
    ClearLog();

    MoveWindow(frame, right.x() + 20, right.y() + 10, 300, 200, TRUE);
    Pump();
    ASSERT_EQ(kwt::testing::WidgetOf(child)->screen(), screens[1]);
    EXPECT_EQ(record->surfaceScale, 2 * kwt::gdi::kScaleOne);
    EXPECT_EQ(record->deviceWidth, 240);
    EXPECT_EQ(kwt::user::FindWindowRecord(frame)->surfaceScale, 2 * kwt::gdi::kScaleOne);
    EXPECT_EQ(kwt::gdi::ProgramScale(), 2 * kwt::gdi::kScaleOne);
    EXPECT_FALSE(Entries(child, WM_PAINT).empty()) << "not painted again at the new scale";
    RECT client;
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 120) << "the program sees the same logical size";

    ClearLog();
    MoveWindow(frame, 20, 10, 300, 200, TRUE);
    Pump();
    EXPECT_EQ(record->surfaceScale, kwt::gdi::kScaleOne);
    EXPECT_EQ(record->deviceWidth, 120);
    EXPECT_EQ(kwt::gdi::ProgramScale(), kwt::gdi::kScaleOne);
    EXPECT_FALSE(Entries(child, WM_PAINT).empty());
}

}   // namespace

namespace {

// A window that copies an off-screen bitmap onto itself whole shows the
// bitmap's pixels and holds none of its own; it still behaves in every way
// as a window with pixels of its own.
class ShownBitmap : public Paint {
protected:
    void SetUp() override
    {
        Paint::SetUp();
        record = kwt::user::FindWindowRecord(child);
        HDC dc = GetDC(child);
        memory = CreateCompatibleDC(dc);
        bitmap = CreateCompatibleBitmap(dc, 200, 150);   // larger than the window, as a screen-sized one is
        ReleaseDC(child, dc);
        previous = SelectObject(memory, bitmap);
        Fill(memory, RECT{0, 0, 200, 150}, kRed);
    }

    void TearDown() override
    {
        if (memory) {
            SelectObject(memory, previous);
            DeleteDC(memory);
        }
        if (bitmap) DeleteObject(bitmap);
        kwt::gdi::SetProgramScale(savedScale);
        Paint::TearDown();
    }

    static void Fill(HDC dc, const RECT& rect, COLORREF colour)
    {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }

    // The bitmap onto the window, whole, within `clip` (NULL: everywhere).
    void CopyToWindow(HRGN clip = nullptr)
    {
        HDC dc = GetDC(child);
        SelectClipRgn(dc, clip);
        BitBlt(dc, 0, 0, 120, 90, memory, 0, 0, SRCCOPY);
        ReleaseDC(child, dc);
        Pump();
    }

    // The window's surface at logical (x, y), as the test seam reads it.
    COLORREF WindowAt(int x, int y)
    {
        kwt::testing::Pixels pixels = kwt::testing::ReadWindowPixels(child);
        return kwt::gdi::ColourFromPixel(pixels.pixels[size_t(y) * size_t(pixels.width) + size_t(x)]);
    }

    COLORREF BitmapAt(int x, int y)
    {
        kwt::testing::Pixels pixels = kwt::testing::BitmapPixels(bitmap);
        const int times = pixels.width / 200;   // device pixels a logical one
        return kwt::gdi::ColourFromPixel(pixels.pixels[size_t(y * times) * size_t(pixels.width) + size_t(x * times)]);
    }

    bool ShowsTheBitmap() const { return record->shown && record->pixels.empty(); }

    // The bitmap drawn on at (10, 10)-(30, 30) and not copied yet: the window
    // keeps its red there aside.
    void DrawOffScreen() { Fill(memory, RECT{10, 10, 30, 30}, kBlue); }

    static constexpr COLORREF kRed = RGB(200, 0, 0);
    static constexpr COLORREF kBlue = RGB(0, 0, 200);
    static constexpr COLORREF kGreen = RGB(0, 200, 0);
    kwt::user::Window* record = nullptr;
    HDC memory = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    int savedScale = kwt::gdi::ProgramScale();
};

TEST_F(ShownBitmap, AWholeCopyShowsTheBitmapAndLaterFramesKeepTheWindowsPixelsUntilCopied)
{
    CopyToWindow();
    ASSERT_TRUE(ShowsTheBitmap()) << "the window holds a copy of the bitmap";
    EXPECT_EQ(WindowAt(60, 45), kRed);
    EXPECT_EQ(Shown(60, 45), QRgb(0xc80000));

    // The next frame drawn off-screen is not on the window before it is copied.
    DrawOffScreen();
    EXPECT_EQ(WindowAt(15, 15), kRed);
    kwt::testing::WidgetOf(child)->repaint();
    EXPECT_EQ(Shown(15, 15), QRgb(0xc80000));
    // Copied through a clip of what changed, as the table does: the window
    // shows it there, and still the bitmap.
    HRGN changed = CreateRectRgn(10, 10, 30, 30);
    CopyToWindow(changed);
    DeleteObject(changed);
    EXPECT_TRUE(ShowsTheBitmap());
    EXPECT_TRUE(kwt::gdi::ShownPieces(record->surfaceOwner.get()).empty());
    EXPECT_EQ(WindowAt(15, 15), kBlue);
    EXPECT_EQ(Shown(15, 15), QRgb(0x0000c8));
    EXPECT_EQ(Shown(60, 45), QRgb(0xc80000));

    // Drawn beyond what a copy then covers: the window keeps its own there.
    Fill(memory, RECT{0, 0, 200, 150}, kGreen);
    changed = CreateRectRgn(0, 0, 60, 90);
    CopyToWindow(changed);
    DeleteObject(changed);
    EXPECT_EQ(WindowAt(30, 45), kGreen);
    EXPECT_EQ(WindowAt(15, 15), kGreen);
    EXPECT_EQ(WindowAt(90, 45), kRed);
    kwt::testing::WidgetOf(child)->repaint();
    EXPECT_EQ(Shown(30, 45), QRgb(0x00c800));
    EXPECT_EQ(Shown(90, 45), QRgb(0xc80000));

    // A window nothing was drawn on yet shows a bitmap from its first copy;
    // a bitmap is shown by one window at a time.
    HWND fresh = MakeChild(frame, 3, WS_CHILD, 0, 0, 120, 90);
    HDC dc = GetDC(fresh);
    BitBlt(dc, 0, 0, 120, 90, memory, 0, 0, SRCCOPY);
    kwt::user::Window* freshRecord = kwt::user::FindWindowRecord(fresh);
    EXPECT_FALSE(freshRecord->shown) << "shown by the other window already";
    HDC other = CreateCompatibleDC(dc);
    HBITMAP second = CreateCompatibleBitmap(dc, 120, 90);
    HGDIOBJ old = SelectObject(other, second);
    Fill(other, RECT{0, 0, 120, 90}, kBlue);
    ReleaseDC(fresh, dc);
    DestroyWindow(fresh);
    fresh = MakeChild(frame, 3, WS_CHILD, 0, 0, 120, 90);
    freshRecord = kwt::user::FindWindowRecord(fresh);
    dc = GetDC(fresh);
    BitBlt(dc, 0, 0, 120, 90, other, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(dc, 60, 45), kBlue);
    ReleaseDC(fresh, dc);
    EXPECT_TRUE(freshRecord->shown && freshRecord->pixels.empty());
    SelectObject(other, old);
    DeleteDC(other);
    DeleteObject(second);
}

// Copies that do not make the window show the bitmap: it keeps its pixels.
TEST_F(ShownBitmap, OnlyAWholeCopyAtTheSamePlaceShowsTheBitmap)
{
    struct Case {
        const char* what;
        RECT clip;    // of the window DC
        POINT from;   // in the bitmap
        DWORD rop;
    };
    const Case cases[] = {
        {"a copy of part of the window", {0, 0, 60, 90}, {0, 0}, SRCCOPY},
        {"a copy from elsewhere in the bitmap", {0, 0, 120, 90}, {5, 0}, SRCCOPY},
        {"another raster operation", {0, 0, 120, 90}, {0, 0}, SRCPAINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillChild(RECT{0, 0, 120, 90}, kGreen);
        HDC dc = GetDC(child);
        HRGN clip = CreateRectRgnIndirect(&c.clip);
        SelectClipRgn(dc, clip);
        DeleteObject(clip);
        BitBlt(dc, 0, 0, 120, 90, memory, c.from.x, c.from.y, c.rop);
        ReleaseDC(child, dc);
        EXPECT_FALSE(record->shown);
        EXPECT_FALSE(record->pixels.empty());
        EXPECT_EQ(WindowAt(90, 45) == kGreen, c.clip.right <= 90);
    }
}

// Whatever else reads or changes the window, or the bitmap goes: the window
// takes its own pixels back first, showing and reading what it showed, and
// the bitmap keeps its own.
TEST_F(ShownBitmap, TheWindowTakesItsPixelsBackWhenAnythingButTheCopyNeedsThem)
{
    struct Case {
        const char* what;
        bool drawnOffScreen;                 // the bitmap drawn on since the copy
        std::function<void()> act;
        bool stillShown;
    };
    const Case cases[] = {
        {"drawing on the window", false,
         [this] {
             HDC dc = GetDC(child);
             Fill(dc, RECT{100, 70, 110, 80}, kGreen);
             ReleaseDC(child, dc);
             EXPECT_EQ(WindowAt(105, 75), kGreen);
             EXPECT_EQ(BitmapAt(105, 75), kRed);
         },
         false},
        {"reading the window while pieces are set aside", true,
         [this] {
             HDC dc = GetDC(child);
             EXPECT_EQ(GetPixel(dc, 15, 15), kRed);
             HDC other = CreateCompatibleDC(dc);
             HBITMAP copy = CreateCompatibleBitmap(dc, 120, 90);
             HGDIOBJ old = SelectObject(other, copy);
             BitBlt(other, 0, 0, 120, 90, dc, 0, 0, SRCCOPY);
             EXPECT_EQ(GetPixel(other, 15, 15), kRed);
             SelectObject(other, old);
             DeleteObject(copy);
             DeleteDC(other);
             ReleaseDC(child, dc);
         },
         false},
        {"reading the window with nothing set aside", false,
         [this] {
             Fill(memory, RECT{0, 0, 8, 8}, kGreen);
             CopyToWindow();
             HDC dc = GetDC(child);
             EXPECT_EQ(GetPixel(dc, 2, 2), kGreen);
             // Into the bitmap it shows, elsewhere: the window is read as it
             // was, and keeps showing what it showed there.
             BitBlt(memory, 50, 0, 8, 8, dc, 0, 0, SRCCOPY);
             ReleaseDC(child, dc);
             EXPECT_EQ(BitmapAt(52, 2), kGreen);
             EXPECT_EQ(WindowAt(52, 2), kRed);
         },
         true},
        {"the bitmap deleted", true,
         [this] {
             SelectObject(memory, previous);
             EXPECT_TRUE(DeleteObject(bitmap));
             bitmap = nullptr;
         },
         false},
        {"the window resized", true, [this] { MoveWindow(child, 10, 10, 150, 90, TRUE); }, false},
        {"the bitmap made again at another scale", true,
         [] { kwt::gdi::SetProgramScale(2 * kwt::gdi::kScaleOne); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        CopyToWindow();
        ASSERT_TRUE(ShowsTheBitmap());
        if (c.drawnOffScreen) DrawOffScreen();
        c.act();
        EXPECT_EQ(ShowsTheBitmap(), c.stillShown);
        EXPECT_EQ(WindowAt(15, 15), kRed) << "what the window showed";
        EXPECT_EQ(WindowAt(60, 45), kRed);
        if (bitmap && c.drawnOffScreen) {
            EXPECT_EQ(BitmapAt(15, 15), kBlue);
        }
        kwt::testing::WidgetOf(child)->repaint();
        EXPECT_EQ(Shown(15, 15), QRgb(0xc80000));
    }
}

// A window destroyed while it shows a bitmap leaves the bitmap whole.
TEST_F(ShownBitmap, ABitmapOutlivesTheWindowThatShowedIt)
{
    CopyToWindow();
    ASSERT_TRUE(ShowsTheBitmap());
    DestroyWindow(child);
    child = nullptr;
    DrawOffScreen();
    EXPECT_EQ(BitmapAt(15, 15), kBlue);
    EXPECT_EQ(BitmapAt(60, 45), kRed);
}

}   // namespace
