// Old Harbor played at random: the deal, drags and double-clicks of single
// cards, moves by pointing with their column moves and "Move column?", the
// look at covered cards, automatic play, unlimited undo, Restart, Quit and New
// with their questions, and the card show of the empty table.
#include "soak.h"

#include "oldharbor.h"
#include "shell/game.h"

#include <gtest/gtest.h>

#include <stdio.h>

namespace {

constexpr long kActions = 12000;

// Builds a fresh description for each call; the lambdas hold no state and read the game's globals
// when the player calls them.
SoakGame OldHarbor()
{
    SoakGame game;
    game.name = "oldharbor";
    game.deck = oldHarborDeck;
    game.commands = {{CommandNew, "New", 2}, {CommandUndo, "Undo", 5}, {CommandRestart, "Restart", 1},
                     {CommandQuit, "Quit", 1}};
    // An index into the commands above, not a command id: entry 1 is Undo, and reordering the list
    // without changing this makes PlayOn send another command.
    game.undoCommand = 1;
    game.stock = NULL;
    game.questions = {{GameTitle, "Quit this game?"}, {GameTitle, "Restart this game?"}, {GameTitle, "Move column?"},
                      {"Game Over", "You win! Deal again?"}};
    // Both seeds may run in one process, where these globals outlive the program's window. Without
    // the reset the second run would start with pointers and states of the first.
    game.resetModule = [] {
        dealState = 0;
        stepDelay = dealRow = dealColumn = 0;
        peekCard = selectedCard = NULL;
        targetPile = moveSource = moveTarget = parkColumn = NULL;
        parkPhase = endTicks = 0;
    };
    game.isLegalMove = [](const Card* card, const Pile* pile) { return IsLegalMove(card, pile); };
    // A reserve card may be taken wherever it lies in its pile; a column or foundation card must
    // have nothing on top of it.
    game.canTake = [](const Card* card) {
        Pile* pile = GetCardPile(card);
        if (pile == Reserve()) return true;
        return (IsColumn(pile) || IsFoundation(pile)) && !card->next;
    };
    game.isFoundation = [](const Pile* pile) { return IsFoundation(pile); };
    game.selectedCard = &selectedCard;
    game.busy = [] { return (dealState & BusyStates) != 0; };
    game.raisedCard = [] { return peekCard; };
    game.raiseLift = PeekLift;
    game.maxUndoDepth = 0;
    game.describeState = [] {
        char text[128];
        // Without a parked column -1 is printed, so GetPileIndex is not called on NULL.
        snprintf(text, sizeof text, "dealState %#x delay %d park %d/%d", dealState, stepDelay,
                 parkColumn ? GetPileIndex(parkColumn) : -1, parkPhase);
        return std::string(text);
    };
    // The player counts a milestone when its condition turns true, not for each step it stays
    // true, and asks while a deal exists.
    game.milestones = {{"column moves", [] { return (dealState & ColumnMove) != 0; }},
                       {"automatic plays", [] { return (dealState & AutoPlaying) != 0; }},
                       {"raised cards", [] { return peekCard != NULL; }},
                       {"two empty columns", [] { return CountEmptyColumns() >= 2; }}};
    return game;
}

class OldHarborSoak : public ::testing::TestWithParam<unsigned> {};

TEST_P(OldHarborSoak, RandomPlayKeepsTheTableSound)
{
    // One test parameter can stand for several seeds; a failed expectation does not keep the later
    // ones from being played.
    for (const SoakRun& run : SoakRuns(GetParam(), kActions)) {
        std::string report = RunSoak(OldHarbor(), run);
        EXPECT_TRUE(report.empty()) << report;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, OldHarborSoak, ::testing::Values(1u, 2u));

}   // namespace
