// System metrics from the desktop: the screens' sizes, the menu bar's and the
// caption's real heights, the pointer's double-click limits, the style's
// scroll bar and icon sizes. The sizes of the menu bar, the caption and the
// frame are measured once and keep their values for the whole run.
#include "user/window_private.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>
#include <QWindow>

#include <memory>

namespace kwt::user {

namespace {

// The height of a one-line menu bar in the desktop's style and font.
int MenuHeight()
{
    static int height = 0;
    if (!height) {
        KeepMenuBarsInWindows();
        QMenuBar probe;
        probe.setNativeMenuBar(false);
        probe.addMenu(QStringLiteral("&Game"));
        height = probe.sizeHint().height();
    }
    return height;
}

QRect PrimaryScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

QRect VirtualScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

int StyleMetric(QStyle::PixelMetric metric)
{
    return QApplication::style() ? QApplication::style()->pixelMetric(metric) : 0;
}

// The frame around an overlapped window, decided at the first question and
// kept, as Win32 keeps its metrics: a program lays out its table while its
// first window is being created, before anything is mapped, and must see
// then what it sees later. It is the frame the window manager says it puts
// around a window with an overlapped window's decorations, asked with a
// window that is never shown. Where it cannot be asked (no window manager,
// another display) it is the frame the platform reports for such a window,
// as far as it reports one; where the window manager did not answer in time
// (or never answers), the style's sizes until the window manager first
// frames an overlapped window, and that frame from then on.
struct FrameMetrics {
    int caption = 0;   // the title bar, below the top border
    int border = 0;    // the side border
    bool fromWindowManager = false;
};

FrameMetrics MetricsOf(const QMargins& margins)
{
    // The top border is as thick as the side ones; the bottom one may carry a
    // sizing handle.
    FrameMetrics metrics;
    int caption = margins.top() - margins.left();
    metrics.caption = caption > 0 ? caption : StyleMetric(QStyle::PM_TitleBarHeight);
    metrics.border = margins.left() > 0 ? margins.left() : StyleMetric(QStyle::PM_DefaultFrameWidth);
    return metrics;
}

// A hidden window with an overlapped window's decorations, whose frame the
// window manager is asked for.
std::unique_ptr<QWidget> FrameProbe()
{
    auto probe = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                                        Qt::WindowMinMaxButtonsHint);
    probe->setAttribute(Qt::WA_QuitOnClose, false);
    probe->resize(200, 100);
    probe->winId();
    return probe;
}

// The probe asked early (AskFrameMetrics), and whether its question went out.
struct EarlyProbe {
    std::unique_ptr<QWidget> window;
    bool asked = false;
};

EarlyProbe& TheEarlyProbe()
{
    static EarlyProbe* probe = new EarlyProbe;
    return *probe;
}

bool metricsDecided = false;

FrameMetrics MeasureFrame()
{
    QMargins margins;
    bool answered = false;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        EarlyProbe early = std::move(TheEarlyProbe());
        std::unique_ptr<QWidget> probe = std::move(early.window);
        bool asked = early.asked;
        if (!probe) {
            probe = FrameProbe();
            asked = AskFrameExtents(probe.get());
        }
        answered = asked && TakeFrameExtents(probe.get(), &margins);
        if (!answered && probe->windowHandle()) margins = probe->windowHandle()->frameMargins();
    }
    FrameMetrics metrics = MetricsOf(margins);
    metrics.fromWindowManager = answered || !WindowManagerRunning();
    metricsDecided = true;
    return metrics;
}

// The frame of a normal overlapped window of the program that the window
// manager has framed; null when there is none.
QMargins FramedOverlappedWindow()
{
    for (HWND handle : AllWindows()) {
        const Window* window = FindWindowRecord(handle);
        if (!window || !IsTopLevel(window) || window->state != ShowState::Normal || window->destroying) continue;
        if ((window->style & WS_OVERLAPPEDWINDOW) != WS_OVERLAPPEDWINDOW || !window->outer->isVisible()) continue;
        if (QWindow* native = window->outer->windowHandle(); native && !native->frameMargins().isNull())
            return native->frameMargins();
    }
    return QMargins();
}

FrameMetrics& TheFrameMetrics()
{
    static FrameMetrics metrics = MeasureFrame();
    if (!metrics.fromWindowManager) {
        // Not told when asked: the first frame the window manager puts
        // around an overlapped window tells them.
        const QMargins frame = FramedOverlappedWindow();
        if (!frame.isNull()) {
            metrics = MetricsOf(frame);
            metrics.fromWindowManager = true;
        }
    }
    return metrics;
}

}   // namespace

void AskFrameMetrics()
{
    EarlyProbe& early = TheEarlyProbe();
    if (metricsDecided || early.window || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    early.window = FrameProbe();
    early.asked = AskFrameExtents(early.window.get());
}

namespace {

int CaptionHeight()
{
    return TheFrameMetrics().caption;
}

int FrameWidth()
{
    return TheFrameMetrics().border;
}

}   // namespace

}   // namespace kwt::user

using namespace kwt::user;

int WINAPI GetSystemMetrics(int index)
{
    int doubleClick = 2 * QGuiApplication::styleHints()->mouseDoubleClickDistance();
    RECT work = WorkArea();
    switch (index) {
    case SM_CXSCREEN: return PrimaryScreen().width();
    case SM_CYSCREEN: return PrimaryScreen().height();
    case SM_XVIRTUALSCREEN: return VirtualScreen().x();
    case SM_YVIRTUALSCREEN: return VirtualScreen().y();
    case SM_CXVIRTUALSCREEN: return VirtualScreen().width();
    case SM_CYVIRTUALSCREEN: return VirtualScreen().height();
    case SM_CMONITORS: return (int)QGuiApplication::screens().size();
    case SM_CXFULLSCREEN: return work.right - work.left;
    case SM_CYFULLSCREEN: return work.bottom - work.top - CaptionHeight();
    case SM_CXMAXIMIZED: return work.right - work.left;
    case SM_CYMAXIMIZED: return work.bottom - work.top;
    // The largest window one can size with its border: the virtual screen
    // with that border around it, as Win32 answers.
    case SM_CXMAXTRACK: return VirtualScreen().width() + 2 * FrameWidth();
    case SM_CYMAXTRACK: return VirtualScreen().height() + 2 * FrameWidth();
    case SM_CYMENU: return MenuHeight();
    case SM_CYCAPTION: return CaptionHeight();
    case SM_CYSMCAPTION: return CaptionHeight();
    case SM_CXSIZE:
    case SM_CYSIZE: return CaptionHeight();
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
    case SM_CXFRAME:
    case SM_CYFRAME: return FrameWidth();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return StyleMetric(QStyle::PM_ScrollBarExtent);
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return StyleMetric(QStyle::PM_SmallIconSize);
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 75;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return StyleMetric(QStyle::PM_IndicatorWidth);
    case SM_CXMIN: return 112;
    case SM_CYMIN: return CaptionHeight() + 2 * FrameWidth();
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return CaptionHeight() + 2 * FrameWidth();
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 28;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return doubleClick;
    case SM_MOUSEPRESENT: return 1;
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_SWAPBUTTON: return 0;
    default: return 0;   // as Win32 answers an index it does not know
    }
}
