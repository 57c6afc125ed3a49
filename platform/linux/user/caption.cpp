// The title bar the layer draws itself.
//
// On native Wayland the title bar of a window is the client's to draw, and
// the decoration Qt 6.4 ships draws a minimize, a maximize and a close button
// on every window, whatever its flags ask for, and cuts the title short of
// the first of them. A dialog or a message box asks for neither box, so there
// the layer turns Qt's decoration off and draws the window's frame itself:
// a thin border, and a title bar with the whole title and, with a system
// menu, a close button. A press on the title bar moves the window (the
// compositor moves it); the close button closes it as a window manager's
// would. Everywhere else the window manager (or Qt) draws the frame.
#include "user/window_private.h"

#include "base/ansi_text.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace kwt::user {

namespace {

int Border()
{
    return std::max(1, GetSystemMetrics(SM_CXDLGFRAME));
}

int TitleBarHeight()
{
    return std::max(1, GetSystemMetrics(SM_CYCAPTION));
}

QFont TitleFont()
{
    // Title bars draw their text bold.
    QFont font = QGuiApplication::font();
    font.setBold(true);
    return font;
}

// Whether the window is the one pressed on the close button, until release.
HWND& PressedClose()
{
    static HWND pressed = nullptr;
    return pressed;
}

}   // namespace

bool AsksNoSizeBoxes(const Window* window)
{
    const DWORD style = window->style;
    if ((!window->owner && !(style & WS_POPUP)) || (style & WS_CAPTION) != WS_CAPTION) return false;
    return !(style & WS_SYSMENU) || !(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
}

bool DrawsOwnCaption(const Window* window)
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && AsksNoSizeBoxes(window);
}

QMargins OwnCaptionMargins()
{
    const int border = Border();
    return QMargins(border, border + TitleBarHeight(), border, border);
}

CaptionLayout LayOutCaption(const Window* window)
{
    CaptionLayout layout;
    if (!window->ownCaption) return layout;
    const QSize size = window->outer->size();
    const int border = Border(), height = TitleBarHeight();
    layout.bar = QRect(border, border, std::max(0, size.width() - 2 * border), height);
    if (window->style & WS_SYSMENU) {
        // A square button at the right end, a little inside the bar.
        const int inset = std::max(1, height / 8);
        layout.close = QRect(layout.bar.right() + 1 - height + inset, layout.bar.top() + inset, height - 2 * inset,
                             height - 2 * inset);
    }
    const int right = layout.close.isNull() ? layout.bar.right() : layout.close.left() - 1;
    layout.title = QRect(layout.bar.left() + height / 4, layout.bar.top(),
                         std::max(0, right - layout.bar.left() - height / 4), height);
    layout.text = base::TextFromAnsi(window->text.c_str());
    layout.textWidth = QFontMetrics(TitleFont(), window->outer).horizontalAdvance(layout.text);
    return layout;
}

void PaintOwnCaption(QWidget* outer, const Window* window)
{
    const CaptionLayout layout = LayOutCaption(window);
    if (layout.bar.isNull()) return;
    const bool active = GetActiveWindow() == window->handle;
    const QPalette palette = outer->palette();
    QPainter painter(outer);
    const QRect all = outer->rect();
    painter.fillRect(all, palette.color(QPalette::Window));
    painter.setPen(palette.color(QPalette::Dark));
    painter.drawRect(all.adjusted(0, 0, -1, -1));
    const QColor bar = active ? palette.color(QPalette::Highlight) : palette.color(QPalette::Mid);
    const QColor text = active ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Window);
    painter.fillRect(layout.bar, bar);
    painter.setPen(text);
    painter.setFont(TitleFont());
    // The title in the middle of the room beside the button; a title wider
    // than that room starts at its left end.
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine |
                      (layout.textWidth <= layout.title.width() ? Qt::AlignHCenter : Qt::AlignLeft);
    painter.drawText(layout.title, flags, layout.text);
    if (!layout.close.isNull()) {
        painter.fillRect(layout.close, palette.color(QPalette::Button));
        painter.setPen(palette.color(QPalette::Dark));
        painter.drawRect(layout.close.adjusted(0, 0, -1, -1));
        QPen cross(palette.color(QPalette::ButtonText), std::max(1, layout.close.height() / 8));
        painter.setPen(cross);
        const QRect mark = layout.close.adjusted(layout.close.width() / 4, layout.close.height() / 4,
                                                 -layout.close.width() / 4, -layout.close.height() / 4);
        painter.drawLine(mark.topLeft(), mark.bottomRight());
        painter.drawLine(mark.bottomLeft(), mark.topRight());
    }
}

bool PressOnOwnCaption(QWidget* outer, Window* window, const QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return false;
    const CaptionLayout layout = LayOutCaption(window);
    const QPoint at = event->position().toPoint();
    if (!layout.close.isNull() && layout.close.contains(at)) {
        PressedClose() = window->handle;
        return true;
    }
    if (!layout.bar.contains(at)) return false;
    if (QWindow* native = outer->windowHandle()) native->startSystemMove();
    return true;
}

bool ReleaseOnOwnCaption(QWidget* outer, Window* window, const QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || PressedClose() != window->handle) return false;
    PressedClose() = nullptr;
    // Closed as the window manager's button closes it: the layer hears the
    // close and asks the window's procedure.
    if (LayOutCaption(window).close.contains(event->position().toPoint())) outer->close();
    return true;
}

}   // namespace kwt::user
