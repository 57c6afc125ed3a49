// The scroll bar control's widget (scrollbar.h).
#include <windows.h>

#include "controls/scrollbar.h"

#include "controls/controls.h"
#include "user/user.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStyleOptionSlider>

#include <algorithm>

namespace kwt::controls {

namespace {

// Win32's scroll bar waits this long before a held press repeats, then
// repeats at the second rate.
constexpr int kFirstRepeatMs = 200;
// Each tick restarts the timer with this value, so a press held for 400 ms reports at about 0,
// 200, 250, 300, 350 and 400 ms.
constexpr int kRepeatMs = 50;

}   // namespace

// notify is called without a test for an empty function, so the caller must pass a callable one.
ScrollBarWidget::ScrollBarWidget(Qt::Orientation orientation, Notify notify, QWidget* parent)
    : QWidget(parent), orientation_(orientation), notify_(std::move(notify))
{
    // Makes Qt repaint the bar when the pointer enters or leaves, which the hover highlight set in
    // initStyleOption depends on.
    setAttribute(Qt::WA_Hover);
}

void ScrollBarWidget::setRange(int minimum, int maximum)
{
    minimum_ = minimum;
    // A maximum below the minimum collapses the range, so 10 to 3 becomes 10 to 10. The clamp on
    // the next line needs its bounds in order; otherwise its behaviour is undefined.
    maximum_ = std::max(minimum, maximum);
    // Position 50 in a new range of 0 to 20 becomes 20. The owner isn't notified of the change.
    position_ = std::clamp(position_, minimum_, maximum_);
    update();
}

// During a drag only the stored position changes: the thumb is drawn at trackPosition_ until the
// release, so an owner answering SB_THUMBTRACK doesn't disturb it.
void ScrollBarWidget::setPosition(int position)
{
    position_ = std::clamp(position, minimum_, maximum_);
    update();
}

QSize ScrollBarWidget::sizeHint() const
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return orientation_ == Qt::Horizontal ? QSize(extent * 4, extent) : QSize(extent, extent * 4);
}

void ScrollBarWidget::initStyleOption(QStyleOptionSlider* option) const
{
    option->initFrom(this);
    option->subControls = QStyle::SC_All;
    option->orientation = orientation_;
    option->minimum = minimum_;
    option->maximum = maximum_;
    option->sliderPosition = isTracking() ? trackPosition_ : position_;
    option->sliderValue = option->sliderPosition;
    option->singleStep = 1;
    option->pageStep = 0;   // a control without a page: the thumb keeps its smallest size
    option->upsideDown = false;
    if (orientation_ == Qt::Horizontal) option->state |= QStyle::State_Horizontal;
    // The pressed part looks sunken only while the pointer is on it. With the pointer elsewhere on
    // the bar, the part under it is highlighted instead, even though the button is still held.
    if (pressed_ != QStyle::SC_None && pointerOnPressed_) {
        option->activeSubControls = pressed_;
        option->state |= QStyle::State_Sunken;
    } else if (underMouse()) {
        option->activeSubControls = hitTest(mapFromGlobal(QCursor::pos()));
    }
}

QStyle::SubControl ScrollBarWidget::hitTest(const QPoint& point) const
{
    // Filled in here and not by initStyleOption, which itself calls hitTest for the hovered part
    // and would recurse. The range, position, page step and orientation must stay the same in
    // both, or clicks land on other parts than those drawn.
    QStyleOptionSlider option;
    option.initFrom(this);
    option.subControls = QStyle::SC_All;
    option.orientation = orientation_;
    option.minimum = minimum_;
    option.maximum = maximum_;
    option.sliderPosition = isTracking() ? trackPosition_ : position_;
    option.sliderValue = option.sliderPosition;
    option.pageStep = 0;
    if (orientation_ == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    return style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, point, this);
}

// The position whose thumb would start where the pointer, less the grab
// offset, is.
int ScrollBarWidget::positionAt(const QPoint& point) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this);
    const QRect thumb = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    const bool horizontal = orientation_ == Qt::Horizontal;
    // With a groove 116 wide starting at x = 16, a thumb 16 wide and a grab offset of 8, a pointer
    // at x = 74 gives along = 50 of a span of 100, which in a range of 0 to 50 is position 25.
    // Pointers beyond either end give the minimum or maximum, and a span of 0 gives the minimum.
    const int along = (horizontal ? point.x() - groove.x() : point.y() - groove.y()) - grabOffset_;
    const int span = horizontal ? groove.width() - thumb.width() : groove.height() - thumb.height();
    return QStyle::sliderValueFromPosition(minimum_, maximum_, along, std::max(span, 0));
}

