// The Brambles table and its deal: the eleven piles laid out from the screen
// width, the game's timed state, and everything the animation timer drives.
#include "brambles.h"

#include "engine/layout.h"
#include "engine/motion.h"
#include "render/animate.h"
#include "shell/game.h"

const char GameTitle[] = "Brambles Solitaire";
const char SettingsFileName[] = "BRAMBLES.INI";
const char HelpFileName[] = "BRAMBLES.HLP";
const DWORD VersionWord = 0x0D010100;   // program 13, version 1.1

Card bramblesDeck[52];
Pile bramblesPiles[BramblesPileCount];
Label bramblesLabels[BramblesLabelCount];

WORD dealState;
int stepDelay;
int stepCount;
int endTicks;

static const COLORREF StockLabelColour = RGB(0, 255, 0);

// ---- Building the table ----

// Seven gaps of g run across the screen width (not the window's), the last
// one with the division's remainder at the right edge.
static void LayOutPiles()
{
    const int w = table.cardWidth, h = table.cardHeight;
    const int g = (GetSystemMetrics(SM_CXSCREEN) - 6 * w - 60) / 7;
    const DWORD squared = PileHideCovered | PileSunken;

    Pile* stock = Stock();
    SetPile(stock, g, 20, g + w + 4, 20 + h + 4, squared, CardVisible | CardPickable | CardFaceDown);
    Pile* waste = Waste();
    SetPile(waste, stock->right + g, 20, stock->right + g + w + 40, stock->bottom, PileHideCovered,
            CardVisible | CardPickable);
    waste->splitFanX = WasteFanX;
    int left = waste->right + g;
    for (int n = 0; n < FoundationCount; ++n) {
        // Foundation cards are not pickable: nothing comes back from a foundation.
        SetPile(Foundation(n), left, 20, left + w + 4, stock->bottom, PileHideCovered | PileRaised, CardVisible);
        left = Foundation(n)->right + g;
    }
    const int reserveTop = stock->bottom + 20;
    SetPile(Reserve(), g, reserveTop, g + w + 4, reserveTop + h + 4, squared, CardVisible | CardPickable);
    for (int n = 0; n < TableauCount; ++n) {
        int tableauLeft = Foundation(n)->left;
        SetPile(Tableau(n), tableauLeft, reserveTop, tableauLeft + w + 4, table.clientRect.bottom, 0,
                CardVisible | CardPickable);
        Tableau(n)->fanY = TableauFanY;
    }
}

// The green "O" on the stock place, seen only while the stock is empty.
static void SetUpStockLabel()
{
    SetLabelText(StockLabel(), NULL);
    PlaceLabel(StockLabel(), Stock(), -70, 100, 0);
    StockLabel()->textColour = StockLabelColour;
}

int GameInitApp(HINSTANCE instance, AppInfo* info, WINDOWPLACEMENT* placement)
{
    InitGameApp(instance, info, placement);
    return 0;
}

int GameCreate(HWND)
{
    table.piles = bramblesPiles;
    table.pileCount = BramblesPileCount;
    table.labels = bramblesLabels;
    table.labelCount = BramblesLabelCount;
    LoadGameSettings();
    stepDelay = IdleTicks;   // nothing is dealt at start-up
    LayOutPiles();
    SetUpStockLabel();
    return 0;
}

void GameDestroy(HWND frame)
{
    SaveGameSettings(frame);
}

void GameSize(HWND)
{
    // The piles keep the places they were given from the screen width.
}

// ---- Deals ----

void NewDeal()
{
    MakeNewDeck(bramblesDeck, CardPickable, Stock());
    dealState = DealReserve;
    stepDelay = 0;
    stepCount = 0;
    SetLabelText(StockLabel(), "O");
    StockLabel()->textColour = StockLabelColour;
}

void DiscardDeal()
{
    ClearTable(&stepDelay);
    dealState = 0;   // an end message that was still due would ask about an empty table
    SetLabelText(StockLabel(), NULL);
}

// ---- The timer ----

// Twelve cards, not thirteen, start gliding to the reserve in one tick.
static void DealReserveCards()
{
    for (int i = 0; i < ReserveSize; ++i) MoveCard(GetPileTop(Stock()), Reserve(), 0);
    LayoutPile(Stock(), LayoutInPlace);
    LayoutPile(Reserve(), LayoutInPlace);
    dealState = DealTableau;
    stepDelay = DealDelay();
    stepCount = 0;
}

static void DealTableauCard()
{
    stepDelay = DealDelay();
    MoveCard(GetPileTop(Stock()), Tableau(stepCount), 0);
    LayoutPile(Stock(), LayoutInPlace);
    if (++stepCount == TableauCount) {
        dealState = AutoStep;
        stepCount = 0;
    }
}

static void TakeAutoStep()
{
    stepDelay = DealDelay();
    if (stepCount == 0) {   // the starter fixes the base rank
        stepCount = 1;
        MoveCard(GetPileTop(Stock()), Foundation(0), 0);
        LayoutPile(Stock(), LayoutInPlace);
    } else {
        dealState = 0;
        AutoPlay();   // sets AutoStep again when it moved a card
    }
}

static void DealOneOfThree()
{
    Card* card = GetPileTop(Stock());
    if (card) {
        if (stepCount == 3) {
            // The first card of this deal starts the fan; the older cards square up.
            Waste()->splitCard = card;
            LayoutPile(Waste(), LayoutInPlace);
        }
        if (selectedCard && selectedCard == GetPileTop(Waste())) ClearSelection();   // it is covered now
        MoveCard(card, Waste(), 0);
        stepDelay = DealDelay();
        if (--stepCount == 0) {
            dealState &= ~DealingThree;
            AutoPlay();
        }
    } else {
        dealState &= ~DealingThree;
        AutoPlay();
    }
    LayoutPile(Stock(), LayoutInPlace);
}

static bool WasteTopDragged()
{
    return table.dragCard && table.dragCard == GetPileTop(Waste());
}

void RunTimedWork()
{
    if (RunIdleTable(&stepDelay, bramblesDeck, Waste(), CardShowLimit)) return;
    if (dealState & DealReserve) {
        if (StepDue(&stepDelay)) DealReserveCards();
    } else if (dealState & DealTableau) {
        if (StepDue(&stepDelay)) DealTableauCard();
    } else if (dealState & AutoStep) {
        if (StepDue(&stepDelay)) TakeAutoStep();
    } else if (dealState & DealingThree) {
        // A card being dragged off the waste is not dealt over: the deal waits for the drop.
        if (!WasteTopDragged() && StepDue(&stepDelay)) DealOneOfThree();
    }
    if (dealState & EndPending) ShowEndMessage();
}

void GameTimer(HWND, HDC dc)
{
    RedrawMoving(dc);
    RunTimedWork();
}
