// The running Brambles program for the tests.
#include "fixture.h"

#include "engine/cardshow.h"
#include "engine/invariants.h"
#include "engine/layout.h"
#include "engine/random.h"
#include "engine/undo.h"
#include "shell/about.h"
#include "shell/main.h"
#include "shell/wndprocs.h"

#include "testing.h"
#include "window_internal.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>

static const char kFaces[] = "23456789TJQKA";
static const char kSuits[] = "DHCS";

void BramblesTest::SetUp()
{
    previousDirectory = std::filesystem::current_path().string();
    std::string pattern = (std::filesystem::temp_directory_path() / "kwt-brambles-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    directory = pattern;
    std::filesystem::current_path(directory);
    if (!InitialSettings().empty()) std::ofstream("BRAMBLES.INI") << InitialSettings();

    // A fresh program starts with the module's state at zero.
    dealState = 0;
    stepDelay = stepCount = 0;
    selectedCard = NULL;
    targetPile = NULL;
    winMessageTicks = 0;
    memset(&cardShow, 0, sizeof cardShow);
    ClearUndo();
    SeedRandom(20240611);

    ASSERT_EQ(0, InitApplication(GetModuleHandleA(NULL), NULL, SW_SHOWDEFAULT));
    kwt::testing::PumpUntilIdle();
    frame = GetFrameWindow();
    window = GetTableWindow();
    ASSERT_TRUE(IsWindow(frame) && IsWindow(window));
    ASSERT_EQ(frame, GetActiveWindow());
    // The splash goes as its own timer would take it away: it covers the
    // middle of the table, and a disabled window takes the clicks there.
    for (HWND splash : kwt::user::AllWindows()) {
        char name[32] = "";
        GetClassNameA(splash, name, sizeof name);
        if (strcmp(name, SPLASH_CLASS_NAME) == 0) {
            ASSERT_TRUE(kwt::testing::MakeTimerDue(splash, SplashTimerId));
        }
    }
    kwt::testing::PumpUntilIdle();
    // The real clock stops; ticks come only from Tick().
    ASSERT_TRUE(SetTimer(window, AnimationTimerId, 0x7FFFFFFF, NULL));
    kwt::testing::PumpUntilIdle();
}

void BramblesTest::TearDown()
{
    SOUND();
    for (HWND top : {frame}) if (IsWindow(top)) DestroyWindow(top);
    for (HWND other : kwt::user::AllWindows())
        if (IsWindow(other) && !(GetWindowLongPtrA(other, GWL_STYLE) & WS_CHILD)) DestroyWindow(other);
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
        if (message.message != WM_QUIT) DispatchMessageA(&message);
    HINSTANCE instance = GetAppInstance();
    UnregisterClassA(FRAME_CLASS_NAME, instance);
    UnregisterClassA(TABLE_CLASS_NAME, instance);
    UnregisterClassA(SPLASH_CLASS_NAME, instance);
    ClearUndo();
    std::filesystem::current_path(previousDirectory);
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

// ---- Positions ----

void BramblesTest::Arrange()
{
    ReleaseDeck();
    CreateDeck(bramblesDeck, 52, CardPickable, NULL);
    for (Card& card : bramblesDeck) {
        card.prev = card.next = NULL;
        card.pileIndex = -1;
    }
    for (Pile& pile : bramblesPiles) pile.splitCard = NULL;
    ClearUndo();
    dealState = 0;
    stepDelay = stepCount = 0;
    selectedCard = NULL;
    targetPile = NULL;
    SetLabelText(StockLabel(), "O");
    InvalidateRgn(window, NULL, FALSE);
}

void BramblesTest::Deal(Pile* pile, std::initializer_list<const char*> names)
{
    for (const char* name : names) LinkCard(C(name), pile, 0);
    LayoutPile(pile, LayoutInPlace);
    SOUND();
}

void BramblesTest::QuietTable()
{
    Arrange();
    Deal(Foundation(0), {"7H"});
    Deal(Reserve(), {"9C"});
    Deal(Tableau(0), {"KS"});
    Deal(Tableau(1), {"KH"});
    Deal(Tableau(2), {"KC"});
    Deal(Tableau(3), {"KD"});
}

void BramblesTest::DealRest(Pile* pile)
{
    for (Card& card : bramblesDeck)
        if (card.pileIndex < 0) LinkCard(&card, pile, 0);
    LayoutPile(pile, LayoutInPlace);
}

void BramblesTest::StackStock(std::initializer_list<const char*> fromTop)
{
    std::vector<int> wanted;
    for (const char* name : fromTop) wanted.push_back(C(name)->id);
    // The other ids keep their order below the named ones.
    std::vector<int> rest;
    for (Card* card = Stock()->first; card; card = card->next) {
        bool named = false;
        for (int id : wanted) named = named || id == card->id;
        if (!named) rest.push_back(card->id);
    }
    Card* card = GetPileTop(Stock());
    for (int id : wanted) {
        card->id = id;
        card = card->prev;
    }
    for (auto id = rest.rbegin(); id != rest.rend(); ++id) {
        card->id = *id;
        card = card->prev;
    }
}

Card* BramblesTest::C(const char* name)
{
    const char* face = name[0] ? strchr(kFaces, name[0]) : NULL;
    const char* suit = face && name[1] ? strchr(kSuits, name[1]) : NULL;
    if (!face || !suit || name[2]) {
        ADD_FAILURE() << "no such card: " << name;
        return &bramblesDeck[0];
    }
    int id = (int)(suit - kSuits) * 13 + (int)(face - kFaces);
    for (Card& card : bramblesDeck)
        if (card.id == id) return &card;
    ADD_FAILURE() << "the deck has no " << name;
    return &bramblesDeck[0];
}

std::string BramblesTest::Name(const Card* card)
{
    if (!card) return "none";
    return std::string{kFaces[card->id % 13], kSuits[card->id / 13]};
}

std::vector<std::string> BramblesTest::Names(const Pile* pile)
{
    std::vector<std::string> names;
    for (Card* card = pile->first; card; card = card->next) names.push_back(Name(card));
    return names;
}

int BramblesTest::Count(const Pile* pile)
{
    int count = 0;
    for (Card* card = pile->first; card; card = card->next) ++count;
    return count;
}

std::string BramblesTest::Invariants()
{
    char report[256] = "";
    return CheckTableInvariants(report, sizeof report) ? std::string(report) : std::string();
}

// ---- The clock ----

void BramblesTest::Tick(int count)
{
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(kwt::testing::MakeTimerDue(window, AnimationTimerId));
        kwt::testing::PumpUntilIdle();
    }
}

void BramblesTest::SetSpeed(int speed)
{
    table.speed = speed;
}

// ---- Input ----

POINT BramblesTest::Centre(const Card* card)
{
    return POINT{card->x + 36, card->y + 50};
}

POINT BramblesTest::Centre(const Pile* pile)
{
    return POINT{(pile->left + pile->right) / 2, (pile->top + pile->bottom) / 2};
}

void BramblesTest::Press(POINT at)
{
    kwt::testing::MousePress(window, at.x, at.y);
    kwt::testing::PumpUntilIdle();
}

void BramblesTest::Release(POINT at)
{
    kwt::testing::MouseRelease(window, at.x, at.y);
    kwt::testing::PumpUntilIdle();
}

void BramblesTest::MoveTo(POINT at)
{
    kwt::testing::MouseMove(window, at.x, at.y);
    kwt::testing::PumpUntilIdle();
}

void BramblesTest::Click(POINT at)
{
    Press(at);
    Release(at);
}

void BramblesTest::RightClick(POINT at)
{
    kwt::testing::MousePress(window, at.x, at.y, kwt::testing::MouseButton::Right);
    kwt::testing::PumpUntilIdle();
    kwt::testing::MouseRelease(window, at.x, at.y, kwt::testing::MouseButton::Right);
    kwt::testing::PumpUntilIdle();
}

void BramblesTest::DoubleClick(POINT at)
{
    kwt::testing::DoubleClick(window, at.x, at.y);
    kwt::testing::PumpUntilIdle();
}

void BramblesTest::Drag(POINT from, POINT to)
{
    Press(from);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i)
        MoveTo(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    Release(to);
}

// ---- The menu ----

static QMenu* GamePopup(HWND frame)
{
    kwt::user::Window* record = kwt::user::FindWindowRecord(frame);
    if (!record || !record->menuBar || record->menuBar->actions().isEmpty()) return NULL;
    return record->menuBar->actions().first()->menu();
}

void BramblesTest::OpenGameMenu()
{
    QMenu* popup = GamePopup(frame);
    ASSERT_TRUE(popup);
    popup->popup(QPoint(0, 0));   // the layer asks the frame to set the items as it opens
    kwt::testing::PumpUntilIdle();
    popup->hide();
    kwt::testing::PumpUntilIdle();
}

QAction* BramblesTest::GameMenuItem(UINT command)
{
    QMenu* popup = GamePopup(frame);
    if (!popup) return NULL;
    char text[64] = "";
    if (GetMenuStringA(GetMenu(frame), command, text, sizeof text, MF_BYCOMMAND) <= 0) return NULL;
    for (QAction* action : popup->actions())
        if (action->text() == QString::fromLatin1(text)) return action;
    return NULL;
}

bool BramblesTest::MenuItemEnabled(UINT command)
{
    OpenGameMenu();
    QAction* action = GameMenuItem(command);
    EXPECT_TRUE(action) << "no menu item " << command;
    return action && action->isEnabled();
}

void BramblesTest::ChooseMenuItem(UINT command)
{
    OpenGameMenu();
    QAction* action = GameMenuItem(command);
    ASSERT_TRUE(action) << "no menu item " << command;
    ASSERT_TRUE(action->isEnabled()) << "menu item " << command << " is greyed";
    action->trigger();
    kwt::testing::PumpUntilIdle();
}

HCURSOR BramblesTest::PointerShape()
{
    return GetCursor();
}

std::string BramblesTest::LabelText()
{
    const char* text = StockLabel()->text;
    return text ? text : "";
}