// The horizontal names serve vertical bars too, since Win32 gives SB_LINELEFT and SB_LINEUP,
// SB_PAGELEFT and SB_PAGEUP and so on the same values. The thumb reports nothing here; its codes
// come from the move and release handlers.
void ScrollBarWidget::report(QStyle::SubControl control)
{
    switch (control) {
    case QStyle::SC_ScrollBarSubLine: notify_(SB_LINELEFT, 0); break;
    case QStyle::SC_ScrollBarAddLine: notify_(SB_LINERIGHT, 0); break;
    case QStyle::SC_ScrollBarSubPage: notify_(SB_PAGELEFT, 0); break;
    case QStyle::SC_ScrollBarAddPage: notify_(SB_PAGERIGHT, 0); break;
    case QStyle::SC_ScrollBarFirst: notify_(SB_TOP, 0); break;
    case QStyle::SC_ScrollBarLast: notify_(SB_BOTTOM, 0); break;
    default: break;
    }
}

void ScrollBarWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
    if (hasFocus()) {
        // Win32 marks the focused bar on its thumb.
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.state |= QStyle::State_KeyboardFocusChange;   // shown however the focus came
        focus.rect = style()
                         ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this)
                         .adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void ScrollBarWidget::mousePressEvent(QMouseEvent* event)
{
    // A bar with an empty range, as a new one has, takes no press. Ignoring the event lets Qt
    // offer it to the parent widget.
    if (event->button() != Qt::LeftButton || pressed_ != QStyle::SC_None || maximum_ <= minimum_) {
        event->ignore();
        return;
    }
    pointer_ = event->position().toPoint();
    pressed_ = hitTest(pointer_);
    pointerOnPressed_ = true;
    if (pressed_ == QStyle::SC_ScrollBarSlider) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect thumb = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
        grabOffset_ = orientation_ == Qt::Horizontal ? pointer_.x() - thumb.x() : pointer_.y() - thumb.y();
        trackPosition_ = position_;
        update();
        return;
    }
    if (pressed_ == QStyle::SC_None || pressed_ == QStyle::SC_ScrollBarGroove) {
        // Forgetting the press here means the later move and release do nothing, so no
        // SB_ENDSCROLL is sent for a press that reported no code.
        pressed_ = QStyle::SC_None;
        return;
    }
    // The first report goes out at the press itself; the timer adds only the repeats.
    report(pressed_);
    // A jump to either end has nothing further to repeat, so these two parts report once.
    if (pressed_ != QStyle::SC_ScrollBarFirst && pressed_ != QStyle::SC_ScrollBarLast)
        repeat_.start(kFirstRepeatMs, this);
    update();
}

void ScrollBarWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (pressed_ == QStyle::SC_None) return;
    pointer_ = event->position().toPoint();
    if (isTracking()) {
        const int position = positionAt(pointer_);
        // Several pixels can map to one position: over a span of 100 pixels and a range of 0 to
        // 10, about ten pixels make one step. Only a changed position is reported.
        if (position != trackPosition_) {
            trackPosition_ = position;
            update();
            notify_(SB_THUMBTRACK, position);
        }
        return;
    }
    const bool on = hitTest(pointer_) == pressed_;
    if (on != pointerOnPressed_) {
        pointerOnPressed_ = on;
        update();
    }
}

void ScrollBarWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || pressed_ == QStyle::SC_None) return;
    // Read before endPress, which clears pressed_ and with it isTracking().
    const bool tracked = isTracking();
    const int position = trackPosition_;
    // Ending the press before notifying leaves the bar idle when the owner hears of it. The thumb
    // is drawn at position_ again, so after a drag from 10 to 40 it returns to 10 unless the owner
    // has set the new position.
    endPress();
    if (tracked) notify_(SB_THUMBPOSITION, position);
    notify_(SB_ENDSCROLL, 0);
}

// Clears the press without telling the owner; the release handler sends the closing codes itself.
void ScrollBarWidget::endPress()
{
    repeat_.stop();
    pressed_ = QStyle::SC_None;
    pointerOnPressed_ = false;
    update();
}

void ScrollBarWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != repeat_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // Replaces the longer first delay with the repeat rate. The timer runs on while the pointer is
    // off the pressed part, so reports resume when it comes back.
    repeat_.start(kRepeatMs, this);
    // A held arrow waits while the pointer is off it; a held trough stops
    // repeating once the thumb has come under the pointer.
    const QStyle::SubControl under = hitTest(pointer_);
    // The thumb can move under a resting pointer without any mouse event, so the test is made
    // afresh on each tick from the last known point. If a page step carries the thumb past the
    // pointer, the trough on its other side is hit, which also differs from pressed_, so the bar
    // doesn't page back and forth.
    pointerOnPressed_ = under == pressed_;
    if (pointerOnPressed_) report(pressed_);
    update();
}

void ScrollBarWidget::changeEvent(QEvent* event)
{
    // Qt gives a disabled widget no mouse events, so the release would never arrive and the timer
    // would go on reporting.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && pressed_ != QStyle::SC_None) endPress();
    QWidget::changeEvent(event);
}

// ---- The "ScrollBar" class and the scroll functions ----

