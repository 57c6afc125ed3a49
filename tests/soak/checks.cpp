/*
 * Inspects the card table between messages and describes the first fault it meets; an empty string
 * means none. CheckTable goes from basic structure to finer rules, so the layout checks run only
 * on a table whose deck, selection and undo history have already passed. NoteStep and CountTick
 * share the counters in TableWatch, which catch movement, busy play, a card show or an empty table
 * that goes on too long. The remaining functions read the screen and tell when it should match the
 * records.
 */
#include "checks.h"

#include "engine/allocation.h"
#include "engine/cardshow.h"
#include "engine/invariants.h"
#include "engine/layout.h"
#include "engine/motion.h"
#include "engine/undo.h"
#include "render/paint.h"

#include "testing/testing.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <vector>

namespace {

// Liveness limits, in ticks. The slowest timed work of the three games (Old
// Harbor's automatic play of a whole deck at speed 50) takes a few hundred.
constexpr int kMotionTickLimit = 1500;
constexpr int kBusyTickLimit = 3000;
constexpr int kShowTickLimit = 2000;
// The two extra ticks are slack: a count of 102 passes and 103 is a fault.
constexpr int kIdleTickLimit = 100 + 2;   // the idle countdown is 100 ticks
constexpr int kHistoryLimit = 1000000;
constexpr int kBlocksPerSnapshot = 3;     // the entry and its two copies

// The flags a pile's layout decides. Highlighting belongs to the selection and is checked there
// instead.
const DWORD kLayoutFlags = CardVisible | CardPickable | CardFaceDown;

bool CardShowOn()
{
    return (table.stateFlags & ShowStateMask) != 0;
}

bool DealExists()
{
    return table.cards && !CardShowOn();
}

bool IsDeckCard(const Card* card)
{
    return card && table.cards && card >= table.cards && card < table.cards + table.cardCount;
}

std::string CardAt(const Card* card)
{
    std::string where = CardName(card);
    if (IsDeckCard(card)) {
        int index = 0;
        // Counts the cards below, so the bottom card has index 0. The bound ends the walk if the
        // links form a circle.
        for (const Card* below = card->prev; below && index <= 52; below = below->prev) ++index;
        where += Format(" (pile %d, %d from the bottom, at %d,%d)", card->pileIndex, index, card->x, card->y);
    }
    return where;
}

std::string CheckDeck(const SoakGame& game)
{
    if (!table.cards) return "";
    if (table.cards != game.deck) return "the table's deck is not the game's card storage";
    // During the card show the rules of a deal do not apply, so only the storage has been checked
    // by then.
    if (CardShowOn()) return "";
    if (table.cardCount != 52) return Format("a deal of %d cards", table.cardCount);
    bool seen[52] = {};
    int inPiles = 0;
    for (int i = 0; i < 52; ++i) {
        const Card& card = table.cards[i];
        if (card.id < 0 || card.id >= 52) return Format("card record %d has id %d", i, card.id);
        // Names the later of the two records that share an id.
        if (seen[card.id]) return Format("two cards are %s", CardName(&card).c_str());
        seen[card.id] = true;
        if (card.pileIndex >= 0) ++inPiles;
    }
    if (inPiles != 52) {
        for (int i = 0; i < 52; ++i)
            if (table.cards[i].pileIndex < 0)
                return Format("%d of the 52 cards lie in piles; %s lies in none", inPiles, CardName(&table.cards[i]).c_str());
    }
    return "";
}

std::string CheckSelection(const SoakGame& game)
{
    Card* selected = *game.selectedCard;
    if (!table.cards) return selected ? "a card is selected while no deck is on the table" : "";
    int highlighted = 0;
    const Card* lit = nullptr;
    for (int i = 0; i < table.cardCount; ++i)
        if (table.cards[i].flags & CardHighlighted) {
            ++highlighted;
            lit = &table.cards[i];
        }
    // Comes before the selected card's flags are read, so a stray pointer is reported and not
    // followed.
    if (selected && !IsDeckCard(selected)) return "the selection is not a card of the deck";
    if (highlighted > 1) return Format("%d cards are highlighted", highlighted);
    // Together with the next test this makes selection and highlight agree both ways: either both
    // name the same card or there is neither.
    if (selected && !(selected->flags & CardHighlighted))
        return "the selected card " + CardAt(selected) + " is not highlighted";
    if (lit && lit != selected) return "the highlighted card " + CardAt(lit) + " is not the selection";
    return "";
}

std::string CheckHistory(const TableWatch& watch)
{
    int depth = UndoDepth();
    if (depth > kHistoryLimit) return "the undo history runs in a circle";
    int blocks = BlocksInUse();
    int texts = LabelTexts();
    // With a base of 10, two snapshots and three label texts, 10 + 3 * 2 + 3 = 19 blocks are
    // expected. More means something was not freed, fewer that something was freed too early.
    int expected = watch.blocksBase + kBlocksPerSnapshot * depth + texts;
    if (blocks != expected)
        return Format("the engine holds %d heap blocks; the history of %d snapshots and %d label texts account for %d",
                      blocks, depth, texts, expected);
    if (!DealExists() && depth > 0) return Format("the undo history holds %d snapshots without a deal", depth);
    int atRest = watch.game->maxUndoDepth;
    // A maxUndoDepth of 0 sets no limit on the depth.
    if (atRest > 0) {
        int limit = table.dragCard ? atRest + 1 : atRest;   // the press of a drag adds a provisional one
        if (depth > limit) return Format("the undo history holds %d snapshots (at most %d here)", depth, limit);
    }
    return "";
}

bool CardMoving(const Card& card)
{
    // An arriving card counts as moving even when both of its steps are 0.
    return card.stepX != 0 || card.stepY != 0 || (card.flags & CardArriving);
}

bool TableSettled()
{
    if (!DealExists() || table.dragCard || (table.stateFlags & (MotionsRunning | RunDragActive))) return false;
    for (int i = 0; i < table.cardCount; ++i)
        if (CardMoving(table.cards[i])) return false;
    return true;
}

// Lays every pile out as targets on the live records and compares with where
// the cards rest; the records are put back exactly as they were.
std::string CheckRestingPlaces(const SoakGame& game)
{
    // LayoutPile writes targets and flags into the live records, so a full copy is needed both for
    // comparing and for restoring.
    std::vector<Card> saved(table.cards, table.cards + table.cardCount);
    Card* raised = game.raisedCard ? game.raisedCard() : nullptr;
    std::string fault;
    for (int p = 0; p < table.pileCount && fault.empty(); ++p) {
        Pile* pile = &table.piles[p];
        if (!pile->first) continue;
        LayoutPile(pile, LayoutTargets);
        for (Card* card = pile->first; card && fault.empty(); card = card->next) {
            const Card& was = saved[(size_t)(card - table.cards)];
            // A raised card rests raiseLift above its laid-out place, and y grows downwards: a
            // target of 200 with a lift of 8 expects 192.
            int wantX = card->targetX, wantY = card->targetY - (card == raised ? game.raiseLift : 0);
            // A pile laid out again (a jump's arrival) puts a raised card back down.
            bool loweredAgain = card == raised && was.x == wantX && was.y == card->targetY;
            if ((was.x != wantX || was.y != wantY) && !loweredAgain)
                fault = Format("%s rests at %d,%d; its pile %d lays it at %d,%d", CardName(card).c_str(), was.x, was.y,
                               p, wantX, wantY);
            else if ((was.flags & kLayoutFlags) != (card->flags & kLayoutFlags))
                fault = Format("%s in pile %d carries the flags %#lx; its pile gives it %#lx", CardName(card).c_str(), p,
                               (unsigned long)(was.flags & kLayoutFlags), (unsigned long)(card->flags & kLayoutFlags));
        }
        // Runs after a faulty pile too, since the fault ends the loops only at their conditions.
        // The game never sees the trial layout.
        memcpy(table.cards, saved.data(), saved.size() * sizeof(Card));
    }
    return fault;
}

std::string CheckInsideWindow()
{
    const RECT& client = table.clientRect;
    for (int p = 0; p < table.pileCount; ++p) {
        const Pile* pile = &table.piles[p];
        // In a pile fanned downwards only the strip that shows must fit: a card at y 400 with a
        // fanY of 18 needs the client area to reach 418. Other piles need the full card height.
        int strip = pile->fanY > 0 ? pile->fanY : table.cardHeight;
        for (const Card* card = pile->first; card; card = card->next) {
            if (!(card->flags & CardVisible)) continue;
            if (card->x < client.left || card->x + table.cardWidth > client.right || card->y < client.top ||
                card->y + strip > client.bottom)
                return Format("%s rests outside the window's client area (%ld,%ld)-(%ld,%ld)", CardAt(card).c_str(),
                              (long)client.left, (long)client.top, (long)client.right, (long)client.bottom);
        }
    }
    return "";
}

}   // namespace

