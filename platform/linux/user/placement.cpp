// Where windows are and how they show: ShowWindow's commands, moving and
// sizing, the minimized, maximized and normal states, window placement, and
// keeping the records in step with what the window manager does.
//
// The record is the truth that GetWindowRect, GetClientRect and the WM_MOVE
// and WM_SIZE messages report, computed at once as Win32 does; the widgets
// follow it. When the display changes a window by itself (the player drags
// its border, the window manager maximizes it or decorates it with a frame
// of a size only known after it is shown), the pump reads the widgets back
// into the record and sends the messages then.
#include "user/display.h"
#include "user/window_private.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kwt::user {

namespace {

constexpr int kMinimizedWidth = 160;
constexpr int kMinimizedHeight = 28;
constexpr LONG kIconicPosition = -32000;

QMargins observedMargins;   // the last frame a window manager put around a window

// Top-level windows, the most recently raised first; WindowFromPoint looks
// at them in this order.
std::vector<HWND>& Stacking()
{
    static std::vector<HWND>* stacking = new std::vector<HWND>;
    return *stacking;
}

bool IsFrameless(const Window* window)
{
    return !IsTopLevel(window) || (window->outer->windowFlags() & Qt::FramelessWindowHint);
}

// The frame around the window in its normal state: what the window manager
// said it puts around it, else what the display shows now.
QMargins NormalFrame(const Window* window)
{
    return window->normalFrame.isNull() ? FrameMargins(window) : window->normalFrame;
}

QMargins FrameFor(const Window* window, ShowState state)
{
    return state == ShowState::Normal ? NormalFrame(window) : FrameMargins(window);
}

RECT ComputeClientRect(const Window* window, const RECT& rect)
{
    LONG width = std::max<LONG>(0, rect.right - rect.left);
    LONG height = std::max<LONG>(0, rect.bottom - rect.top);
    if (IsTopLevel(window) && window->state == ShowState::Minimized) return RECT{0, 0, 0, 0};
    QMargins margins = FrameFor(window, window->state);
    LONG left = std::min<LONG>(margins.left(), width);
    LONG right = std::max<LONG>(left, width - margins.right());
    LONG top = std::min<LONG>(margins.top(), height);
    LONG bottom = std::max<LONG>(top, height - margins.bottom());
    top = std::min<LONG>(bottom, top + MenuBarHeight(window, right - left));
    // The window's own scroll bars take their room from the client area.
    if (window->style & WS_VSCROLL) right = std::max<LONG>(left, right - GetSystemMetrics(SM_CXVSCROLL));
    if (window->style & WS_HSCROLL) bottom = std::max<LONG>(top, bottom - GetSystemMetrics(SM_CYHSCROLL));
    return RECT{left, top, right, bottom};
}

}   // namespace

RECT ClientRectWithin(const Window* window, const RECT& outer)
{
    RECT client = ComputeClientRect(window, outer);
    OffsetRect(&client, outer.left, outer.top);
    return client;
}

