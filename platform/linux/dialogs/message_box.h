// Message boxes (MessageBoxA) as the test seam sees them (testing/message_boxes.cpp):
// the boxes that are up, with their widgets and buttons; what the last box
// showed and answered; and a watcher each box calls once it is up.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class QPushButton;
class QWidget;

namespace kwt::dialogs {

// What a box showed, and how it was answered.
struct MessageBoxRecord {
    HWND box = nullptr;
    HWND owner = nullptr;   // the top-level window that owned it
    std::string caption;
    std::string text;
    UINT type = 0;
    int result = 0;
    bool ownerDisabled = false;   // seen while the box was up
    bool boxActive = false;       // the box was the active window
};

struct MessageBoxButton {
    int result;         // IDOK, IDYES ...
    const char* text;   // as shown, with its mnemonic ("&Yes")
    QPushButton* widget;
};

// A box that is up.
struct OpenMessageBox {
    HWND box = nullptr;
    QWidget* widget = nullptr;
    std::vector<MessageBoxButton> buttons;   // in the order they show
};

// The box if it is up, else null.
const OpenMessageBox* FindOpenMessageBox(HWND box);
// The innermost box that is up, or null.
const OpenMessageBox* InnermostMessageBox();
// Ends a box that is up with the result, as its buttons do; false when the
// box is not up.
bool EndMessageBox(HWND box, int result);
// The watcher runs once for each box, as soon as the box is up, from the
// box's message loop (on the message pump, so it may call the Win32 API).
// An empty function watches nothing.
void WatchMessageBoxes(std::function<void(HWND box)> watcher);
// The most recent box that closed, and how many have opened in this process.
const MessageBoxRecord& LastMessageBox();
int MessageBoxesOpened();

}   // namespace kwt::dialogs
