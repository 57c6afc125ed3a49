#include "program.h"

#include "engine/layout.h"
#include "shell/main.h"
#include "shell/wndprocs.h"

#include "testing.h"
#include "window_internal.h"

#include <stdlib.h>
#include <string.h>

#include <filesystem>

// A period the test never reaches: the table ticks only when Tick() says so.
constexpr UINT kNeverPeriod = 0x7FFFFFFF;

static void DestroyEveryWindow()
{
    for (HWND window : kwt::user::AllWindows())
        if (IsWindow(window) && !(GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD)) DestroyWindow(window);
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
        if (message.message != WM_QUIT) DispatchMessageA(&message);
}

static HWND FindSplash()
{
    for (HWND window : kwt::user::AllWindows()) {
        char name[32] = "";
        GetClassNameA(window, name, sizeof name);
        if (strcmp(name, SPLASH_CLASS_NAME) == 0) return window;
    }
    return NULL;
}

void LanternProgram::SetUp()
{
    // The settings file goes to a fresh current directory.
    previousDirectory_ = std::filesystem::current_path().string();
    std::string pattern = (std::filesystem::temp_directory_path() / "kwt-lantern-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    directory_ = pattern;
    std::filesystem::current_path(directory_);

    ASSERT_EQ(0, InitApplication(GetModuleHandleA(NULL), NULL, SW_SHOWNORMAL));
    kwt::testing::PumpUntilIdle();
    frame = GetFrameWindow();
    tableWindow = GetTableWindow();
    ASSERT_TRUE(IsWindow(frame) && IsWindow(tableWindow));
    if (HWND splash = FindSplash()) DestroyWindow(splash);
    ASSERT_TRUE(SetTimer(tableWindow, AnimationTimerId, kNeverPeriod, NULL));
    kwt::testing::PumpUntilIdle();
    ASSERT_EQ(frame, GetActiveWindow());
}

void LanternProgram::TearDown()
{
    if (!HasFatalFailure()) {
        EXPECT_EQ(LanternTest::Invariants(), "");
    }
    DestroyEveryWindow();
    HINSTANCE instance = GetAppInstance();
    UnregisterClassA(FRAME_CLASS_NAME, instance);
    UnregisterClassA(TABLE_CLASS_NAME, instance);
    UnregisterClassA(SPLASH_CLASS_NAME, instance);
    std::filesystem::current_path(previousDirectory_);
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

void LanternProgram::Pump()
{
    kwt::testing::PumpUntilIdle();
}

void LanternProgram::Tick(int count)
{
    for (int i = 0; i < count; ++i) {
        kwt::testing::MakeTimerDue(tableWindow, AnimationTimerId);
        kwt::testing::PumpUntilIdle();
    }
}

void LanternProgram::Press(int x, int y)
{
    kwt::testing::MousePress(tableWindow, x, y);
    kwt::testing::PumpUntilIdle();
}

void LanternProgram::Release(int x, int y)
{
    kwt::testing::MouseRelease(tableWindow, x, y);
    kwt::testing::PumpUntilIdle();
}

void LanternProgram::MoveTo(int x, int y)
{
    kwt::testing::MouseMove(tableWindow, x, y);
    kwt::testing::PumpUntilIdle();
}

void LanternProgram::DoubleClick(int x, int y)
{
    kwt::testing::DoubleClick(tableWindow, x, y);
    kwt::testing::PumpUntilIdle();
}

void LanternProgram::Drag(const Card* card, int toX, int toY)
{
    int x = card->x + table.cardWidth / 2, y = card->y + table.cardHeight / 2;
    Press(x, y);
    for (int step = 1; step <= 3; ++step) MoveTo(x + (toX - x) * step / 3, y + (toY - y) * step / 3);
    Release(toX, toY);
}

void LanternProgram::Command(int id)
{
    SendMessageA(frame, WM_COMMAND, id, 0);
    kwt::testing::PumpUntilIdle();
}

bool LanternProgram::IsGreyed(int id)
{
    HMENU menu = GetMenu(frame);
    SendMessageA(frame, WM_INITMENUPOPUP, (WPARAM)GetSubMenu(menu, 0), MAKELPARAM(0, 0));
    return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

void LanternProgram::DealNewGame()
{
    DoubleClick(table.clientRect.right - 250, 450);  // clear of every pile and of the picture
    ASSERT_TRUE(dealState & DealStarters);
    for (int tick = 0; tick < 12 && (dealState & DealStarters); ++tick) Tick();
    while (table.stateFlags & MotionsRunning) Tick();
    ASSERT_FALSE(dealState & DealStarters);
}

static void Place(const std::vector<const char*>& names, Pile* pile)
{
    for (const char* name : names) LinkCard(LanternTest::C(name), pile, 0);
}

void LanternProgram::Arrange(const Position& position)
{
    for (Pile& pile : lanternPiles) {
        pile.first = nullptr;
        pile.splitCard = nullptr;
    }
    for (Card& card : lanternDeck) {
        card.prev = card.next = nullptr;
        card.pileIndex = -1;
        card.flags = 0;  // out of play: not drawn
        card.stepX = card.stepY = 0;
    }
    std::vector<const char*> named(position.stock);
    named.insert(named.end(), position.waste.begin(), position.waste.end());
    for (const auto& cards : position.foundations) named.insert(named.end(), cards.begin(), cards.end());
    if (position.restOn >= 0) {
        Pile* rest = &lanternPiles[position.restOn];
        for (Card& card : lanternDeck) {
            bool isNamed = false;
            for (const char* name : named) isNamed = isNamed || LanternTest::C(name) == &card;
            if (!isNamed) LinkCard(&card, rest, 0);
        }
    }
    Place(position.stock, Stock());
    Place(position.waste, Waste());
    for (size_t n = 0; n < position.foundations.size(); ++n) Place(position.foundations[n], Foundation((int)n));
    for (Pile& pile : lanternPiles) LayoutPile(&pile, LayoutInPlace);
    ShowStockTop();
    if (position.wasteTurned) {
        dealState |= WasteTurned;
        SetStockLabel("X", StockLabelClosed);
    }
    InvalidateRect(tableWindow, NULL, FALSE);
    Tick();
    ASSERT_EQ(LanternTest::Invariants(), "");
}

COLORREF LanternProgram::Pixel(int x, int y)
{
    HDC dc = GetDC(tableWindow);
    COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(tableWindow, dc);
    return colour;
}

int LanternProgram::CountColour(const RECT& rect, COLORREF colour)
{
    HDC dc = GetDC(tableWindow);
    int count = 0;
    for (int y = rect.top + 3; y < rect.bottom - 3; ++y)
        for (int x = rect.left + 3; x < rect.right - 3; ++x) count += GetPixel(dc, x, y) == colour;
    ReleaseDC(tableWindow, dc);
    return count;
}