namespace {

// Null when the window has no record or its client isn't a scroll bar widget; ScrollBarProc then
// leaves the message to DefWindowProcA.
ScrollBarWidget* ScrollBarOf(HWND window)
{
    const user::Window* record = user::FindWindowRecord(window);
    return record ? dynamic_cast<ScrollBarWidget*>(record->client) : nullptr;
}

LRESULT CALLBACK ScrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ScrollBarWidget* bar = ScrollBarOf(window);
    if (!bar) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case SBM_SETPOS: {
        const int old = bar->position();
        // Going through the signed INT_PTR brings negative positions back intact: -5 widened to a
        // WPARAM comes out as -5.
        bar->setPosition(int(INT_PTR(wParam)));
        return old;
    }
    case SBM_GETPOS: return bar->position();
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        const int old = bar->position();
        // Both range messages act alike, because setRange always asks for a repaint. The result is
        // the position from before any clamping to the new range.
        bar->setRange(int(INT_PTR(wParam)), int(lParam));
        return old;
    }
    case SBM_GETRANGE:
        // Either pointer may be null, and that bound is then skipped.
        if (wParam) *reinterpret_cast<LPINT>(wParam) = bar->minimum();
        if (lParam) *reinterpret_cast<LPINT>(lParam) = bar->maximum();
        return 0;
    case WM_KEYDOWN: {
        // The keyboard's scroll codes go to the parent at once; the bar
        // moves when the parent moves it, as on Win32.
        int code = -1;
        // The code starts at -1 because SB_LINEUP is 0, a valid code; other keys leave it negative
        // and send nothing. Both pairs of arrow keys work whatever the bar's orientation.
        switch (wParam) {
        case VK_LEFT:
        case VK_UP: code = SB_LINEUP; break;
        case VK_RIGHT:
        case VK_DOWN: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        }
        const user::Window* record = user::FindWindowRecord(window);
        if (code >= 0 && record && record->parent)
            SendMessageA(record->parent, (record->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL, WPARAM(code),
                         LPARAM(window));
        return 0;
    }
    // Asks the dialog's keyboard handling to leave the arrow keys to the bar instead of moving the
    // focus with them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_ERASEBKGND: return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

QWidget* MakeScrollBar(HWND window, const CREATESTRUCTA& create, QWidget* parent)
{
    const bool vertical = DWORD(create.style) & SBS_VERT;
    auto notify = [window, vertical](int code, int position) {
        // The record is looked up at each notification, not kept, so a report for a window that no
        // longer has a record or a parent is dropped.
        const user::Window* record = user::FindWindowRecord(window);
        if (!record || !record->parent) return;
        // The position travels in the high word of wParam, as Win32 packs it, so only 16 bits
        // arrive: 70000 would reach the parent as 4464.
        user::SendSoon(record->parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(WORD(code), WORD(position)),
                       LPARAM(window));
    };
    auto* bar = new ScrollBarWidget(vertical ? Qt::Vertical : Qt::Horizontal, notify, parent);
    // Without WS_TABSTOP the bar takes focus neither by Tab nor by a click.
    bar->setFocusPolicy((DWORD(create.style) & WS_TABSTOP) ? Qt::StrongFocus : Qt::NoFocus);
    return bar;
}

// Only scroll bar controls have scroll bars here: windows of other classes
// are never made with WS_HSCROLL or WS_VSCROLL bars of their own.
bool IsBarControl(HWND window, int bar)
{
    return bar == SB_CTL && ControlKindOf(window) == ControlKind::ScrollBar;
}

}   // namespace

void RegisterScrollBarClass()
{
    WNDCLASSA windowClass = {};
    windowClass.style = CS_GLOBALCLASS | CS_DBLCLKS;
    windowClass.lpfnWndProc = ScrollBarProc;
    // ControlKindOf recognises the control by this name, so the two must agree, apart from case.
    windowClass.lpszClassName = "ScrollBar";
    user::RegisterWidgetClass(windowClass, MakeScrollBar);
}

}   // namespace kwt::controls

int WINAPI SetScrollPos(HWND window, int bar, int position, BOOL redraw)
{
    if (!kwt::controls::IsBarControl(window, bar)) return 0;
    // Sent as a message so that a procedure subclassing the control sees it too. The result is the
    // previous position, so 0 can mean either that or a window that isn't a scroll bar.
    return int(SendMessageA(window, SBM_SETPOS, WPARAM(position), redraw));
}

// During a drag this is still the position last set; the dragged thumb's place is reported with
// SB_THUMBTRACK.
int WINAPI GetScrollPos(HWND window, int bar)
{
    if (!kwt::controls::IsBarControl(window, bar)) return 0;
    return int(SendMessageA(window, SBM_GETPOS, 0, 0));
}

BOOL WINAPI SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw)
{
    if (!kwt::controls::IsBarControl(window, bar)) return FALSE;
    SendMessageA(window, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, WPARAM(minimum), LPARAM(maximum));
    return TRUE;
}

BOOL WINAPI GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum)
{
    if (!minimum || !maximum) return FALSE;
    *minimum = *maximum = 0;
    // Both outputs are already 0 here, so a caller that ignores the FALSE reads an empty range and
    // not uninitialised values.
    if (!kwt::controls::IsBarControl(window, bar)) return FALSE;
    SendMessageA(window, SBM_GETRANGE, WPARAM(minimum), LPARAM(maximum));
    return TRUE;
}