namespace {

WPARAM SizeType(const Window* window)
{
    switch (window->state) {
    case ShowState::Minimized: return SIZE_MINIMIZED;
    case ShowState::Maximized: return SIZE_MAXIMIZED;
    default: return SIZE_RESTORED;
    }
}

LPARAM PackPoint(QPoint point)
{
    return MAKELPARAM((short)point.x(), (short)point.y());
}

QPoint ClientPositionInParent(const Window* window)
{
    if (IsTopLevel(window)) return ClientOrigin(window);
    return QPoint(window->windowRect.left + window->clientRect.left, window->windowRect.top + window->clientRect.top);
}

// Sets the record's rectangles and surface; sends WM_MOVE and WM_SIZE for
// what changed (and WM_SIZE always when the state changed). Answers false,
// the record as it was, when the surface cannot be had.
bool SetRects(Window* window, const RECT& rect, bool repaint, bool stateChanged)
{
    QPoint oldPosition = ClientPositionInParent(window);
    QSize oldSize(window->clientRect.right - window->clientRect.left,
                  window->clientRect.bottom - window->clientRect.top);
    RECT oldWindowRect = window->windowRect;
    RECT oldClientRect = window->clientRect;
    RECT oldNormalRect = window->normalRect;
    window->windowRect = rect;
    window->clientRect = ComputeClientRect(window, rect);
    if (window->state == ShowState::Normal) window->normalRect = rect;
    QSize newSize(window->clientRect.right - window->clientRect.left,
                  window->clientRect.bottom - window->clientRect.top);
    if ((window->state != ShowState::Minimized || !IsTopLevel(window)) &&
        !ResizeSurface(window, newSize.width(), newSize.height(), repaint)) {
        window->windowRect = oldWindowRect;
        window->clientRect = oldClientRect;
        window->normalRect = oldNormalRect;
        return false;
    }

    if (repaint && !IsTopLevel(window) && !EqualRect(&oldWindowRect, &rect)) {
        // The parent shows again where the child was.
        if (Window* parent = FindWindowRecord(window->parent)) {
            QRegion uncovered = QRegion(QFromRect(oldWindowRect)) - QRegion(QFromRect(rect));
            if (!uncovered.isEmpty()) {
                std::vector<RECT> rects;
                for (const QRect& r : uncovered) rects.push_back(RectFromQ(r));
                for (const RECT& r : rects) InvalidateRect(parent->handle, &r, TRUE);
            }
        }
    }
    if (!window->created) return true;
    HWND handle = window->handle;
    if (ClientPositionInParent(window) != oldPosition)
        CallProcedure(window, WM_MOVE, 0, PackPoint(ClientPositionInParent(window)));
    if (!(window = FindWindowRecord(handle))) return true;
    if (newSize != oldSize || stateChanged)
        CallProcedure(window, WM_SIZE, SizeType(window), MAKELPARAM(newSize.width(), newSize.height()));
    return true;
}

// Win32 keeps a top-level window with a caption or a sizing border within
// its maximum tracking size, whatever size it is given.
RECT LimitedToTrackSize(const Window* window, RECT rect)
{
    if (!IsTopLevel(window)) return rect;
    if (!(window->style & WS_THICKFRAME) && (window->style & WS_CAPTION) != WS_CAPTION) return rect;
    rect.right = rect.left + std::min<LONG>(rect.right - rect.left, GetSystemMetrics(SM_CXMAXTRACK));
    rect.bottom = rect.top + std::min<LONG>(rect.bottom - rect.top, GetSystemMetrics(SM_CYMAXTRACK));
    return rect;
}

// The work area of the screen the rectangle lies most on; the primary
// screen's when it lies on none.
RECT WorkAreaFor(const RECT& rect)
{
    const QRect wanted = QFromRect(rect);
    QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(wanted);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best ? RectFromQ(best->availableGeometry()) : WorkArea();
}

// A window with a title bar is kept where the player can reach its title
// bar, as Win32 keeps a window placement: a rectangle whose title bar lies
// above or below the work area, or half of it or more beside it, is moved
// onto the work area, keeping its size where it fits.
RECT WithinReach(const Window* window, RECT rect)
{
    if (!IsTopLevel(window) || (window->style & WS_CAPTION) != WS_CAPTION) return rect;
    const RECT work = WorkAreaFor(rect);
    if (work.right <= work.left || work.bottom <= work.top) return rect;
    // The title bar starts below the sizing border, which may lie beyond
    // the work area's edge (a window as large as it may be has it there).
    const LONG border = (window->style & WS_THICKFRAME) ? GetSystemMetrics(SM_CYFRAME) : 0;
    const LONG caption = GetSystemMetrics(SM_CYCAPTION);
    const LONG shown = std::min(rect.right, work.right) - std::max(rect.left, work.left);
    const bool reachable = rect.top + border >= work.top && rect.top + border + caption <= work.bottom &&
                           2 * shown > rect.right - rect.left;
    if (reachable) return rect;
    const LONG width = std::min(rect.right - rect.left, work.right - work.left);
    const LONG height = std::min(rect.bottom - rect.top, work.bottom - work.top);
    const LONG left = std::clamp(rect.left, work.left, work.right - width);
    const LONG top = std::clamp(rect.top, work.top, work.bottom - height);
    return RECT{left, top, left + width, top + height};
}

bool screensChanged = false;

// Screens that shrink, go or come: the windows are kept within reach at the
// pump's next turn.
void WatchScreens()
{
    static bool watching = false;
    if (watching || !qGuiApp) return;
    watching = true;
    auto watch = [](QScreen* screen) {
        QObject::connect(screen, &QScreen::availableGeometryChanged, qGuiApp, [] {
            screensChanged = true;
            NoteDisplayChanged();
        });
    };
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, qGuiApp, [watch](QScreen* screen) {
        watch(screen);
        screensChanged = true;
        NoteDisplayChanged();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, qGuiApp, [] {
        screensChanged = true;
        NoteDisplayChanged();
    });
}

// After a change of the screens: every window with a title bar within reach
// again, where it is and where it restores to.
void KeepWindowsWithinReach()
{
    for (HWND handle : AllWindows()) {
        Window* window = FindWindowRecord(handle);
        if (!window || !IsTopLevel(window) || window->destroying) continue;
        window->normalRect = WithinReach(window, window->normalRect);
        if (window->state != ShowState::Normal || !(window->style & WS_VISIBLE)) continue;
        const RECT kept = WithinReach(window, window->windowRect);
        if (!EqualRect(&kept, &window->windowRect)) PlaceWindow(window, kept, true);
    }
}

RECT IconicRect(const Window* window)
{
    POINT at = window->minPosition;
    if (at.x == -1 && at.y == -1) at = POINT{kIconicPosition, kIconicPosition};
    if (!IsTopLevel(window)) {
        const Window* parent = FindWindowRecord(window->parent);
        LONG parentHeight = parent ? parent->clientRect.bottom - parent->clientRect.top : 0;
        at = POINT{0, parentHeight - kMinimizedHeight};
    }
    return RECT{at.x, at.y, at.x + kMinimizedWidth, at.y + kMinimizedHeight};
}

RECT MaximizedRect(const Window* window)
{
    if (IsTopLevel(window)) return WorkArea();
    const Window* parent = FindWindowRecord(window->parent);
    if (!parent) return window->windowRect;
    return RECT{0, 0, parent->clientRect.right - parent->clientRect.left,
                parent->clientRect.bottom - parent->clientRect.top};
}

void RaiseInStacking(HWND window)
{
    auto& stacking = Stacking();
    stacking.erase(std::remove(stacking.begin(), stacking.end(), window), stacking.end());
    stacking.insert(stacking.begin(), window);
}

void ForgetStacking()
{
    auto& stacking = Stacking();
    stacking.erase(std::remove_if(stacking.begin(), stacking.end(), [](HWND h) { return !IsWindow(h); }),
                   stacking.end());
}

bool ActivatesOnShow(int command)
{
    switch (command) {
    case SW_SHOWNORMAL:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMAXIMIZED:
    case SW_SHOW:
    case SW_RESTORE:
    case SW_SHOWDEFAULT: return true;
    default: return false;
    }
}

// Gives the active window away when the window that has it goes out of sight.
void HandOnActivation(Window* window)
{
    if (GetActiveWindow() != window->handle) return;
    Window* owner = FindWindowRecord(window->owner);
    bool ownerUsable = owner && IsReallyVisible(owner) && IsReallyEnabled(owner) &&
                       owner->state != ShowState::Minimized;
    ActivateWindowRecord(ownerUsable ? owner->handle : nullptr, false);
}

// The Qt window states that show the window's state.
Qt::WindowStates QtStatesOf(const Window* window)
{
    switch (window->state) {
    case ShowState::Maximized: return Qt::WindowMaximized;
    case ShowState::Minimized:
        return window->restoreToMaximized ? (Qt::WindowMinimized | Qt::WindowMaximized) : Qt::WindowMinimized;
    case ShowState::Normal: break;
    }
    return Qt::WindowNoState;
}

}   // namespace

