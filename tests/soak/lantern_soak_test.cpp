// Lantern Night played at random: the deal of the starters, drags and moves
// by pointing of the stock's and the waste's top cards, the one turn-over,
// one-step undo, the end of the game with "Deal again?", Quit and New with
// their question, and the card show of the empty table.
#include "soak.h"

#include "lantern.h"
#include "shell/game.h"

#include <gtest/gtest.h>

#include <stdio.h>

namespace {

constexpr long kActions = 12000;

SoakGame Lantern()
{
    SoakGame game;
    game.name = "lantern";
    game.deck = lanternDeck;
    game.commands = {{CommandNew, "New", 2}, {CommandUndo, "Undo", 5}, {CommandQuit, "Quit", 1}};
    game.undoCommand = 1;
    game.stock = Stock();
    game.questions = {{GameTitle, "Quit this game?"}, {"Game Over", "You win! Deal again?"},
                      {"Game Over", "Deal again?"}};
    game.resetModule = [] {
        dealState = 0;
        stepDelay = stepCount = 0;
        selectedCard = NULL;
        targetPile = NULL;
        endTicks = 0;
    };
    game.isLegalMove = [](const Card* card, const Pile* pile) { return IsLegalMove(card, pile); };
    game.canTake = [](const Card* card) {
        Pile* pile = GetCardPile(card);
        return (pile == Stock() || pile == Waste()) && card == GetPileTop(pile);
    };
    game.isFoundation = [](const Pile* pile) { return IsFoundation(pile); };
    game.selectedCard = &selectedCard;
    game.busy = [] { return (dealState & DealStarters) != 0; };
    // While the starters are dealt the stock's split is set a step before its layout.
    game.laidOut = [] { return !(dealState & DealStarters); };
    game.raiseLift = 0;
    game.maxUndoDepth = 1;
    game.describeState = [] {
        char text[96];
        snprintf(text, sizeof text, "dealState %#x step %d/%d", dealState, stepCount, stepDelay);
        return std::string(text);
    };
    game.milestones = {{"turn-overs", [] { return (dealState & WasteTurned) != 0; }},
                       {"empty stocks", [] { return Stock()->first == NULL; }}};
    return game;
}

class LanternSoak : public ::testing::TestWithParam<unsigned> {};

TEST_P(LanternSoak, RandomPlayKeepsTheTableSound)
{
    for (const SoakRun& run : SoakRuns(GetParam(), kActions)) {
        std::string report = RunSoak(Lantern(), run);
        EXPECT_TRUE(report.empty()) << report;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, LanternSoak, ::testing::Values(1u, 2u));

}   // namespace
