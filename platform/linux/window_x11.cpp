// The X11 class of each window's native window is its window class name
// ("KWTFrame"), so that window managers and tools (xdotool search --class)
// tell the program's windows apart; the instance part is the program's name.
// Qt sets one class for the whole application, so the layer replaces the
// property itself. libxcb is the one Qt's platform plugin already loaded; its
// functions are looked up at run time, so the layer needs no X11 library of
// its own and does nothing on other display servers.
#include "window_core.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWindow>

#include <dlfcn.h>
#include <xcb/xcb.h>

namespace kwt::user {

namespace {

using ChangeProperty = xcb_void_cookie_t (*)(xcb_connection_t*, uint8_t, xcb_window_t, xcb_atom_t, xcb_atom_t,
                                             uint8_t, uint32_t, const void*);
using Flush = int (*)(xcb_connection_t*);

struct Xcb {
    bool tried = false;
    xcb_connection_t* connection = nullptr;
    ChangeProperty changeProperty = nullptr;
    Flush flush = nullptr;
};

Xcb& TheXcb()
{
    static Xcb xcb;
    if (xcb.tried) return xcb;
    xcb.tried = true;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return xcb;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return xcb;
    xcb.changeProperty = (ChangeProperty)dlsym(RTLD_DEFAULT, "xcb_change_property");
    xcb.flush = (Flush)dlsym(RTLD_DEFAULT, "xcb_flush");
    if (xcb.changeProperty && xcb.flush) xcb.connection = x11->connection();
    return xcb;
}

}   // namespace

void SetNativeWindowClass(Window* window)
{
    if (!IsTopLevel(window) || !window->outer->windowHandle()) return;
    Xcb& xcb = TheXcb();
    if (!xcb.connection) return;
    QByteArray value = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLocal8Bit();
    value.append('\0');
    value.append(window->windowClass->name.c_str());
    value.append('\0');
    xcb.changeProperty(xcb.connection, XCB_PROP_MODE_REPLACE, (xcb_window_t)window->outer->winId(), XCB_ATOM_WM_CLASS,
                       XCB_ATOM_STRING, 8, (uint32_t)value.size(), value.constData());
    xcb.flush(xcb.connection);
}

}   // namespace kwt::user
