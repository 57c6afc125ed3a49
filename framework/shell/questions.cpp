// The questions the games ask: whether the current game may be abandoned,
// once a game has ended whether to deal again, and the game's own.
#include "shell/game.h"

#include "engine/cards.h"
#include "engine/cardshow.h"
#include "engine/motion.h"

// Quiet ticks (no drag, no glide) before the end question shows.
enum { EndQuestionTicks = 2 };

int AskGameQuestion(const char* text)
{
    return MessageBoxA(GetTableWindow(), text, GameTitle, MB_YESNO) == IDYES;
}

int AskQuitGame(void)
{
    if (!DealOnTable()) return 1;
    return AskGameQuestion("Quit this game?");
}

int EndQuestionDue(int* quietTicks)
{
    if (table.dragCard || CardsMoving()) return 0;
    if (++*quietTicks < EndQuestionTicks) return 0;
    *quietTicks = 0;
    return 1;
}

int AskDealAgain(const char* text)
{
    return MessageBoxA(GetTableWindow(), text, "Game Over", MB_YESNO) == IDYES;
}
