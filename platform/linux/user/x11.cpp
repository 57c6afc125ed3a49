// Properties of each top-level window's native X11 window that Qt does not
// set the way the layer needs them.
//
// WM_CLASS. Its class part is the program's name ("brambles"), the same for
// every window of the program, so that a desktop groups the windows of each
// program as one application and matches them with the program's desktop
// entry (StartupWMClass). Its instance part is the window class name
// ("KWTFrame"), so that tools (xdotool search --classname) tell a program's
// windows apart. Qt sets one class for the whole application, so the layer
// replaces the property itself.
//
// The window type. Win32 gives a window minimize and maximize boxes only when
// its style asks for them; Qt's window flags ask the window manager the same
// through the Motif hints. Openbox does not let those hints take buttons
// away: it gives every dialog an iconify button, and a maximize button to
// every dialog whose size may change. The one hint it heeds is the window
// type, which takes both from a toolbar window. So under Openbox a popup or
// owned window with a caption whose style asks for neither box (dialogs,
// message boxes) is typed a toolbar; it keeps its title and close button, and
// the layer activates it itself when it is shown. Other window managers keep
// the type Qt gives (a dialog), whose boxes they already leave out.
//
// Every owned window is a Qt dialog, so that Qt makes its native window
// transient for the owner's (the window manager keeps it above its owner);
// an owned overlapped window is still a normal window with the boxes its
// style asks for, and is typed so again.
//
// The frame. The caption and frame metrics must be known before any window
// is shown, and a window manager frames a window only as it maps it; the
// extended window manager hints let a program ask for the frame of a window
// not yet mapped (_NET_REQUEST_FRAME_EXTENTS), and the window manager answers
// with the frame extents property on that window. The answer is waited for
// half a second at most, and not at all once a question has gone unanswered:
// some window managers list the request and never answer it. A frame not
// answered is learnt when the window manager frames a window (placement),
// and the frame metrics from the first framed overlapped window (metrics).
// A question is sent as soon as its window exists and its answer taken only
// when the answer is needed, so that the window manager answers while the
// program goes on: a window's as its menu bar is built, the metrics' while
// the program sets itself up.
//
// libxcb is the one Qt's platform plugin already loaded; its functions are
// looked up at run time, so the layer needs no X11 library of its own and does
// nothing on other display servers.
#include "user/window_private.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace kwt::user {

