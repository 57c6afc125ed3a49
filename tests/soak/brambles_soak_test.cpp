// Brambles played at random: the deal, deals of three, turning the waste,
// automatic play, runs dragged between tableau piles, one-step undo, Quit and
// New with their question, and the card show of the empty table.
#include "soak.h"

#include "brambles.h"
#include "shell/game.h"

#include <gtest/gtest.h>

#include <stdio.h>

namespace {

constexpr long kActions = 12000;

// Describes the game to the shared soak code. The lambdas read the module's globals at the moment
// they are called, so one description stays valid while play goes on.
SoakGame Brambles()
{
    SoakGame game;
    game.name = "brambles";
    game.deck = bramblesDeck;
    game.commands = {{CommandNew, "New", 2}, {CommandUndo, "Undo", 5}, {CommandQuit, "Quit", 1}};
    game.undoCommand = 1;
    game.stock = Stock();
    game.questions = {{GameTitle, "Quit this game?"}, {"Game Over", "You win! Deal again?"}};
    // These globals outlive a program run within one process. A selectedCard left over, for
    // example, would be reported by CheckSelection as a selection without a deck.
    game.resetModule = [] {
        dealState = 0;
        stepDelay = stepCount = 0;
        selectedCard = NULL;
        targetPile = NULL;
        endTicks = 0;
    };
    game.isLegalMove = [](const Card* card, const Pile* pile) { return IsLegalMove(card, pile) != 0; };
    // Waste and reserve give up only their top card, a tableau pile gives up any of its cards, and
    // every other pile gives none.
    game.canTake = [](const Card* card) {
        Pile* pile = GetCardPile(card);
        if (pile == Waste() || pile == Reserve()) return card == GetPileTop(pile);
        return IsTableau(pile) != 0;
    };
    game.isFoundation = [](const Pile* pile) { return IsFoundation(pile) != 0; };
    game.carriesCardsAbove = [](const Card* card) { return IsTableau(GetCardPile(card)) != 0; };
    game.selectedCard = &selectedCard;
    // JustTurned is left out, so it does not count towards the limit on busy ticks.
    game.busy = [] { return (dealState & (DealReserve | DealTableau | AutoStep | DealingThree)) != 0; };
    game.raiseLift = 0;
    // One snapshot at rest; CheckHistory allows a second one while a card is being dragged.
    game.maxUndoDepth = 1;
    game.describeState = [] {
        char text[96];
        snprintf(text, sizeof text, "dealState %#x step %d/%d", dealState, stepCount, stepDelay);
        return std::string(text);
    };
    game.milestones = {{"deals of three", [] { return (dealState & DealingThree) != 0; }},
                       {"waste turnings", [] { return (dealState & JustTurned) != 0; }},
                       {"automatic steps", [] { return (dealState & AutoStep) != 0; }},
                       {"empty tableau piles", [] {
                            // A single tableau pile without cards is enough to reach this
                            // milestone.
                            for (int n = 0; n < TableauCount; ++n)
                                if (!Tableau(n)->first) return true;
                            return false;
                        }}};
    return game;
}

class BramblesSoak : public ::testing::TestWithParam<unsigned> {};

TEST_P(BramblesSoak, RandomPlayKeepsTheTableSound)
{
    for (const SoakRun& run : SoakRuns(GetParam(), kActions)) {
        std::string report = RunSoak(Brambles(), run);
        // An empty report means no fault. EXPECT rather than ASSERT lets the seed's remaining runs
        // go on after a failure.
        EXPECT_TRUE(report.empty()) << report;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, BramblesSoak, ::testing::Values(1u, 2u));

}   // namespace
