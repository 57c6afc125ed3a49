// Test support (testing.h).
#include "testing/testing.h"

#include "gdi/gdi.h"
#include "resources/module.h"
#include "user/window_private.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

// Qt's own entry for synthetic input, exported by Qt GUI for its test library:
// the event goes through QGuiApplication as the display's events do.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
QT_END_NAMESPACE

namespace kwt::testing {

namespace {

// One record serves all windows, so a button pressed over one window still counts as held when the
// next event goes to another, until its release is sent.
struct MouseClock {
    int time = 1000000;
    Qt::MouseButtons buttons;
};

MouseClock& Clock()
{
    static MouseClock clock;
    return clock;
}

// Every call moves the clock on; a press that is not part of a double-click
// comes after the double-click time has passed.
int NextTime(bool press)
{
    MouseClock& clock = Clock();
    // A press jumps past the style hint's double-click interval and other events add 1 ms. With an
    // interval of 500, a press at time 1000000 becomes 1000501 and its release 1000502.
    clock.time += press ? QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1 : 1;
    return clock.time;
}

Qt::MouseButton QtButton(MouseButton button)
{
    return button == MouseButton::Right ? Qt::RightButton : Qt::LeftButton;
}

// Delivers one event at a client position of the window. Without a window record or a native
// window it returns before touching the held buttons, so a release sent after the window has gone
// leaves its button marked as down.
void Send(HWND handle, int x, int y, Qt::MouseButton button, QEvent::Type type, int time)
{
    user::Window* window = user::FindWindowRecord(handle);
    if (!window) return;
    QWidget* top = window->client->window();
    QWindow* native = top->windowHandle();
    if (!native) return;
    QPoint global = user::ClientOrigin(window) + QPoint(x, y);
    // A visible widget knows its place on the screen, so its mapping replaces the origin computed
    // from the window record, which serves for hidden ones.
    if (window->client->isVisible()) global = window->client->mapToGlobal(QPoint(x, y));
    QPointF local = native->mapFromGlobal(QPointF(global));
    MouseClock& clock = Clock();
    // The held buttons are updated before the event is sent, because Qt expects a press to include
    // its button and a release to exclude it.
    if (type == QEvent::MouseButtonPress) clock.buttons |= button;
    if (type == QEvent::MouseButtonRelease) clock.buttons &= ~button;
    qt_handleMouseEvent(native, local, QPointF(global), clock.buttons, button, type, Qt::NoModifier, time);
}

}   // namespace

int PumpUntilIdle(int limit)
{
    MSG message;
    int count = 0;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Messages that the dialog handling takes count as well. With a limit of 3, the fourth
        // message is removed from the queue but not dispatched, and the result is -1.
        if (count++ >= limit) return -1;
        // A dialog's messages go through its keyboard handling, as its
        // modal loop would take them.
        const HWND top = message.hwnd ? user::TopLevelOf(message.hwnd) : nullptr;
        // IsDialogMessageA translates and dispatches what it accepts, so going on to the calls
        // below would handle the message twice.
        if (top && IsDialogMessageA(top, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return count;
}

bool MakeTimerDue(HWND window, UINT_PTR id)
{
    return user::MakeTimerDueNow(window, id);
}

void MouseMove(HWND window, int x, int y)
{
    Send(window, x, y, Qt::NoButton, QEvent::MouseMove, NextTime(false));
}

void MousePress(HWND window, int x, int y, MouseButton button)
{
    Send(window, x, y, QtButton(button), QEvent::MouseButtonPress, NextTime(true));
}

void MouseRelease(HWND window, int x, int y, MouseButton button)
{
    Send(window, x, y, QtButton(button), QEvent::MouseButtonRelease, NextTime(false));
}

void DoubleClick(HWND window, int x, int y)
{
    Send(window, x, y, Qt::LeftButton, QEvent::MouseButtonPress, NextTime(true));
    Send(window, x, y, Qt::LeftButton, QEvent::MouseButtonRelease, NextTime(false));
    // Only the first press jumps past the interval: if it is stamped t, the release is t+1, this
    // press t+2 and the last release t+3.
    Send(window, x, y, Qt::LeftButton, QEvent::MouseButtonPress, NextTime(false));
    Send(window, x, y, Qt::LeftButton, QEvent::MouseButtonRelease, NextTime(false));
}

namespace {

// Letters and digits are offsets into Qt's matching ranges: 'C' is 'A' + 2 and gives Key_A + 2,
// which is Key_C. A virtual key outside the list gives 0.
int QtKeyOf(int virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z') return Qt::Key_A + (virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9') return Qt::Key_0 + (virtualKey - '0');
    switch (virtualKey) {
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_TAB: return Qt::Key_Tab;
    }
    return 0;
}

}   // namespace

void KeyPress(HWND window, int virtualKey)
{
    // Only a child window is given the focus here; for a top-level window the key goes to
    // whichever widget already has it.
    if (GetFocus() != window && (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD)) SetFocus(window);
    QWidget* target = QApplication::focusWidget();
    // Qt may have no focus widget at all, for instance when no window is active; the window's own
    // client widget then takes the key.
    if (!target) target = WidgetOf(window);
    if (!target) return;
    int key = QtKeyOf(virtualKey);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // sendEvent delivers before it returns and does not take ownership, which is why the events
    // can live on the stack.
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

QWidget* WidgetOf(HWND window)
{
    user::Window* record = user::FindWindowRecord(window);
    return record ? record->client : nullptr;
}

namespace {

// Counts positions from 0 along the menu bar. An entry without a popup gives null, just like a
// position out of range or a window without a menu bar.
QMenu* MenuPopup(HWND window, int position)
{
    user::Window* record = user::FindWindowRecord(window);
    if (!record || !record->menuBar || position < 0 || position >= record->menuBar->actions().size()) return nullptr;
    return record->menuBar->actions().at(position)->menu();
}

// A QAction is found by its text: the command's text is read from the window's Win32 menu, then
// compared with the actions of the popup. If two items in the popup share a text, the first one is
// returned.
QAction* MenuItem(HWND window, int position, UINT command)
{
    QMenu* popup = MenuPopup(window, position);
    char text[64] = "";
    if (!popup || GetMenuStringA(GetMenu(window), command, text, sizeof text, MF_BYCOMMAND) <= 0) return nullptr;
    for (QAction* action : popup->actions())
        if (action->text() == QString::fromLatin1(text)) return action;
    return nullptr;
}

}   // namespace

bool OpenMenuPopup(HWND window, int position)
{
    QMenu* popup = MenuPopup(window, position);
    if (!popup) return false;
    // popup() returns at once, unlike exec(), so the messages that opening causes must be pumped
    // before the popup is hidden, and those of closing afterwards.
    popup->popup(QPoint(0, 0));
    PumpUntilIdle();
    popup->hide();
    PumpUntilIdle();
    return true;
}

// Reads the action as it stands without opening the popup, so call OpenMenuPopup first when the
// window sets its items up on opening.
MenuItemState ShownMenuItemState(HWND window, int position, UINT command)
{
    QAction* action = MenuItem(window, position, command);
    if (!action) return MenuItemState::Missing;
    return action->isEnabled() ? MenuItemState::Enabled : MenuItemState::Greyed;
}

bool TriggerMenuItem(HWND window, int position, UINT command)
{
    QAction* action = MenuItem(window, position, command);
    if (!action || !action->isEnabled()) return false;
    // Triggers the action directly, so the popup need not be open; what the command posts is left
    // for a later PumpUntilIdle.
    action->trigger();
    return true;
}

std::vector<HWND> AllWindows()
{
    return user::AllWindows();
}

std::vector<HWND> TopLevelWindows()
{
    std::vector<HWND> windows;
    // The style is read at the time of the call, so a window whose WS_CHILD bit has changed since
    // its creation is sorted by its present style.
    for (HWND window : user::AllWindows())
        if (!(GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD)) windows.push_back(window);
    return windows;
}

UINT ClassStyle(HWND window)
{
    const user::Window* record = user::FindWindowRecord(window);
    // 0 is also the answer for a class without style bits, so it does not prove that the window is
    // missing.
    return record && record->windowClass ? record->windowClass->style : 0;
}

HINSTANCE ResourceInstance(const resources::ResourceTable& table)
{
    return resources::InstanceForResources(&table);
}

int GdiObjectsInUse()
{
    return gdi::GdiObjectsInUse();
}

void FailGdiObjectAfter(int successes)
{
    gdi::FailGdiObjectAfter(successes);
}

Pixels ReadWindowPixels(HWND window)
{
    Pixels pixels;
    if (const user::Window* record = user::FindWindowRecord(window)) {
        pixels.width = record->surfaceWidth;
        pixels.height = record->surfaceHeight;
        pixels.pixels = record->pixels;
        if (record->shown) {
            // The vector needs its full size before its data pointer is handed over, since writing
            // through that pointer cannot make it grow.
            pixels.pixels.resize(size_t(record->deviceWidth) * size_t(record->deviceHeight));
            gdi::CopyShownPixels(record->surfaceOwner.get(), pixels.pixels.data(), record->deviceWidth);
        }
        // A surface nothing was drawn on holds no pixels: it is white.
        if (pixels.pixels.empty())
            pixels.pixels.assign(size_t(record->deviceWidth) * size_t(record->deviceHeight), 0xffffffffu);
    }
    return pixels;
}

Pixels BitmapPixels(HBITMAP bitmap)
{
    gdi::Surface surface = gdi::BitmapSurface(bitmap);
    Pixels pixels;
    if (!surface.pixels) return pixels;
    pixels.width = surface.width;
    pixels.height = surface.height;
    // The stride counts pixels and may exceed the width, so rows are copied one by one and the
    // result is packed. With width 3 and stride 4, row 1 is read from index 4 and lands at index
    // 3.
    for (int y = 0; y < surface.height; ++y)
        pixels.pixels.insert(pixels.pixels.end(), surface.pixels + size_t(y) * surface.stride,
                             surface.pixels + size_t(y) * surface.stride + surface.width);
    return pixels;
}

Pixels ReadPicture(const std::string& path)
{
    QImage image(QString::fromStdString(path));
    Pixels pixels;
    if (image.isNull()) return pixels;
    // Format_RGB32 makes each pixel a 32-bit 0xffRRGGBB value whatever the file's depth, which the
    // cast of the rows below relies on and which lets the result be compared with other Pixels.
    image = image.convertToFormat(QImage::Format_RGB32);
    pixels.width = image.width();
    pixels.height = image.height();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        pixels.pixels.insert(pixels.pixels.end(), row, row + image.width());
    }
    return pixels;
}

bool SavePixels(const Pixels& pixels, const std::string& path)
{
    // The QImage wraps the vector's memory without copying it, so the vector must hold width *
    // height values; a packed row of 32-bit pixels takes width * 4 bytes.
    QImage image((const uchar*)pixels.pixels.data(), pixels.width, pixels.height, pixels.width * 4,
                 QImage::Format_RGB32);
    return image.save(QString::fromStdString(path), "PNG");
}

uint32_t DevicePixel(COLORREF colour)
{
    return gdi::PixelFromColour(colour);
}

// The header repeats the value so that tests need not include the gdi headers; the build stops if
// the two ever differ.
static_assert(ScaleOne == gdi::kScaleOne);

int ProgramScale()
{
    return gdi::ProgramScale();
}

void SetProgramScale(int scale)
{
    gdi::SetProgramScale(scale);
}

int ToDevice(int logical, int scale)
{
    return gdi::ToDevice(logical, scale);
}

HDC CreatePixelsDC(Pixels& pixels, int scale)
{
    // The surface holds the vector's address and uses the width as its stride. Resizing or
    // reassigning the vector while the DC is alive could move the memory from under it.
    gdi::Surface surface{pixels.pixels.data(), pixels.width, pixels.height, pixels.width, scale};
    return gdi::CreateSurfaceDC(surface, POINT{0, 0}, NULL);
}

BOOL DeletePixelsDC(HDC dc)
{
    return gdi::DeleteSurfaceDC(dc);
}

}   // namespace kwt::testing