namespace {

using ChangeProperty = xcb_void_cookie_t (*)(xcb_connection_t*, uint8_t, xcb_window_t, xcb_atom_t, xcb_atom_t, uint8_t,
                                             uint32_t, const void*);
using Flush = int (*)(xcb_connection_t*);
using InternAtom = xcb_intern_atom_cookie_t (*)(xcb_connection_t*, uint8_t, uint16_t, const char*);
using InternAtomReply = xcb_intern_atom_reply_t* (*)(xcb_connection_t*, xcb_intern_atom_cookie_t,
                                                     xcb_generic_error_t**);
using GetProperty = xcb_get_property_cookie_t (*)(xcb_connection_t*, uint8_t, xcb_window_t, xcb_atom_t, xcb_atom_t,
                                                  uint32_t, uint32_t);
using GetPropertyReply = xcb_get_property_reply_t* (*)(xcb_connection_t*, xcb_get_property_cookie_t,
                                                       xcb_generic_error_t**);
using PropertyValue = void* (*)(const xcb_get_property_reply_t*);
using PropertyLength = int (*)(const xcb_get_property_reply_t*);
using GetSetup = const xcb_setup_t* (*)(xcb_connection_t*);
using RootsIterator = xcb_screen_iterator_t (*)(const xcb_setup_t*);
using SendEvent = xcb_void_cookie_t (*)(xcb_connection_t*, uint8_t, xcb_window_t, uint32_t, const char*);
using DeleteProperty = xcb_void_cookie_t (*)(xcb_connection_t*, xcb_window_t, xcb_atom_t);
using GetInputFocus = xcb_get_input_focus_cookie_t (*)(xcb_connection_t*);
using SetInputFocusChecked = xcb_void_cookie_t (*)(xcb_connection_t*, uint8_t, xcb_window_t, xcb_timestamp_t);
using RequestCheck = xcb_generic_error_t* (*)(xcb_connection_t*, xcb_void_cookie_t);
using UnmapWindow = xcb_void_cookie_t (*)(xcb_connection_t*, xcb_window_t);
using MapWindow = xcb_void_cookie_t (*)(xcb_connection_t*, xcb_window_t);
using GetInputFocusReply = xcb_get_input_focus_reply_t* (*)(xcb_connection_t*, xcb_get_input_focus_cookie_t,
                                                            xcb_generic_error_t**);

struct Xcb {
    bool tried = false;
    xcb_connection_t* connection = nullptr;
    ChangeProperty changeProperty = nullptr;
    Flush flush = nullptr;
    InternAtom internAtom = nullptr;
    InternAtomReply internAtomReply = nullptr;
    GetProperty getProperty = nullptr;
    GetPropertyReply getPropertyReply = nullptr;
    PropertyValue propertyValue = nullptr;
    PropertyLength propertyLength = nullptr;
    GetSetup getSetup = nullptr;
    RootsIterator rootsIterator = nullptr;
    SendEvent sendEvent = nullptr;
    DeleteProperty deleteProperty = nullptr;
    GetInputFocus getInputFocus = nullptr;
    GetInputFocusReply getInputFocusReply = nullptr;
    UnmapWindow unmapWindow = nullptr;
    MapWindow mapWindow = nullptr;
    SetInputFocusChecked setInputFocusChecked = nullptr;
    RequestCheck requestCheck = nullptr;
};

template <typename Function>
bool Find(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
    return function != nullptr;
}

Xcb& TheXcb()
{
    static Xcb xcb;
    if (xcb.tried) return xcb;
    xcb.tried = true;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return xcb;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return xcb;
    bool found = Find(xcb.changeProperty, "xcb_change_property") && Find(xcb.flush, "xcb_flush") &&
                 Find(xcb.internAtom, "xcb_intern_atom") && Find(xcb.internAtomReply, "xcb_intern_atom_reply") &&
                 Find(xcb.getProperty, "xcb_get_property") && Find(xcb.getPropertyReply, "xcb_get_property_reply") &&
                 Find(xcb.propertyValue, "xcb_get_property_value") &&
                 Find(xcb.propertyLength, "xcb_get_property_value_length") && Find(xcb.getSetup, "xcb_get_setup") &&
                 Find(xcb.rootsIterator, "xcb_setup_roots_iterator") && Find(xcb.sendEvent, "xcb_send_event") &&
                 Find(xcb.deleteProperty, "xcb_delete_property") && Find(xcb.getInputFocus, "xcb_get_input_focus") &&
                 Find(xcb.getInputFocusReply, "xcb_get_input_focus_reply") &&
                 Find(xcb.unmapWindow, "xcb_unmap_window") && Find(xcb.mapWindow, "xcb_map_window") &&
                 Find(xcb.setInputFocusChecked, "xcb_set_input_focus_checked") &&
                 Find(xcb.requestCheck, "xcb_request_check");
    if (found) xcb.connection = x11->connection();
    return xcb;
}

// An atom keeps its number for the whole connection, so each name is asked
// of the server once: every question to the window manager would otherwise
// wait for a round trip per name.
xcb_atom_t Atom(Xcb& xcb, const char* name)
{
    static std::map<std::string, xcb_atom_t>* known = new std::map<std::string, xcb_atom_t>;
    if (auto found = known->find(name); found != known->end()) return found->second;
    xcb_intern_atom_reply_t* reply = xcb.internAtomReply(
        xcb.connection, xcb.internAtom(xcb.connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!reply) return XCB_ATOM_NONE;
    xcb_atom_t atom = reply->atom;
    std::free(reply);
    if (atom != XCB_ATOM_NONE) (*known)[name] = atom;
    return atom;
}

// The bytes of a property of the window; empty when it has none, or when
// the window is gone (the error that comes instead of the reply is freed
// here).
std::string PropertyOf(Xcb& xcb, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb.getPropertyReply(
        xcb.connection, xcb.getProperty(xcb.connection, 0, window, property, type, 0, 256), &error);
    std::free(error);
    if (!reply) return std::string();
    std::string value;
    if (reply->type == type) {
        const int length = xcb.propertyLength(reply);   // in bytes, whatever the format
        value.assign(static_cast<const char*>(xcb.propertyValue(reply)), size_t(std::max(0, length)));
    }
    std::free(reply);
    return value;
}

xcb_window_t Root(Xcb& xcb)
{
    const xcb_setup_t* setup = xcb.getSetup(xcb.connection);
    if (!setup) return XCB_WINDOW_NONE;
    return xcb.rootsIterator(setup).data->root;
}

// The first window a property names; none when it names none.
xcb_window_t FirstWindowIn(const std::string& value)
{
    xcb_window_t window = XCB_WINDOW_NONE;
    if (value.size() >= sizeof window) std::memcpy(&window, value.data(), sizeof window);
    return window;
}

// The running window manager's check window: the one the root window names,
// if that window names itself too, as a window manager's check window does.
// A window manager that has gone leaves the root's name behind, naming a
// window that is gone or, its id given out again, another program's window.
xcb_window_t CheckWindow(Xcb& xcb, xcb_window_t root)
{
    const xcb_atom_t check = Atom(xcb, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t named = FirstWindowIn(PropertyOf(xcb, root, check, XCB_ATOM_WINDOW));
    if (named == XCB_WINDOW_NONE) return XCB_WINDOW_NONE;
    const bool namesItself = FirstWindowIn(PropertyOf(xcb, named, check, XCB_ATOM_WINDOW)) == named;
    return namesItself ? named : xcb_window_t(XCB_WINDOW_NONE);
}

// How long a frame question waits for its answer, in milliseconds.
constexpr qint64 kFrameAnswerBound = 500;

// A frame question sent and not yet taken: when it was asked, and how long
// its answer may be waited for from then.
struct FrameQuestion {
    QElapsedTimer clock;
    qint64 bound = 0;
};

std::map<xcb_window_t, FrameQuestion>& OpenFrameQuestions()
{
    static auto* open = new std::map<xcb_window_t, FrameQuestion>;
    return *open;
}

// Whether a frame question has gone unanswered in that time.
bool& FramesUnanswered()
{
    static bool unanswered = false;
    return unanswered;
}

// Whether the list of hints (the root window's _NET_SUPPORTED) holds the hint.
bool Lists(const std::string& atoms, xcb_atom_t hint)
{
    for (size_t at = 0; at + sizeof(xcb_atom_t) <= atoms.size(); at += sizeof(xcb_atom_t)) {
        xcb_atom_t atom;
        std::memcpy(&atom, atoms.data() + at, sizeof atom);
        if (atom == hint) return true;
    }
    return false;
}

// Whether the running window manager says it supports the hint.
bool Supported(Xcb& xcb, xcb_window_t root, xcb_atom_t hint)
{
    return Lists(PropertyOf(xcb, root, Atom(xcb, "_NET_SUPPORTED"), XCB_ATOM_ATOM), hint);
}

// The name of the running window manager, as its check window tells it
// (_NET_SUPPORTING_WM_CHECK on the root window); empty without one.
std::string WindowManagerName(Xcb& xcb)
{
    const xcb_window_t root = Root(xcb);
    if (root == XCB_WINDOW_NONE) return std::string();
    const xcb_window_t wm = CheckWindow(xcb, root);
    if (wm == XCB_WINDOW_NONE) return std::string();
    return PropertyOf(xcb, wm, Atom(xcb, "_NET_WM_NAME"), Atom(xcb, "UTF8_STRING"));
}

// An owned window that is neither a popup nor a tool window: the layer made
// it a Qt dialog only for its owner's sake.
bool IsOwnedOverlapped(const Window* window)
{
    return window->owner && !(window->style & WS_POPUP) && !(window->exStyle & WS_EX_TOOLWINDOW) &&
           (window->outer->windowFlags() & Qt::WindowType_Mask) == Qt::Dialog;
}

}   // namespace

void SetNativeWindowClass(Window* window)
{
    if (!IsTopLevel(window) || !window->outer->windowHandle()) return;
    Xcb& xcb = TheXcb();
    if (!xcb.connection) return;
    QByteArray value(window->windowClass->name.c_str());
    value.append('\0');
    value.append(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLocal8Bit());
    value.append('\0');
    xcb.changeProperty(xcb.connection, XCB_PROP_MODE_REPLACE, (xcb_window_t)window->outer->winId(), XCB_ATOM_WM_CLASS,
                       XCB_ATOM_STRING, 8, (uint32_t)value.size(), value.constData());
    xcb.flush(xcb.connection);
}

void SetNativeWindowType(Window* window)
{
    if (!IsTopLevel(window) || !window->outer->windowHandle()) return;
    const bool noSizeBoxes = AsksNoSizeBoxes(window);
    if (!noSizeBoxes && !IsOwnedOverlapped(window)) return;
    Xcb& xcb = TheXcb();
    if (!xcb.connection) return;
    if (noSizeBoxes && WindowManagerName(xcb) != "Openbox") return;
    const xcb_atom_t type = Atom(xcb, noSizeBoxes ? "_NET_WM_WINDOW_TYPE_TOOLBAR" : "_NET_WM_WINDOW_TYPE_NORMAL");
    xcb.changeProperty(xcb.connection, XCB_PROP_MODE_REPLACE, (xcb_window_t)window->outer->winId(),
                       Atom(xcb, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
    xcb.flush(xcb.connection);
}

bool AskFrameExtents(QWidget* widget)
{
    Xcb& xcb = TheXcb();
    if (!xcb.connection || !widget->windowHandle()) return false;
    const xcb_window_t root = Root(xcb);
    if (root == XCB_WINDOW_NONE) return false;
    const xcb_atom_t request = Atom(xcb, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t answer = Atom(xcb, "_NET_FRAME_EXTENTS");
    // The answer is waited for only a moment: a window manager may list the
    // request and never answer it (fluxbox), and no window's appearance waits
    // longer for it. Once one question has gone unanswered in that time, the
    // later ones are asked without waiting; the window's frame is then known
    // once the window manager frames the window (and the layer places it
    // again then). A window manager that has claimed the screen but not yet
    // listed the hints it supports is still starting.
    FrameQuestion question;
    question.clock.start();
    question.bound = FramesUnanswered() ? 0 : kFrameAnswerBound;
    const xcb_atom_t supportedAtom = Atom(xcb, "_NET_SUPPORTED");
    std::string supported;
    for (;;) {
        if (CheckWindow(xcb, root) == XCB_WINDOW_NONE) return false;   // no window manager
        supported = PropertyOf(xcb, root, supportedAtom, XCB_ATOM_ATOM);
        if (!supported.empty()) break;
        if (question.clock.elapsed() >= question.bound) return false;
        QThread::msleep(2);
    }
    if (!Lists(supported, request) || !Lists(supported, answer)) return false;
    const xcb_window_t window = (xcb_window_t)widget->winId();
    // An answer to an earlier question (the window's hints have changed
    // since) is no answer to this one.
    xcb.deleteProperty(xcb.connection, window, answer);
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = request;
    xcb.sendEvent(xcb.connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                  reinterpret_cast<const char*>(&event));
    xcb.flush(xcb.connection);
    OpenFrameQuestions()[window] = question;
    return true;
}

bool TakeFrameExtents(QWidget* widget, QMargins* extents)
{
    Xcb& xcb = TheXcb();
    if (!xcb.connection || !widget->windowHandle()) return false;
    const xcb_window_t window = (xcb_window_t)widget->winId();
    auto& open = OpenFrameQuestions();
    const auto asked = open.find(window);
    if (asked == open.end()) return false;
    const FrameQuestion question = asked->second;
    open.erase(asked);
    const xcb_atom_t answer = Atom(xcb, "_NET_FRAME_EXTENTS");
    // A window manager answers within a millisecond or so; the pauses
    // between looks grow from 50 microseconds to 2 milliseconds, so that a
    // quick answer is seen at once and a slow one costs few looks.
    unsigned long pause = 50;
    for (;;) {
        const std::string value = PropertyOf(xcb, window, answer, XCB_ATOM_CARDINAL);
        if (value.size() == 4 * sizeof(uint32_t)) {
            uint32_t sides[4];   // left, right, top, bottom
            std::memcpy(sides, value.data(), sizeof sides);
            *extents = QMargins((int)sides[0], (int)sides[2], (int)sides[1], (int)sides[3]);
            return true;
        }
        if (question.clock.elapsed() >= question.bound) break;
        QThread::usleep(pause);
        pause = std::min<unsigned long>(2 * pause, 2000);
    }
    FramesUnanswered() = true;
    return false;
}

}   // namespace kwt::user

namespace kwt::user {

bool WindowManagerRunning()
{
    Xcb& xcb = TheXcb();
    if (!xcb.connection) return false;
    const xcb_window_t root = Root(xcb);
    return root != XCB_WINDOW_NONE && CheckWindow(xcb, root) != XCB_WINDOW_NONE;
}

bool WindowManagerCannotMinimize()
{
    if (!WindowManagerRunning()) return false;
    Xcb& xcb = TheXcb();
    const xcb_window_t root = Root(xcb);
    // A window manager of the inter-client conventions alone lists nothing,
    // and may well minimize.
    if (PropertyOf(xcb, root, Atom(xcb, "_NET_SUPPORTED"), XCB_ATOM_ATOM).empty()) return false;
    return !Supported(xcb, root, Atom(xcb, "_NET_WM_STATE_HIDDEN"));
}

bool WindowManagerSaysIconic(const Window* window)
{
    if (!IsTopLevel(window) || !window->outer->windowHandle()) return false;
    Xcb& xcb = TheXcb();
    if (!xcb.connection) return false;
    const xcb_atom_t wmState = Atom(xcb, "WM_STATE");
    const std::string state = PropertyOf(xcb, (xcb_window_t)window->outer->winId(), wmState, wmState);
    uint32_t value = 0;
    if (state.size() >= sizeof value) std::memcpy(&value, state.data(), sizeof value);
    constexpr uint32_t kIconicState = 3;
    return value == kIconicState;
}

bool AskNativeIconic(Window* window)
{
    if (!IsTopLevel(window) || !window->outer->windowHandle()) return false;
    Xcb& xcb = TheXcb();
    if (!xcb.connection) return false;
    const xcb_window_t root = Root(xcb);
    if (root == XCB_WINDOW_NONE) return false;
    if (!WindowManagerRunning()) {
        // Nothing minimizes it: an iconic window without a window manager is
        // one that is not mapped.
        xcb.unmapWindow(xcb.connection, (xcb_window_t)window->outer->winId());
        xcb.flush(xcb.connection);
        return true;
    }
    // The request of the inter-client conventions (WM_CHANGE_STATE with
    // IconicState), sent to the root window for the window manager.
    constexpr uint32_t kIconicState = 3;
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = (xcb_window_t)window->outer->winId();
    event.type = Atom(xcb, "WM_CHANGE_STATE");
    event.data.data32[0] = kIconicState;
    xcb.sendEvent(xcb.connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                  reinterpret_cast<const char*>(&event));
    xcb.flush(xcb.connection);
    return true;
}

bool AskNativeRestore(Window* window)
{
    if (!IsTopLevel(window) || !window->outer->windowHandle() || !WindowManagerRunning()) return false;
    Xcb& xcb = TheXcb();
    if (!xcb.connection) return false;
    // The inter-client conventions' way back from iconic to normal: the
    // client maps the window, and the window manager shows it in the states
    // it kept for it.
    const xcb_window_t native = (xcb_window_t)window->outer->winId();
    xcb.mapWindow(xcb.connection, native);
    // Some window managers (mutter) bring a minimized window back on a
    // request about its states rather than on the map: it is asked to be
    // maximized, which it is already, so that nothing else changes.
    constexpr uint32_t kAdd = 1, kFromApplication = 1;
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = native;
    event.type = Atom(xcb, "_NET_WM_STATE");
    event.data.data32[0] = kAdd;
    event.data.data32[1] = Atom(xcb, "_NET_WM_STATE_MAXIMIZED_HORZ");
    event.data.data32[2] = Atom(xcb, "_NET_WM_STATE_MAXIMIZED_VERT");
    event.data.data32[3] = kFromApplication;
    xcb.sendEvent(xcb.connection, 0, Root(xcb), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                  reinterpret_cast<const char*>(&event));
    xcb.flush(xcb.connection);
    return true;
}

bool AskKeyboardMoveOrSize(Window* window, bool size)
{
    if (!IsTopLevel(window) || !window->outer->windowHandle()) return false;
    Xcb& xcb = TheXcb();
    if (!xcb.connection) return false;
    const xcb_window_t root = Root(xcb);
    const xcb_atom_t moveResize = Atom(xcb, "_NET_WM_MOVERESIZE");
    if (root == XCB_WINDOW_NONE || !Supported(xcb, root, moveResize)) return false;
    // _NET_WM_MOVERESIZE_SIZE_KEYBOARD or _MOVE_KEYBOARD from the program
    // (source 1): the window manager then sizes or moves the window with
    // the arrow keys until Enter or Escape, as Win32's own loop does.
    constexpr uint32_t kSizeKeyboard = 9, kMoveKeyboard = 10, kFromApplication = 1;
    const POINT pointer = KnownPointerPosition();
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = (xcb_window_t)window->outer->winId();
    event.type = moveResize;
    event.data.data32[0] = uint32_t(pointer.x);
    event.data.data32[1] = uint32_t(pointer.y);
    event.data.data32[2] = size ? kSizeKeyboard : kMoveKeyboard;
    event.data.data32[3] = 0;   // no button
    event.data.data32[4] = kFromApplication;
    xcb.sendEvent(xcb.connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                  reinterpret_cast<const char*>(&event));
    xcb.flush(xcb.connection);
    return true;
}

bool DisplayFocusIsOn(const Window* window)
{
    if (!IsTopLevel(window) || !window->outer->windowHandle()) return false;
    Xcb& xcb = TheXcb();
    if (!xcb.connection) return false;
    xcb_get_input_focus_reply_t* reply = xcb.getInputFocusReply(xcb.connection, xcb.getInputFocus(xcb.connection),
                                                                nullptr);
    if (!reply) return false;
    const bool on = reply->focus == (xcb_window_t)window->outer->winId();
    std::free(reply);
    return on;
}

bool GiveNativeFocusWithoutWindowManager(const Window* window)
{
    if (!IsTopLevel(window) || !window->outer->windowHandle()) return false;
    Xcb& xcb = TheXcb();
    if (!xcb.connection || WindowManagerRunning()) return false;
    // Qt asks a window manager for the activation whenever the root window
    // lists the hint, and one that has gone may have left the list behind.
    // The window may have left the screen since it was shown: the request is
    // checked, and its error taken here.
    xcb_generic_error_t* error = xcb.requestCheck(
        xcb.connection, xcb.setInputFocusChecked(xcb.connection, XCB_INPUT_FOCUS_PARENT,
                                                 (xcb_window_t)window->outer->winId(), XCB_CURRENT_TIME));
    const bool given = error == nullptr;
    std::free(error);
    return given;
}

}   // namespace kwt::user
