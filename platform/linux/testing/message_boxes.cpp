// Test support for message boxes (testing/message_boxes.h): the hooks each
// box runs once it is up, and clicks and keys on an open box, through Qt's
// input as the player's would come.
#include "testing/message_boxes.h"

#include "dialogs/message_box.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>

#include <deque>

namespace kwt::testing {

namespace {

// Queues the hooks that answer message boxes and turns a test's clicks and keys into Qt events.
// OnNextMessageBox adds to this queue and RunNextHook, called for a box, takes from its front, so
// hooks and boxes pair up in order. The input functions look the box up by its handle and post
// their events, which are handled only when the event loop next runs.
std::deque<std::function<void(HWND)>> hooks;

// Each box takes the first hook waiting.
void RunNextHook(HWND box)
{
    if (hooks.empty()) return;
    // The hook leaves the queue before it runs, because it may queue another hook or open a nested
    // box that takes the next one; popping afterwards could remove the wrong entry.
    std::function<void(HWND)> hook = std::move(hooks.front());
    hooks.pop_front();
    hook(box);
}

void PostMouseClick(QWidget* target)
{
    QPointF local(target->width() / 2.0, target->height() / 2.0);
    QPointF global = target->mapToGlobal(local);
    // Posted events must be on the heap, since Qt's event queue owns and deletes them. The release
    // carries no held buttons, as Qt reports the state after the event.
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

// The result points into the open box's own list of buttons, so use it at once and do not keep it.
const dialogs::MessageBoxButton* FindButton(HWND box, int result)
{
    const dialogs::OpenMessageBox* open = dialogs::FindOpenMessageBox(box);
    if (!open) return nullptr;
    for (const dialogs::MessageBoxButton& button : open->buttons)
        if (button.result == result) return &button;
    return nullptr;
}

}   // namespace

void OnNextMessageBox(std::function<void(HWND box)> hook)
{
    dialogs::WatchMessageBoxes(RunNextHook);
    hooks.push_back(std::move(hook));
}

void AnswerNextMessageBox(int result)
{
    // The result is captured by value because the hook runs after this function has returned.
    OnNextMessageBox([result](HWND box) {
        if (!ClickMessageBoxButton(box, result)) dialogs::EndMessageBox(box, 0);
    });
}

// True means that the click was posted, not that the box has already closed.
bool ClickMessageBoxButton(HWND box, int result)
{
    const dialogs::MessageBoxButton* button = FindButton(box, result);
    if (!button) return false;
    PostMouseClick(button->widget);
    return true;
}

bool PressMessageBoxKey(HWND box, int qtKey)
{
    const dialogs::OpenMessageBox* open = dialogs::FindOpenMessageBox(box);
    if (!open) return false;
    QWidget* target = open->widget->focusWidget() ? open->widget->focusWidget() : open->widget;
    // Qt's letter codes equal the capital letters' character codes, so 'Y' carries the text "Y";
    // keys such as Escape or Return carry none.
    QString text = qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z ? QString(QChar(qtKey)) : QString();
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, qtKey, Qt::NoModifier, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, qtKey, Qt::NoModifier, text));
    return true;
}

HWND CurrentMessageBox()
{
    const dialogs::OpenMessageBox* open = dialogs::InnermostMessageBox();
    return open ? open->box : nullptr;
}

std::string MessageBoxButtonText(HWND box, int result)
{
    const dialogs::MessageBoxButton* button = FindButton(box, result);
    return button ? button->text : "";
}

int MessageBoxFocusedButton(HWND box)
{
    const dialogs::OpenMessageBox* open = dialogs::FindOpenMessageBox(box);
    if (!open) return 0;
    // 0 is returned both when the box is not open and when none of its buttons has the focus.
    for (const dialogs::MessageBoxButton& button : open->buttons)
        if (button.widget->hasFocus()) return button.result;
    return 0;
}

const MessageBoxInfo& LastMessageBox()
{
    return dialogs::LastMessageBox();
}

int MessageBoxCount()
{
    return dialogs::MessageBoxesOpened();
}

}   // namespace kwt::testing
