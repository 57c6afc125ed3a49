// The "Static" class: texts (SS_LEFT, SS_CENTER, SS_RIGHT and their single
// line forms, with &-mnemonics unless SS_NOPREFIX), black, gray and white
// rectangles and frames, etched lines and frames, and icons (SS_ICON, the
// icon named by the text or set with STM_SETICON).
#include "controls/controls.h"

#include "gdi/gdi.h"

#include "user/icon.h"
#include "user/user.h"

#include <QPainter>
#include <QStyle>
#include <QWidget>

#include <cmath>

namespace kwt::controls {

namespace {

class StaticWidget : public QWidget {
public:
    StaticWidget(DWORD style, QWidget* parent) : QWidget(parent), style_(style)
    {
        setFocusPolicy(Qt::NoFocus);
        // A frame drawn around other controls must not take their clicks:
        // Win32 statics let the pointer through unless they notify.
        if (!(style & SS_NOTIFY)) setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    DWORD kind() const { return style_ & SS_TYPEMASK; }
    void setText(const QString& text)
    {
        text_ = text;
        update();
    }
    HICON icon() const { return icon_; }
    void setIcon(HICON icon)
    {
        icon_ = icon;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect box = rect();
        switch (kind()) {
        case SS_BLACKRECT: painter.fillRect(box, frameColour(SS_BLACKRECT)); break;
        case SS_GRAYRECT: painter.fillRect(box, frameColour(SS_GRAYRECT)); break;
        case SS_WHITERECT: painter.fillRect(box, frameColour(SS_WHITERECT)); break;
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME: deviceFrame(painter, box, QMargins(), frameColour(kind())); break;
        case SS_ETCHEDHORZ: etch(painter, QRect(0, 0, width(), 2)); break;
        case SS_ETCHEDVERT: etch(painter, QRect(0, 0, 2, height())); break;
        case SS_ETCHEDFRAME: etch(painter, box); break;
        case SS_ICON:
            if (const user::IconRecord* icon = user::IconFromHandle(icon_)) {
                // The icon's large design drawn for the screen's scale, when it has one.
                QImage image = user::IconPicture(*icon, icon->image.width(), gdi::ScaleFromRatio(devicePixelRatioF()));
                if (image.isNull()) image = icon->image;
                const QSize size = icon->image.size();
                QPoint at(0, 0);
                if (style_ & SS_CENTERIMAGE) at = QPoint((width() - size.width()) / 2, (height() - size.height()) / 2);
                painter.drawImage(QRect(at, size), image);
            }
            break;
        case SS_LEFT:
        case SS_CENTER:
        case SS_RIGHT:
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP: paintText(painter); break;
        default: break;   // owner-drawn and picture kinds draw nothing of their own
        }
    }

private:
    // Win32 draws the frames in the window frame colour (black), the desktop
    // colour and the window colour (white).
    QColor frameColour(DWORD kind) const
    {
        switch (kind) {
        case SS_BLACKRECT:
        case SS_BLACKFRAME: return palette().color(QPalette::WindowText);
        case SS_GRAYRECT:
        case SS_GRAYFRAME: return palette().color(QPalette::Dark);
        default: return palette().color(QPalette::Base);
        }
    }

    void etch(QPainter& painter, const QRect& box)
    {
        deviceFrame(painter, box, QMargins(0, 0, 1, 1), palette().color(QPalette::Dark));
        deviceFrame(painter, box, QMargins(1, 1, 0, 0), palette().color(QPalette::Light));
    }

    // A frame of lines one logical pixel wide inside `box`, its sides moved
    // in by `inset` lines, drawn on whole device pixels: at a fractional
    // scale a logical pixel straddles device pixels, and a pen drawn there
    // is rounded away at the widget's own edges. The lines are as wide as
    // the software GDI's thin lines at the scale, and lie along the widget's
    // device edges.
    void deviceFrame(QPainter& painter, const QRect& box, const QMargins& inset, const QColor& colour)
    {
        const QTransform toDevice = painter.deviceTransform();
        const QRectF device = toDevice.mapRect(QRectF(box));
        const int line = gdi::LineWidth(gdi::ScaleFromRatio(devicePixelRatioF()));
        const int left = int(std::ceil(device.left() - 1e-6)) + inset.left() * line;
        const int top = int(std::ceil(device.top() - 1e-6)) + inset.top() * line;
        const int right = int(std::floor(device.right() + 1e-6)) - inset.right() * line;
        const int bottom = int(std::floor(device.bottom() + 1e-6)) - inset.bottom() * line;
        if (right - left < line || bottom - top < line) return;
        const QTransform toLogical = toDevice.inverted();
        const auto fill = [&](int l, int t, int r, int b) {
            painter.fillRect(toLogical.mapRect(QRectF(l, t, r - l, b - t)), colour);
        };
        fill(left, top, right, top + line);
        fill(left, bottom - line, right, bottom);
        fill(left, top, left + line, bottom);
        fill(right - line, top, right, bottom);
    }

    void paintText(QPainter& painter)
    {
        int flags = Qt::AlignTop;
        switch (kind()) {
        case SS_CENTER: flags = Qt::AlignHCenter; break;
        case SS_RIGHT: flags = Qt::AlignRight; break;
        default: flags = Qt::AlignLeft; break;
        }
        if (kind() == SS_LEFT || kind() == SS_CENTER || kind() == SS_RIGHT) flags |= Qt::TextWordWrap;
        flags |= (style_ & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
        if (!(style_ & SS_NOPREFIX)) flags |= Qt::TextShowMnemonic;
        painter.setClipRect(rect());
        style()->drawItemText(&painter, rect(), flags, palette(), isEnabled(), text_, QPalette::WindowText);
    }

    DWORD style_;
    QString text_;
    HICON icon_ = nullptr;
};

StaticWidget* StaticOf(HWND window)
{
    const user::Window* record = user::FindWindowRecord(window);
    return record ? dynamic_cast<StaticWidget*>(record->client) : nullptr;
}

// An icon static takes the size of its icon unless it centres it.
void SetStaticIcon(HWND window, StaticWidget* widget, HICON icon)
{
    widget->setIcon(icon);
    const user::IconRecord* record = user::IconFromHandle(icon);
    const user::Window* windowRecord = user::FindWindowRecord(window);
    if (record && windowRecord && !(windowRecord->style & SS_CENTERIMAGE))
        SetWindowPos(window, nullptr, 0, 0, record->image.width(), record->image.height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    StaticWidget* widget = StaticOf(window);
    if (!widget) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        if (widget->kind() == SS_ICON) {
            // The text names the icon resource ("#1004" or a name), as Win32 reads it.
            const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            if (create->lpszName && create->lpszName[0])
                SetStaticIcon(window, widget, LoadIconA(create->hInstance, create->lpszName));
        }
        return 0;
    case WM_SETTEXT:
        if (widget->kind() != SS_ICON) widget->setText(base::TextFromAnsi(reinterpret_cast<const char*>(lParam)));
        break;
    case STM_SETICON: {
        HICON old = widget->icon();
        SetStaticIcon(window, widget, reinterpret_cast<HICON>(wParam));
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON: return reinterpret_cast<LRESULT>(widget->icon());
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_ERASEBKGND: return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}   // namespace

void RegisterStaticClass()
{
    WNDCLASSA windowClass = {};
    windowClass.style = CS_GLOBALCLASS | CS_DBLCLKS;
    windowClass.lpfnWndProc = StaticProc;
    windowClass.lpszClassName = "Static";
    user::RegisterWidgetClass(windowClass, [](HWND, const CREATESTRUCTA& create, QWidget* parent) -> QWidget* {
        auto* widget = new StaticWidget(DWORD(create.style), parent);
        if ((DWORD(create.style) & SS_TYPEMASK) != SS_ICON) widget->setText(base::TextFromAnsi(create.lpszName));
        return widget;
    });
}

}   // namespace kwt::controls
