// The Lantern Night table, the deal of the starters and the timed work of
// every tick.
#include "lantern.h"

#include "engine/layout.h"
#include "engine/motion.h"
#include "render/animate.h"
#include "shell/game.h"

#include <stdio.h>

const char GameTitle[] = "Lantern Night Solitaire";
const char SettingsFileName[] = "LNT.INI";
const char HelpFileName[] = "LNT.HLP";
const DWORD VersionWord = 0x09010100;  // program 9, version 1.1

WORD dealState;
int stepDelay;
int stepCount;
int endTicks;
Card lanternDeck[52];
Pile lanternPiles[LanternPileCount];
Label lanternLabels[LanternLabelCount];

void SetStockLabel(const char* text, COLORREF colour)
{
    Label* label = StockLabel();
    SetLabelText(label, text);
    label->textColour = colour;
}

void ShowStockTop()
{
    Stock()->splitCard = GetPileTop(Stock());
    LayoutPile(Stock(), LayoutInPlace);
}

// ---- The table ----

int PileGap(int screenWidth)
{
    int gap = (screenWidth - 7 * table.cardWidth - 28) / 8;
    return gap < 0 ? 0 : gap;
}

// Every pile is one card in size with a margin of two pixels all round.
static void PlacePile(Pile* pile, int left, int top, DWORD flags, DWORD cardFlags)
{
    SetPile(pile, left, top, left + table.cardWidth + 4, top + table.cardHeight + 4, flags, cardFlags);
}

// The rank printed on foundation n: "J", "Q", "K", "A", then "2" to "10".
static void FoundationText(int n, char* text, int capacity)
{
    if (n < 4)
        snprintf(text, capacity, "%c", "JQKA"[n]);
    else
        snprintf(text, capacity, "%d", n - 2);
}

static void SetFoundationLabel(int n)
{
    Label* label = &lanternLabels[FirstFoundationLabel + n];
    char text[4];
    FoundationText(n, text, sizeof text);
    SetLabelText(label, text);
    PlaceLabel(label, Foundation(n), -30, 700, LabelDirty | LabelSchemeColours);
}

void BuildTable(int screenWidth)
{
    const int h = table.cardHeight;
    const int gap = PileGap(screenWidth);
    table.piles = lanternPiles;
    table.pileCount = LanternPileCount;
    table.labels = lanternLabels;
    table.labelCount = LanternLabelCount;

    // Two rows of foundations, seven and six, one pixel more apart than the
    // gap; the stock and the waste 20 pixels below the second row.
    for (int n = 0; n < FoundationCount; ++n) {
        int left = gap, top = 20;
        if (n == FirstRowFoundations) {
            top = Foundation(n - 1)->bottom + 20;
        } else if (n > 0) {
            left = Foundation(n - 1)->right + gap + 1;
            top = Foundation(n - 1)->top;
        }
        PlacePile(Foundation(n), left, top, PileHideCovered | PileRaised, CardVisible);
        SetFoundationLabel(n);
    }
    PlacePile(Stock(), gap, 2 * h + 68, PileHideCovered | PileFlipBelowSplit | PileSunken, CardVisible | CardPickable);
    PlacePile(Waste(), Stock()->right + gap, Stock()->top, PileHideCovered | PileSunken, CardVisible | CardPickable);

    // The stock's label: a large thin "O" or "X", in its own colours.
    SetLabelText(StockLabel(), NULL);
    PlaceLabel(StockLabel(), Stock(), -70, 100, 0);
}

void PlaceTablePicture()
{
    BITMAP picture;
    if (!table.tablePicture || !GetObjectA(table.tablePicture, sizeof picture, &picture)) return;
    // The picture's bottom edge lies at the bottom of a maximised window's
    // client area, whatever the window's size.
    table.pictureX = table.screenArea.right - picture.bmWidth;
    table.pictureY = table.screenArea.bottom - picture.bmHeight + 30;
}

// ---- Hooks of start-up and teardown ----

int GameInitApp(HINSTANCE instance, AppInfo* info, WINDOWPLACEMENT* placement)
{
    dealState = 0;
    InitGameApp(instance, info, placement);
    return 0;
}

int GameCreate(HWND window)
{
    LoadGameSettings();
    stepDelay = IdleTicks;
    BuildTable(GetSystemMetrics(SM_CXSCREEN));
    HINSTANCE instance = (HINSTANCE)GetWindowLongPtrA(window, GWLP_HINSTANCE);
    table.tablePicture = LoadBitmapA(instance, MAKEINTRESOURCEA(TablePictureId));
    if (table.tablePicture) GameSize(window);  // a missing picture is no error
    return 0;
}

void GameDestroy(HWND frame)
{
    SaveGameSettings(frame);
}

void GameSize(HWND)
{
    PlaceTablePicture();
}

// ---- The deal ----

void DiscardDeal()
{
    ClearTable(&stepDelay);
    dealState = 0;
    SetLabelText(StockLabel(), NULL);
}

void NewDeal()
{
    MakeNewDeck(lanternDeck, 0, Stock());
    dealState &= ~(WasteTurned | JustTurned | EndPending | GameWon);
    Stock()->splitCard = GetPileTop(Stock());
    SetStockLabel("O", StockLabelOpen);
    dealState |= DealStarters;
    stepDelay = 0;
    stepCount = 0;
    SetCursor(LoadCursorA(NULL, IDC_ARROW));
}

// The starters are a jack, a queen, a king and an ace, in this order.
static const int kStarterRanks[StarterCount] = {RankJack, RankQueen, RankKing, RankAce};

static Card* FindStarter(int rank)
{
    for (Card* card = GetPileTop(Stock()); card; card = card->prev)
        if (CardRankValue(card) == rank) return card;
    return NULL;
}

static void DealStep()
{
    stepDelay = DealDelay();
    // The split is set before the starter leaves: when the starter was the
    // top card, the stock shows its back until the next step.
    Stock()->splitCard = GetPileTop(Stock());
    if (stepCount >= StarterCount) {
        dealState &= ~DealStarters;
    } else {
        Card* starter = FindStarter(kStarterRanks[stepCount]);
        if (starter) MoveCard(starter, Foundation(stepCount), 0);
        ++stepCount;
    }
    LayoutPile(Stock(), LayoutInPlace);
}

void RunTimedWork()
{
    if (RunIdleTable(&stepDelay, lanternDeck, Waste(), CardShowLimit)) return;
    if ((dealState & DealStarters) && StepDue(&stepDelay)) DealStep();
    if (dealState & EndPending) ShowEndMessage();
}

void GameTimer(HWND, HDC dc)
{
    RedrawMoving(dc);
    RunTimedWork();
}