RECT RectFromQ(const QRect& rect)
{
    return RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

QRect QFromRect(const RECT& rect)
{
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

RECT WorkArea()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return RECT{0, 0, 0, 0};
    return RectFromQ(screen->availableGeometry());
}

QMargins FrameMargins(const Window* window)
{
    if (window->ownCaption) return OwnCaptionMargins();
    if (IsFrameless(window)) return {};
    QWindow* native = window->outer->windowHandle();
    if (native && window->outer->isVisible()) {
        QMargins margins = native->frameMargins();
        if (!margins.isNull()) {
            observedMargins = margins;
            return margins;
        }
    }
    if (native && !observedMargins.isNull()) return observedMargins;
    return native ? native->frameMargins() : QMargins();
}

int MenuBarHeight(const Window* window, int width)
{
    if (!window->menuBar) return 0;
    int height = window->menuBar->heightForWidth(std::max(1, width));
    return height > 0 ? height : window->menuBar->sizeHint().height();
}

QPoint ClientOrigin(const Window* window)
{
    QPoint corner(window->windowRect.left + window->clientRect.left, window->windowRect.top + window->clientRect.top);
    if (IsTopLevel(window)) return corner;
    const Window* parent = FindWindowRecord(window->parent);
    return parent ? ClientOrigin(parent) + corner : corner;
}

void SendSizeAndMove(Window* window, bool sizeFirst)
{
    HWND handle = window->handle;
    auto size = [&] {
        if ((window = FindWindowRecord(handle)))
            CallProcedure(window, WM_SIZE, SizeType(window),
                          MAKELPARAM(window->clientRect.right - window->clientRect.left,
                                     window->clientRect.bottom - window->clientRect.top));
    };
    auto move = [&] {
        if ((window = FindWindowRecord(handle)))
            CallProcedure(window, WM_MOVE, 0, PackPoint(ClientPositionInParent(window)));
    };
    if (sizeFirst) {
        size();
        move();
    } else {
        move();
        size();
    }
}

void ApplyGeometry(Window* window)
{
    QWidget* outer = window->outer;
    if (!IsTopLevel(window)) {
        outer->setGeometry(QFromRect(window->windowRect));
        return;
    }
    // Only a normal rectangle is placed here (a maximized or minimized window
    // is placed by the window manager), inside the normal frame.
    QMargins margins = NormalFrame(window);
    window->placedMargins = margins;
    // With the frame known, the client area is placed where it lies inside
    // the window rectangle (Qt then tells the window manager the client's
    // place, whatever frame the window has at the moment); else move()
    // places the frame's corner (Win32's window rectangle) as far as Qt
    // knows the frame, and resize() sizes the client area inside it.
    auto place = [&](const RECT& rect) {
        // A frame the layer draws is part of the widget.
        QRect client = QFromRect(rect).marginsRemoved(window->ownCaption ? QMargins() : margins);
        client.setSize(client.size().expandedTo(QSize(1, 1)));
        if (!window->normalFrame.isNull()) {
            if (outer->geometry() != client) outer->setGeometry(client);
            return;
        }
        if (outer->pos() != QPoint(rect.left, rect.top)) outer->move(rect.left, rect.top);
        if (outer->size() != client.size()) outer->resize(client.size());
    };
    const Qt::WindowStates states = QtStatesOf(window);
    if (window->state == ShowState::Normal) {
        if (outer->windowState() != Qt::WindowNoState) outer->setWindowState(Qt::WindowNoState);
        place(window->windowRect);
    } else if (!outer->isVisible()) {
        // A hidden window: its normal geometry is what the window manager
        // restores to, the state what show() puts on the screen (and in the
        // native window's hints, which a window manager reads as it maps
        // the window: iconic for a minimized start). Qt maps a window whose
        // minimized state is taken away, hidden or not, and takes the state
        // away whenever its native window is given a geometry, as show()
        // does when the widget was placed while hidden. So the native window
        // is placed here, in no state, and a minimized window is given its
        // minimized state only as it is shown (ShowNatively): it is then
        // mapped once, minimized. One already minimized keeps that state.
        if ((outer->windowState() & Qt::WindowMinimized) && (states & Qt::WindowMinimized)) {
            place(window->normalRect);
            if (outer->windowState() != states) outer->setWindowState(states);
        } else {
            if (outer->windowState() != Qt::WindowNoState) outer->setWindowState(Qt::WindowNoState);
            place(window->normalRect);
            if (QWindow* native = outer->windowHandle(); native && native->geometry() != outer->geometry())
                native->setGeometry(outer->geometry());
            const Qt::WindowStates hidden = states & ~Qt::WindowMinimized;
            if (hidden != Qt::WindowNoState) outer->setWindowState(hidden);
        }
    } else if (outer->windowState() != states && !(window->restoreAsked && states == Qt::WindowMaximized)) {
        // Leaving the minimized state maps the window again; a window manager
        // may take a maximize asked of a window it has not mapped yet as
        // nothing, so it is asked again once the window is back.
        const Qt::WindowStates was = outer->windowState();
        window->maximizeOnMap = (was & Qt::WindowMinimized) && (states & Qt::WindowMaximized);
        // Qt takes a window from minimized and maximized to maximized by
        // asking the window manager to unmaximize it and to maximize it
        // again: the display shows it normal in between, and the pump, when
        // it looks then, takes that for the window manager's restore. A map
        // request alone brings it back maximized, and Qt's state follows
        // what the window manager then says.
        window->restoreAsked = (was & Qt::WindowMinimized) && (was & Qt::WindowMaximized) &&
                               states == Qt::WindowMaximized && AskNativeRestore(window);
        if (!window->restoreAsked) outer->setWindowState(states);
    }
    if (auto* top = dynamic_cast<TopLevelWidget*>(outer)) top->LayOutChildren();
}

bool PlaceWindow(Window* window, const RECT& windowRect, bool repaint)
{
    HWND handle = window->handle;
    if (!SetRects(window, LimitedToTrackSize(window, windowRect), repaint, false)) return false;
    if ((window = FindWindowRecord(handle))) ApplyGeometry(window);
    return true;
}

namespace {

bool OwnerMinimizedOnTheDisplay(const Window* window)
{
    const Window* owner = FindWindowRecord(window->owner);
    return owner && owner->state == ShowState::Minimized && WindowManagerRunning();
}

void ShowNatively(Window* window)
{
    AwaitSessionBus();   // Qt's accessibility bridge uses it as the widget shows
    HWND handle = window->handle;
    const bool top = IsTopLevel(window);
    if (top && window->state == ShowState::Minimized && WindowManagerCannotMinimize()) {
        // Nothing on this desktop minimizes a window, nor brings one back:
        // the window shows as it shows once restored, live, rather than as a
        // minimized window the display never hides.
        ChangeShowState(window, window->restoreToMaximized ? ShowState::Maximized : ShowState::Normal);
        if (!(window = FindWindowRecord(handle))) return;
    }
    if (top) {
        SetNativeWindowClass(window);
        LearnNormalFrame(window);
        ApplyGeometry(window);
        RaiseInStacking(handle);
    }
    if (top && window->state == ShowState::Minimized && window->outer->windowState() != QtStatesOf(window))
        window->outer->setWindowState(QtStatesOf(window));
    window->outer->show();
    if (top && window->state == ShowState::Minimized) {
        window->iconicOnMap = AskNativeIconic(window);
        window->iconicAskedAgain = false;
    }
    if (auto* topWidget = dynamic_cast<TopLevelWidget*>(window->outer)) topWidget->LayOutChildren();
    InvalidateShown(window);
}

// The owned windows that waited for their owner to come back from the
// minimized state.
void ShowOwnedWindows(HWND owner)
{
    for (HWND handle : AllWindows()) {
        Window* window = FindWindowRecord(handle);
        if (window && IsTopLevel(window) && window->owner == owner && (window->style & WS_VISIBLE) &&
            !window->destroying && !window->outer->isVisible())
            ShowNatively(window);
    }
}

}   // namespace

void ChangeShowState(Window* window, ShowState state)
{
    if (window->state == state) return;
    ShowState old = window->state;
    HWND handle = window->handle;
    DWORD style = window->style;
    bool restoreToMaximized = window->restoreToMaximized;
    RECT rect;
    switch (state) {
    case ShowState::Normal:
        window->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        rect = window->normalRect = LimitedToTrackSize(window, window->normalRect);
        break;
    case ShowState::Maximized:
        window->style = (window->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        rect = MaximizedRect(window);
        break;
    case ShowState::Minimized:
        window->restoreToMaximized = old == ShowState::Maximized;
        window->style = (window->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
        rect = IconicRect(window);
        break;
    }
    if (state != ShowState::Minimized) window->restoreToMaximized = false;
    window->iconicOnMap = false;
    window->restoreAsked = false;
    window->state = state;
    if (!SetRects(window, rect, true, true)) {
        // No surface for the new state's size: the window stays as it was.
        window->state = old;
        window->style = style;
        window->restoreToMaximized = restoreToMaximized;
        return;
    }
    if (!(window = FindWindowRecord(handle))) return;
    ApplyGeometry(window);
    if (old == ShowState::Minimized && IsReallyVisible(window)) InvalidateShown(window);
    if (old == ShowState::Minimized) ShowOwnedWindows(handle);
}

void SyncGeometryFromDisplay()
{
    if (screensChanged) {
        screensChanged = false;
        KeepWindowsWithinReach();
    }
    for (HWND handle : AllWindows()) {
        Window* window = FindWindowRecord(handle);
        if (!window || !IsTopLevel(window) || !(window->style & WS_VISIBLE) || !window->outer->isVisible()) continue;
        if (window->destroying) continue;
        Qt::WindowStates states = window->outer->windowState();
        ShowState shown = (states & Qt::WindowMinimized)                            ? ShowState::Minimized
                          : (states & (Qt::WindowMaximized | Qt::WindowFullScreen)) ? ShowState::Maximized
                                                                                    : ShowState::Normal;
        if (window->iconicOnMap) {
            // Shown minimized, and not minimized on the display yet.
            QWindow* native = window->outer->windowHandle();
            if (!WindowManagerRunning()) {
                // Without a window manager a minimized window is one that is
                // not mapped; mapped again by something (a player's tool),
                // it is restored to its normal rectangle, and Qt's state
                // follows (nothing maximizes it).
                if (native->isExposed()) {
                    window->iconicOnMap = false;
                    window->outer->setWindowState(Qt::WindowNoState);
                }
                continue;
            }
            if (!WindowManagerSaysIconic(window)) {
                // Not minimized by the window manager yet: one that maps the
                // window normal first minimizes it soon after, and the normal
                // moment in between is not the player's. One that had the
                // request before the window was its own (and dropped it) is
                // asked again once it has mapped it.
                if (native->isExposed() && !window->iconicAskedAgain) {
                    window->iconicAskedAgain = true;
                    AskNativeIconic(window);
                }
                continue;
            }
            if (shown != ShowState::Minimized) continue;   // Qt has yet to hear it
            window->iconicOnMap = false;
        }
        if (window->restoreAsked) {
            // Mapped back by the layer's request: the minimized state Qt has
            // is the one from before until the window manager tells it more.
            if (shown == ShowState::Minimized) continue;
            window->restoreAsked = false;
        }
        if (shown == ShowState::Minimized) {
            if (window->state != ShowState::Minimized) {
                ChangeShowState(window, ShowState::Minimized);
                if ((window = FindWindowRecord(handle))) HandOnActivation(window);
            }
            continue;
        }
        if (window->maximizeOnMap && window->state == ShowState::Maximized && shown != ShowState::Maximized) {
            // Not back yet, or back unmaximized: asked again once it shows.
            if (shown == ShowState::Normal && window->outer->windowHandle()->isExposed()) {
                window->maximizeOnMap = false;
                window->outer->setWindowState(Qt::WindowMaximized);
            }
            continue;
        }
        window->maximizeOnMap = false;
        ShowState old = window->state;
        QRect inner = window->outer->geometry();
        if (inner.width() <= 0 || inner.height() <= 0) continue;   // not settled yet
        QMargins margins = FrameFor(window, shown);
        if (shown == ShowState::Normal && old == ShowState::Normal && margins != window->placedMargins) {
            // The window manager's frame is known only now: the window goes
            // where it was put, its client area the rest of its rectangle.
            SetRects(window, window->windowRect, true, false);
            if ((window = FindWindowRecord(handle))) ApplyGeometry(window);
            continue;
        }
        if (shown == ShowState::Normal && old != ShowState::Normal) {
            // Restored by the window manager: to the normal rectangle, as Win32 restores.
            window->state = ShowState::Normal;
            window->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            window->restoreToMaximized = false;
            SetRects(window, window->normalRect, true, true);
            if (!(window = FindWindowRecord(handle))) continue;
            ApplyGeometry(window);
            if (old == ShowState::Minimized) {
                InvalidateShown(window);
                ShowOwnedWindows(handle);
                // A window manager activates what it restores; without one
                // the layer does, as a restore does on Win32.
                if (!WindowManagerRunning()) ActivateWindowRecord(handle, false);
            }
            continue;
        }
        window->state = shown;
        if (shown == ShowState::Normal) window->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        else window->style = (window->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        window->restoreToMaximized = false;
        window->placedMargins = margins;
        RECT rect = RectFromQ(inner.marginsAdded(window->ownCaption ? QMargins() : margins));
        RECT client = ComputeClientRect(window, rect);
        bool changed = old != shown || !EqualRect(&rect, &window->windowRect) ||
                       !EqualRect(&client, &window->clientRect);
        if (!changed) continue;
        SetRects(window, rect, true, old != shown);
        if ((window = FindWindowRecord(handle)) && old == ShowState::Minimized) {
            InvalidateShown(window);
            ShowOwnedWindows(handle);
        }
        if ((window = FindWindowRecord(handle)))
            if (auto* top = dynamic_cast<TopLevelWidget*>(window->outer)) top->LayOutChildren();
    }
}

namespace {

Window::FrameInputs FrameInputsOf(const Window* window)
{
    return Window::FrameInputs{int(window->outer->windowFlags()), window->outer->minimumSize(),
                               window->outer->maximumSize(), window->style, window->exStyle, window->owner};
}

}   // namespace

void AskNormalFrame(Window* window)
{
    if (IsFrameless(window) || window->outer->isVisible()) return;
    SetNativeWindowType(window);
    window->askedFrameFor = FrameInputsOf(window);
    AskFrameExtents(window->outer);
}

void TakeNormalFrame(Window* window)
{
    QMargins answer;
    if (!TakeFrameExtents(window->outer, &answer)) return;
    window->normalFrame = answer;
    window->normalFrameFor = window->askedFrameFor;
}

void LearnNormalFrame(Window* window)
{
    // The window manager's answer stands while nothing it follows changed.
    if (!window->normalFrame.isNull() && window->normalFrameFor == FrameInputsOf(window)) return;
    AskNormalFrame(window);
    TakeNormalFrame(window);
}

void NoteRaised(HWND window)
{
    if (IsTopLevel(FindWindowRecord(window))) RaiseInStacking(window);
}

}   // namespace kwt::user

using namespace kwt::user;

// ---- Showing ----

BOOL WINAPI ShowWindow(HWND handle, int command)
{
    WatchScreens();
    Window* window = FindWindowRecord(handle);
    if (!window) {
        SetLastError(1400);
        return FALSE;
    }
    BOOL wasVisible = (window->style & WS_VISIBLE) != 0;
    bool show = true;
    bool changeState = true;
    ShowState state = window->state;
    switch (command) {
    case SW_HIDE:
        show = false;
        changeState = false;
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: state = ShowState::Minimized; break;
    case SW_SHOWMAXIMIZED: state = ShowState::Maximized; break;
    case SW_SHOWNORMAL:
    case SW_SHOWNOACTIVATE:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        state = (window->state == ShowState::Minimized && window->restoreToMaximized) ? ShowState::Maximized
                                                                                      : ShowState::Normal;
        break;
    case SW_SHOW:
    case SW_SHOWNA: changeState = false; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }

    if (bool(wasVisible) != show) {
        CallProcedure(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!(window = FindWindowRecord(handle))) return wasVisible;
    }
    bool top = IsTopLevel(window);
    bool activate = top && show && ActivatesOnShow(command) && IsReallyEnabled(window);
    if (changeState && state != window->state) {
        ChangeShowState(window, state);
        if (!(window = FindWindowRecord(handle))) return wasVisible;
    }
    if (show) {
        window->style |= WS_VISIBLE;
        if (!wasVisible) {
            if (top) {
                window->outer->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
                NoteShownInactive(handle, !activate);
            }
            // A window manager shows a minimized window again when a window
            // kept above it (an owned one) is mapped: an owned window of a
            // minimized owner waits until the owner is back.
            if (!top || !OwnerMinimizedOnTheDisplay(window)) ShowNatively(window);
        }
        if (activate) ActivateWindowRecord(handle, false);
        else if (top && state == ShowState::Minimized) HandOnActivation(window);
    } else if (wasVisible) {
        window->style &= ~WS_VISIBLE;
        window->outer->hide();
        if (top) HandOnActivation(window);
        HWND focus = GetFocus();
        if (focus == handle || IsChild(handle, focus)) {
            if (top) SetFocus(nullptr);
            else SetFocus(window->parent);
        }
    }
    return wasVisible;
}

BOOL WINAPI IsIconic(HWND handle)
{
    Window* window = FindWindowRecord(handle);
    return window && window->state == ShowState::Minimized;
}

BOOL WINAPI IsZoomed(HWND handle)
{
    Window* window = FindWindowRecord(handle);
    return window && window->state == ShowState::Maximized;
}

// ---- Moving and sizing ----

BOOL WINAPI MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint)
{
    Window* window = FindWindowRecord(handle);
    if (!window) {
        SetLastError(1400);
        return FALSE;
    }
    RECT rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
    if (IsTopLevel(window) && window->state == ShowState::Minimized) {
        window->normalRect = rect;   // where restoring puts it
        return TRUE;
    }
    if (!PlaceWindow(window, rect, repaint != FALSE)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    Window* window = FindWindowRecord(handle);
    if (!window) {
        SetLastError(1400);
        return FALSE;
    }
    RECT rect = window->windowRect;
    if (!(flags & SWP_NOMOVE)) OffsetRect(&rect, x - rect.left, y - rect.top);
    if (!(flags & SWP_NOSIZE)) {
        rect.right = rect.left + std::max(0, width);
        rect.bottom = rect.top + std::max(0, height);
    }
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        if (IsTopLevel(window) && window->state == ShowState::Minimized) window->normalRect = rect;
        else if (!PlaceWindow(window, rect, !(flags & SWP_NOREDRAW))) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        if (!(window = FindWindowRecord(handle))) return TRUE;
    }
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_BOTTOM) {
            window->outer->lower();
            if (Window* parent = FindWindowRecord(window->parent)) {
                auto& siblings = parent->children;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
                siblings.push_back(handle);
            }
        } else {
            if (!IsTopLevel(window) || QGuiApplication::platformName() != QLatin1String("offscreen"))
                window->outer->raise();   // offscreen has no stacking of windows
            if (IsTopLevel(window)) RaiseInStacking(handle);
            else if (Window* parent = FindWindowRecord(window->parent)) {
                auto& siblings = parent->children;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
                siblings.insert(siblings.begin(), handle);
            }
        }
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(handle, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else if (flags & SWP_HIDEWINDOW) ShowWindow(handle, SW_HIDE);
    else if (!(flags & SWP_NOACTIVATE) && IsTopLevel(window) && IsReallyVisible(window) && IsReallyEnabled(window))
        ActivateWindowRecord(handle, false);
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND handle, LPRECT rect)
{
    Window* window = FindWindowRecord(handle);
    if (!window || !rect) {
        SetLastError(1400);
        return FALSE;
    }
    *rect = RECT{0, 0, window->clientRect.right - window->clientRect.left,
                 window->clientRect.bottom - window->clientRect.top};
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND handle, LPRECT rect)
{
    Window* window = FindWindowRecord(handle);
    if (!window || !rect) {
        SetLastError(1400);
        return FALSE;
    }
    *rect = window->windowRect;
    if (Window* parent = FindWindowRecord(window->parent)) {
        QPoint origin = ClientOrigin(parent);
        OffsetRect(rect, origin.x(), origin.y());
    }
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND handle, LPPOINT point)
{
    Window* window = FindWindowRecord(handle);
    if (!window || !point) return FALSE;
    QPoint origin = ClientOrigin(window);
    point->x -= origin.x();
    point->y -= origin.y();
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND handle, LPPOINT point)
{
    Window* window = FindWindowRecord(handle);
    if (!window || !point) return FALSE;
    QPoint origin = ClientOrigin(window);
    point->x += origin.x();
    point->y += origin.y();
    return TRUE;
}

int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    Window* source = FindWindowRecord(from);
    Window* dest = FindWindowRecord(to);
    if ((from && !source) || (to && !dest)) {
        SetLastError(1400);
        return 0;
    }
    QPoint offset = (source ? ClientOrigin(source) : QPoint()) - (dest ? ClientOrigin(dest) : QPoint());
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += offset.x();
        points[i].y += offset.y();
    }
    return MAKELONG((short)offset.x(), (short)offset.y());
}

