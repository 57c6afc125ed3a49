// The two questions every game asks: whether the current game may be
// abandoned, and, once a game has ended, whether to deal again.
#include "shell/game.h"

#include "engine/cards.h"
#include "engine/cardshow.h"
#include "engine/motion.h"

// Quiet ticks (no drag, no glide) before the end question shows.
enum { EndQuestionTicks = 2 };

int AskQuitGame(HWND owner)
{
    if (!DealOnTable()) return 1;
    return MessageBoxA(owner, "Quit this game?", GameTitle, MB_YESNO) == IDYES;
}

int EndQuestionDue(int* quietTicks)
{
    if (table.dragCard || CardsMoving()) return 0;
    if (++*quietTicks < EndQuestionTicks) return 0;
    *quietTicks = 0;
    return 1;
}

int AskDealAgain(HWND owner, const char* text)
{
    return MessageBoxA(owner, text, "Game Over", MB_YESNO) == IDYES;
}
