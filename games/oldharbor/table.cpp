// The Old Harbor table, the deal and the timed work of every tick.
#include "oldharbor.h"

#include "engine/layout.h"
#include "engine/motion.h"
#include "render/animate.h"
#include "shell/game.h"

const char GameTitle[] = "Old Harbor Solitaire";
const char SettingsFileName[] = "OLDHAR.INI";
const char HelpFileName[] = "OLDHAR.HLP";
const DWORD VersionWord = 0x07010100;  // program 7, version 1.1

WORD dealState;
int stepDelay;
int dealRow;
int dealColumn;
Card* peekCard;
Pile* moveSource;
Pile* moveTarget;
Pile* parkColumn;
int parkPhase;
int endTicks;
Card oldHarborDeck[52];
Pile oldHarborPiles[OldHarborPileCount];

// ---- The table ----

void BuildTable(int screenWidth, int screenHeight, int screenAreaBottom)
{
    const int w = table.cardWidth, h = table.cardHeight;
    table.piles = oldHarborPiles;
    table.pileCount = OldHarborPileCount;

    // The top row: reserve and foundations with six gaps of c across the
    // screen, the last one (with the remainder) at the right edge. Nothing is
    // clamped: on a narrow screen the gaps may be 0 or less.
    const int c = (screenWidth - 7 * w - 16) / 6;
    SetPile(Deck(), 0, screenAreaBottom - h, w, screenAreaBottom, PileHideCovered,
            CardVisible | CardFaceDown);
    Pile* reserve = Reserve();
    SetPile(reserve, c, 20, c + 3 * w, 20 + h + 4, PileSunken, CardVisible | CardPickable);
    reserve->fanX = 23;
    int left = reserve->right + c;
    for (int n = 0; n < FoundationCount; ++n) {
        SetPile(Foundation(n), left, 20, left + w + 4, reserve->bottom, PileHideCovered | PileRaised,
                CardVisible | CardPickable);
        left = Foundation(n)->right + c;
    }

    // The columns hang below, one card wide, down to the screen's bottom; when
    // the gaps would vanish they touch and are centred.
    int gap = (screenWidth - 9 * w) / 10;
    left = gap;
    if (gap <= 0) {
        left = (screenWidth - 9 * w) / 2;
        gap = 0;
    }
    for (int n = 0; n < ColumnCount; ++n) {
        Pile* column = Column(n);
        SetPile(column, left, reserve->bottom + 20, left + w, screenHeight, 0, CardVisible | CardPickable);
        column->fanY = 20;
        column->fitSlackY = 1;    // squeeze a fan that would pass the screen's bottom
        column->dropInsetX = w / 12;
        left = column->right + gap;
    }
}

// ---- Hooks of the program's life ----

int GameInitApp(HINSTANCE instance, AppInfo* info, WINDOWPLACEMENT* placement)
{
    InitGameApp(instance, info, placement);
    dealState = 0;
    return 0;
}

int GameCreate(HWND)
{
    LoadGameSettings();
    stepDelay = IdleTicks;  // nothing is dealt at start-up
    BuildTable(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), table.screenArea.bottom);
    return 0;
}

void GameDestroy(HWND frame)
{
    SaveGameSettings(frame);
}

void GameSize(HWND)
{
    // The table is laid out for the screen, not the window.
}

// ---- The deal ----

void NewDeal()
{
    MakeNewDeck(oldHarborDeck, 0, Deck());
    dealState &= ~(DealReserve | ColumnMove | AutoPlaying | EndPending);
    dealState |= DealColumns;
    stepDelay = 0;
    dealRow = 0;
    dealColumn = 0;
    peekCard = NULL;
    SetCursor(LoadCursorA(NULL, IDC_ARROW));
}

void DiscardDeal()
{
    ClearTable(&stepDelay);
    dealState = 0;
    peekCard = NULL;
}

static void DealColumnCard()
{
    stepDelay = DealDelay();
    if (dealColumn >= ColumnCount) {
        ++dealRow;
        dealColumn = dealRow;
    }
    if (dealRow >= ColumnCount) {
        dealState &= ~DealColumns;  // this step deals nothing
        dealState |= DealReserve;
        return;
    }
    MoveCard(GetPileTop(Deck()), Column(dealColumn), 0);
    LayoutPile(Deck(), LayoutInPlace);
    ++dealColumn;
}

static void DealReserveCard()
{
    Card* card = GetPileTop(Deck());
    if (card) {
        MoveCard(card, Reserve(), 0);
        stepDelay = DealDelay();
    } else {
        dealState &= ~DealReserve;
    }
    LayoutPile(Deck(), LayoutInPlace);
}

void RunTimedWork()
{
    if (RunIdleTable(&stepDelay, oldHarborDeck, Reserve(), CardShowLimit)) return;
    if (dealState & DealColumns) {
        if (StepDue(&stepDelay)) DealColumnCard();
    } else if (dealState & DealReserve) {
        if (StepDue(&stepDelay)) DealReserveCard();
    } else if (dealState & ColumnMove) {
        if (StepDue(&stepDelay)) {
            stepDelay = DealDelay();
            ColumnMoveStep();
            if (!(dealState & ColumnMove)) AutoPlay();
        }
    } else if (dealState & AutoPlaying) {
        if (StepDue(&stepDelay)) AutoPlay();  // sets the next delay itself when it moves a card
    }
    if (dealState & EndPending) ShowEndMessage();
}

void GameTimer(HWND, HDC dc)
{
    RedrawMoving(dc);
    RunTimedWork();
}
