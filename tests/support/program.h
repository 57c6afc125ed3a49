// A whole program in-process: started through its real start-up code
// (InitApplication with the test program's resources) on Qt's offscreen
// platform, driven through the platform layer's test seam (real mouse and
// key events, window messages, menu commands), and stopped so that the next
// start begins afresh. The game module and the resources are the test
// program's own, linked in as a program's are.
//
// Animation runs on the test's clock: HoldAnimationClock() slows the table's
// timer so far that it never fires by itself, and Tick() makes it due. The
// queue, input and pixels are those of window_system.h.
#pragma once

#include "support/window_system.h"

#include <windows.h>

#include <functional>

namespace kwt::support {

// InitApplication with the given module (the program's own when none) and
// show command; answers its result, 0 when the program runs. The settings
// file is looked for in the current directory (a ScratchDirectory).
int StartProgram(int showCommand, HINSTANCE instance = NULL);
// Closes whatever the last start left (frame, splash, dialogs, message
// boxes), empties the queue (at most 200000 messages), the quit message
// included, and unregisters the program's window classes.
void StopProgram();

HWND Frame();        // the frame window, none when there is none
HWND TableWindow();
HWND FindSplash();   // the splash window, none when there is none
// The splash goes as its own timer takes it away; false when there is none.
bool EndSplash();
// Slows the table's animation timer to a period no test reaches; false when
// the table has no timer to slow.
bool HoldAnimationClock();
// One animation tick: the table's timer made due and the queue emptied;
// false when the table has no animation timer.
bool Tick();

// Runs action once the modal loop of a dialog or message box opened by
// opener has started (with the dialog as the active window), then keeps the
// loop running for dwellMilliseconds before closing it with closeCommand
// (IDOK, IDCANCEL ... sent as WM_COMMAND to the dialog). Answers the dialog
// that was seen, or none.
HWND RunModal(const std::function<void()>& opener, const std::function<void(HWND dialog)>& action,
              int dwellMilliseconds, WPARAM closeCommand);
// Whether the last RunModal had to close its dialog itself.
bool ModalClosedByTest();

// A menu command as the menu bar sends it to the frame, pumped through.
void Command(int id);
// Asks the frame to set up its first popup as an opening popup does;
// answers whether the item is greyed.
bool MenuItemGreyed(int id);
}  // namespace kwt::support