HWND WINAPI WindowFromPoint(POINT point)
{
    ForgetStacking();
    QPoint at(point.x, point.y);
    for (int pass = 0; pass < 2; ++pass) {
        for (HWND handle : Stacking()) {
            Window* window = FindWindowRecord(handle);
            if (!window || !IsReallyVisible(window) || window->state == ShowState::Minimized) continue;
            // Windows that stay on top come first.
            if ((pass == 0) != ((window->exStyle & WS_EX_TOPMOST) != 0)) continue;
            if (!QFromRect(window->windowRect).contains(at)) continue;
            QWidget* widget = window->outer->childAt(window->outer->mapFromGlobal(at));
            HWND found = widget ? WindowFromWidget(widget) : nullptr;
            return found ? found : handle;
        }
    }
    return nullptr;
}

// ---- Placement ----

BOOL WINAPI GetWindowPlacement(HWND handle, WINDOWPLACEMENT* placement)
{
    Window* window = FindWindowRecord(handle);
    if (!window || !placement) {
        SetLastError(window ? ERROR_INVALID_PARAMETER : 1400);
        return FALSE;
    }
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = (window->state == ShowState::Minimized && window->restoreToMaximized) ? WPF_RESTORETOMAXIMIZED
                                                                                             : 0;
    switch (window->state) {
    case ShowState::Minimized: placement->showCmd = SW_SHOWMINIMIZED; break;
    case ShowState::Maximized: placement->showCmd = SW_SHOWMAXIMIZED; break;
    default: placement->showCmd = SW_SHOWNORMAL; break;
    }
    placement->ptMinPosition = window->minPosition;
    placement->ptMaxPosition = window->maxPosition;
    placement->rcNormalPosition = window->normalRect;
    if (IsTopLevel(window) && !(window->exStyle & WS_EX_TOOLWINDOW)) {
        // Workspace coordinates: relative to the work area's corner.
        RECT work = WorkArea();
        OffsetRect(&placement->rcNormalPosition, -work.left, -work.top);
    }
    return TRUE;
}

