// Enabling the game's menu items. They are set by command id in the frame's
// menu whichever popup opens; an item no game names stays enabled.
#include "shell/game.h"

#include "engine/cards.h"
#include "engine/cardshow.h"
#include "engine/undo.h"

static void EnableCommand(HWND frame, UINT command, bool enabled)
{
    EnableMenuItem(GetMenu(frame), command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void EnableUndoCommand(HWND frame, UINT command)
{
    EnableCommand(frame, command, CanUndo() != 0);
}

void EnableQuitCommand(HWND frame, UINT command)
{
    EnableCommand(frame, command, DealOnTable() != 0);
}
