// The predefined control classes of dialogs, made of Qt widgets: "Static",
// "Button", "ScrollBar" and "ComboBox". Each is a widget class of the window
// system (user/user.h): CreateWindowExA with the class name builds the
// widget, Qt handles its pointer input, and the control tells its parent what
// the player did with the notifications Win32 sends (WM_COMMAND with
// BN_CLICKED or CBN_SELCHANGE, WM_HSCROLL and WM_VSCROLL), delivered through
// the queue. Their window procedures answer the class's messages (BM_, CB_,
// SBM_, STM_, WM_SETTEXT, WM_GETTEXT, WM_GETDLGCODE ...).
//
// The keyboard has one way into a control: a key pressed on a control's
// widget is queued as the WM_KEYDOWN and WM_KEYUP Win32 gives the focus
// window (only the edit field of a combo box edits its own text), and the
// control's window procedure does with WM_KEYDOWN, WM_KEYUP and WM_CHAR what
// Win32's does, telling its parent at once. So a key from the player, from
// SendMessageA or from PostMessageA does the same, once; in a dialog,
// IsDialogMessageA takes Tab, Enter, Escape and the mnemonics out first.
#pragma once

#include <windows.h>

#include "base/ansi_text.h"

#include <QString>

#include <string>

class QWidget;

namespace kwt::controls {

// Registers the four classes once; later calls do nothing.
void RegisterControlClasses();

// The predefined class a control window belongs to.
enum class ControlKind { None, Static, Button, ScrollBar, ComboBox };
ControlKind ControlKindOf(HWND window);

// Copies text into a caller's buffer of `size` bytes the way Win32's text
// functions do: truncated to size - 1 bytes and terminated; the result is the
// number of bytes copied, without the terminator.
int CopyAnsiText(const std::string& text, char* buffer, int size);

// A push button's part in the dialog's default button: the BS_DEFPUSHBUTTON
// style and its look. False for anything but a push button.
bool SetDefaultButtonLook(HWND button, bool isDefault);

// The window procedures and registrations of the four classes, one file each.
void RegisterStaticClass();
void RegisterButtonClass();
void RegisterScrollBarClass();
void RegisterComboBoxClass();

}   // namespace kwt::controls
