// For in-process tests: answering message boxes through real Qt input, and
// reading what the last box showed. Not used by the programs.
//
// A hook given to OnNextMessageBox runs once the next box is up, from that
// box's message loop (on the message pump, so it may call the Win32 API);
// hooks queue up, one per box, in the order the boxes open.
#pragma once

#include "dialogs/message_box.h"

#include <windows.h>

#include <functional>
#include <string>

namespace kwt::testing {

// What a box showed and how it was answered (dialogs/message_box.h).
using MessageBoxInfo = dialogs::MessageBoxRecord;

void OnNextMessageBox(std::function<void(HWND box)> hook);

// Clicks the button of the next box that answers `result` (IDYES, IDNO ...),
// with a mouse press and release on it. A box without such a button is
// ended with 0 instead, so that the test fails rather than hangs.
void AnswerNextMessageBox(int result);

// Clicks a button of an open box with the mouse; false when there is none.
bool ClickMessageBoxButton(HWND box, int result);
// Sends a key press and release (Qt::Key_Escape, Qt::Key_Return, Qt::Key_Y ...;
// a letter's code is its capital, 'Y')
// to the box's focused widget; false when box is not an open message box.
bool PressMessageBoxKey(HWND box, int qtKey);

// The innermost message box now open, or NULL.
HWND CurrentMessageBox();
// The text of a button of an open box ("&Yes"), "" when it has no such button.
std::string MessageBoxButtonText(HWND box, int result);
// The result of the button that has the keyboard focus of an open box, or 0.
int MessageBoxFocusedButton(HWND box);

// The most recent box that closed, and how many have opened in this process.
const MessageBoxInfo& LastMessageBox();
int MessageBoxCount();

}   // namespace kwt::testing