BOOL WINAPI SetWindowPlacement(HWND handle, const WINDOWPLACEMENT* placement)
{
    Window* window = FindWindowRecord(handle);
    if (!window || !placement || placement->length != sizeof(WINDOWPLACEMENT)) {
        SetLastError(window ? ERROR_INVALID_PARAMETER : 1400);
        return FALSE;
    }
    RECT normal = placement->rcNormalPosition;
    if (IsTopLevel(window) && !(window->exStyle & WS_EX_TOOLWINDOW)) {
        RECT work = WorkArea();
        OffsetRect(&normal, work.left, work.top);
    }
    window->minPosition = placement->ptMinPosition;
    window->maxPosition = placement->ptMaxPosition;
    WatchScreens();
    normal = WithinReach(window, LimitedToTrackSize(window, normal));
    RECT oldNormal = window->normalRect;
    window->normalRect = normal;
    if (window->state == ShowState::Normal) {
        if (!PlaceWindow(window, normal, true)) {
            window->normalRect = oldNormal;
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
    } else {
        ApplyGeometry(window);   // the normal rectangle is where it restores to
    }
    if (!(window = FindWindowRecord(handle))) return TRUE;
    // The show state is a ShowWindow command; SW_HIDE on a hidden window
    // records the placement and shows nothing.
    ShowWindow(handle, (int)placement->showCmd);
    if ((window = FindWindowRecord(handle)) && window->state == ShowState::Minimized)
        window->restoreToMaximized = (placement->flags & WPF_RESTORETOMAXIMIZED) != 0;
    return TRUE;
}