std::string Format(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 511 characters and still ends properly.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

bool ScreenAtRest(HWND window)
{
    // Any area still waiting for a paint means the screen is behind the records.
    if (GetUpdateRect(window, NULL, FALSE)) return false;
    const DWORD look = CardVisible | CardHighlighted | CardFaceDown;
    for (int i = 0; table.cards && i < table.cardCount; ++i) {
        const Card& card = table.cards[i];
        // The exclusive or leaves the flags that differ from what was last drawn, and the mask
        // keeps those that change a card's look.
        if (card.x != card.drawnX || card.y != card.drawnY || ((card.flags ^ card.drawnFlags) & look) ||
            (card.flags & (CardRedrawNew | CardRedrawOld | CardArriving)) || card.stepX || card.stepY)
            return false;
    }
    for (int i = 0; table.labels && i < table.labelCount; ++i)
        if (table.labels[i].flags & LabelDirty) return false;
    return true;
}

Screen ReadScreen(HWND window)
{
    return kwt::testing::ReadWindowPixels(window);
}

void SaveScreen(const Screen& screen, const std::string& path)
{
    kwt::testing::SavePixels(screen, path);
}

std::string WhatLiesAt(int x, int y)
{
    std::string what;
    for (int p = 0; p < table.pileCount; ++p) {
        const Pile& pile = table.piles[p];
        // A pile's right and bottom edges count as inside, but a card's do not: one 72 wide at x
        // 20 covers 20 to 91. Every card containing the point is listed, from the bottom of its
        // pile up.
        if (pile.left <= x && x <= pile.right && pile.top <= y && y <= pile.bottom) what += Format(" in pile %d", p);
        for (const Card* card = pile.first; card; card = card->next)
            if ((card->flags & CardVisible) && card->x <= x && x < card->x + table.cardWidth && card->y <= y &&
                y < card->y + table.cardHeight)
                what += " on " + CardAt(card);
    }
    return what.empty() ? " on the bare table" : what;
}

int LabelTexts()
{
    int texts = 0;
    for (int i = 0; table.labels && i < table.labelCount; ++i) texts += table.labels[i].text != nullptr;
    return texts;
}

int UndoDepth()
{
    int depth = 0;
    // Stops one past the limit, at 1000001, so a circular list ends and CheckHistory can recognise
    // it.
    for (const UndoSnapshot* entry = undoTop; entry && depth <= kHistoryLimit; entry = entry->older) ++depth;
    return depth;
}

std::string CheckTable(const TableWatch& watch)
{
    if (!IsWindow(watch.frame) || !IsWindow(watch.window)) return "the program's windows are gone";
    char report[256];
    // Comes first because the later checks follow the pile links.
    if (CheckTableInvariants(report, sizeof report) != 0) return std::string("table invariants: ") + report;
    std::string fault = CheckDeck(*watch.game);
    if (fault.empty()) fault = CheckSelection(*watch.game);
    if (fault.empty()) fault = CheckHistory(watch);
    if (!fault.empty()) return fault;
    int gdi = kwt::testing::GdiObjectsInUse();
    // Between messages nothing should be held beyond what existed at startup, so the count must
    // match exactly in both directions.
    if (gdi != watch.gdiBase)
        return Format("%d drawing objects are alive between messages; %d were once the program was up", gdi,
                      watch.gdiBase);
    if (GetActiveWindow() != watch.frame) return "the frame is no longer the active window: the table stands still";
    // Speeds outside this range are accepted only while the card show is on.
    if (!CardShowOn() && (table.speed < 50 || table.speed > SpeedNoAnimation))
        return Format("the speed is %d without the card show", table.speed);
    // Places are compared only when nothing moves or is dragged. A game may add its own condition
    // through laidOut; without one, settled is enough.
    if (TableSettled() && (!watch.game->laidOut || watch.game->laidOut())) {
        fault = CheckRestingPlaces(*watch.game);
        if (fault.empty()) fault = CheckInsideWindow();
    }
    return fault;
}

// Only clears counters and never raises them. A state that ends and begins again between two ticks
// thus starts from zero and does not look like one long stretch.
void NoteStep(TableWatch& watch)
{
    if (!(table.stateFlags & MotionsRunning)) watch.motionTicks = 0;
    if (!DealExists() || table.dragCard || !watch.game->busy()) watch.busyTicks = 0;
    if (!CardShowOn()) watch.showTicks = 0;
    if (table.cards) watch.emptyTicks = 0;
}

std::string CountTick(TableWatch& watch)
{
    // Counts ticks in an unbroken row, and one tick without movement starts over. The limit itself
    // still passes: 1500 is accepted and 1501 reported.
    watch.motionTicks = (table.stateFlags & MotionsRunning) ? watch.motionTicks + 1 : 0;
    // A drag stops this count, because the game may have to wait for the card to be dropped.
    watch.busyTicks = (DealExists() && !table.dragCard && watch.game->busy()) ? watch.busyTicks + 1 : 0;
    watch.showTicks = CardShowOn() ? watch.showTicks + 1 : 0;
    watch.emptyTicks = table.cards ? 0 : watch.emptyTicks + 1;
    if (watch.motionTicks > kMotionTickLimit) return Format("cards have been moving for %d ticks", watch.motionTicks);
    if (watch.busyTicks > kBusyTickLimit)
        return Format("the game has been busy for %d ticks (%s)", watch.busyTicks, watch.game->describeState().c_str());
    if (watch.showTicks > kShowTickLimit) return Format("the card show has run for %d ticks", watch.showTicks);
    if (watch.emptyTicks > kIdleTickLimit)
        return Format("the table has been empty for %d ticks and the card show has not begun", watch.emptyTicks);
    return "";
}
