// Modal dialog boxes from dialog templates: DialogBoxParamA builds the dialog
// window ("#32770", whose window procedure is DefDlgProcA) and its controls
// where the template puts them, in dialog units of the template's font, sends
// WM_INITDIALOG, shows the dialog and runs the modal loop until EndDialog.
//
// The keyboard works as IsDialogMessage makes it work on Win32: Tab and
// Shift+Tab go through the tab stops, Enter presses the default push button
// (the focused push button, else the template's default, else IDOK), Escape
// sends IDCANCEL, the arrow keys move within a group of buttons, and a
// control's &-mnemonic (with Alt, or alone where the focused control takes
// no characters) clicks a button or moves the focus past a static text. The
// keys come to the dialog as the messages the controls' keys become
// (controls/controls.h), so a key posted or sent by a program does the same.
#include <windows.h>

#include "controls/controls.h"
#include "gdi/fonts.h"
#include "resources/resources.h"
#include "user/user.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace kwt::dialogs {

namespace {

constexpr char kDialogClass[] = "#32770";

// What a running dialog keeps beside its window record.
struct DialogState {
    bool ended = false;   // EndDialog was called, or the window is gone
    INT_PTR result = 0;
    int baseX = 0;          // dialog base units: pixels per 4 horizontal units
    int baseY = 0;          // and per 8 vertical units
    int defaultId = 0;      // the template's default push button, or DM_SETDEFID's
    HWND focus = nullptr;   // the control that had the focus last
    HWND disabledOwner = nullptr;   // the owner DialogBoxParamA disabled, until it is enabled again
};

std::unordered_map<HWND, DialogState*>& Dialogs()
{
    static std::unordered_map<HWND, DialogState*> dialogs;
    return dialogs;
}

DialogState* StateOf(HWND dialog)
{
    auto found = Dialogs().find(dialog);
    return found == Dialogs().end() ? nullptr : found->second;
}

void EnableOwner(DialogState& state)
{
    const HWND owner = state.disabledOwner;
    state.disabledOwner = nullptr;
    if (owner && IsWindow(owner)) EnableWindow(owner, TRUE);
}

int MulDiv(int number, int numerator, int denominator)
{
    return int(std::lround(double(number) * numerator / denominator));
}

// ---- Fonts and dialog units ----

struct DialogFont {
    QFont font;
    int baseX;
    int baseY;
};

// Win32's base units of a font: the average width of the 52 letters,
// rounded, and the character cell's height.
void MeasureBaseUnits(DialogFont& font)
{
    const QFontMetrics metrics(font.font);
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    font.baseX = std::max(1, (width / 26 + 1) / 2);
    font.baseY = std::max(1, metrics.height());
}

int LogicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? int(std::lround(screen->logicalDotsPerInchY())) : 96;
}

// The template's FONT at its point size, the face resolved by fontconfig to
// the nearest one installed (the classic dialog faces to one of their metrics,
// FamilyForFace); without a FONT, the system's dialog font.
DialogFont FontOf(const resources::DialogTemplate& dialog)
{
    DialogFont font{QApplication::font(), 0, 0};
    if ((dialog.style & DS_SETFONT) && dialog.faceName && dialog.faceName[0]) {
        font.font = QFont(gdi::FamilyForFace(base::TextFromAnsi(dialog.faceName)));
        font.font.setStyleHint(QFont::SansSerif);
        font.font.setPixelSize(std::max(1, MulDiv(dialog.pointSize, LogicalDpi(), 72)));
        if (dialog.weight) font.font.setWeight(QFont::Weight(std::clamp<int>(dialog.weight, 100, 900)));
        font.font.setItalic(dialog.italic != 0);
    }
    MeasureBaseUnits(font);
    return font;
}

QRect PixelsOf(const DialogState& state, int x, int y, int cx, int cy)
{
    return QRect(MulDiv(x, state.baseX, 4), MulDiv(y, state.baseY, 8), MulDiv(cx, state.baseX, 4),
                 MulDiv(cy, state.baseY, 8));
}

// ---- Relations ----

user::Window* RecordOf(HWND window)
{
    return user::FindWindowRecord(window);
}

bool IsUsable(HWND control)
{
    const user::Window* record = RecordOf(control);
    return record && (record->style & WS_VISIBLE) && !(record->style & WS_DISABLED);
}

bool IsStaticLike(HWND control)
{
    const user::Window* record = RecordOf(control);
    if (!record) return false;
    if (controls::ControlKindOf(control) == controls::ControlKind::Static) return true;
    return controls::ControlKindOf(control) == controls::ControlKind::Button &&
           (record->style & BS_TYPEMASK) == BS_GROUPBOX;
}

bool IsPushButton(HWND control)
{
    const user::Window* record = RecordOf(control);
    if (!record || controls::ControlKindOf(control) != controls::ControlKind::Button) return false;
    const DWORD type = record->style & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// The dialog a window belongs to, and the dialog's child it is (or lies in).
bool FindDialogOf(HWND window, HWND* dialog, HWND* control)
{
    *control = nullptr;
    for (HWND current = window; current;) {
        const user::Window* record = RecordOf(current);
        if (!record) return false;
        if (StateOf(current)) {
            *dialog = current;
            return true;
        }
        *control = current;
        current = record->parent;
    }
    return false;
}

HWND DefaultButton(HWND dialog, const DialogState& state)
{
    return state.defaultId ? GetDlgItem(dialog, state.defaultId) : nullptr;
}

// Win32 moves the default look to a push button while it has the focus.
void ShowDefaultFor(HWND dialog, HWND focus)
{
    DialogState* state = StateOf(dialog);
    const user::Window* record = RecordOf(dialog);
    if (!state || !record) return;
    const HWND chosen = IsPushButton(focus) ? focus : DefaultButton(dialog, *state);
    for (HWND child : record->children)
        if (IsPushButton(child)) controls::SetDefaultButtonLook(child, child == chosen);
}

// The control whose &-mnemonic is the character, searched from the one after
// `from` and round.
HWND FindMnemonic(HWND dialog, HWND from, QChar key)
{
    const user::Window* record = RecordOf(dialog);
    if (!record || record->children.empty()) return nullptr;
    const std::vector<HWND>& children = record->children;
    size_t start = 0;
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] == from) start = i + 1;
    for (size_t step = 0; step < children.size(); ++step) {
        const HWND child = children[(start + step) % children.size()];
        const user::Window* control = RecordOf(child);
        if (!control || !IsUsable(child)) continue;
        const controls::ControlKind kind = controls::ControlKindOf(child);
        if (kind != controls::ControlKind::Static && kind != controls::ControlKind::Button) continue;
        if (kind == controls::ControlKind::Static &&
            ((control->style & SS_NOPREFIX) || (control->style & SS_TYPEMASK) > SS_RIGHT))
            continue;
        const QString text = base::TextFromAnsi(control->text.c_str());
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != QLatin1Char('&')) continue;
            if (text[i + 1] == QLatin1Char('&')) {
                ++i;
                continue;
            }
            if (text[i + 1].toLower() == key.toLower()) return child;
            break;
        }
    }
    return nullptr;
}

// What the dialog's keyboard handling leaves to each kind of control.
UINT DialogCodeOf(HWND control)
{
    switch (controls::ControlKindOf(control)) {
    case controls::ControlKind::Static: return DLGC_STATIC;
    case controls::ControlKind::ScrollBar: return DLGC_WANTARROWS;
    case controls::ControlKind::ComboBox: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case controls::ControlKind::Button: {
        const DWORD type = RecordOf(control)->style & BS_TYPEMASK;
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        return DLGC_BUTTON;
    }
    case controls::ControlKind::None: return 0;
    }
    return 0;
}

// The command Enter gives: the focused push button, the default button, IDOK.
void PressDefault(HWND dialog, HWND focus)
{
    DialogState* state = StateOf(dialog);
    if (!state) return;
    HWND button = IsPushButton(focus) ? focus : DefaultButton(dialog, *state);
    const int id = button ? GetDlgCtrlID(button) : IDOK;
    if (!button) button = GetDlgItem(dialog, IDOK);
    if (button && !IsWindowEnabled(button)) return;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), LPARAM(button));
}

void PressCancel(HWND dialog)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDCANCEL)));
}

// Acts on a mnemonic: a button is clicked, a static text passes the focus to
// the tab stop after it.
bool PressMnemonic(HWND dialog, HWND focus, QChar key)
{
    const HWND target = FindMnemonic(dialog, focus, key);
    if (!target) return false;
    if (IsStaticLike(target)) {
        const HWND next = GetNextDlgTabItem(dialog, target, FALSE);
        if (next) SendMessageA(dialog, WM_NEXTDLGCTL, WPARAM(next), TRUE);
    } else {
        SendMessageA(target, BM_CLICK, 0, 0);
    }
    return true;
}

// An arrow key on a button moves through its group; a radio button that
// takes the focus this way is clicked too.
bool MoveInGroup(HWND dialog, HWND focus, bool previous)
{
    if (!focus) return false;
    const HWND next = GetNextDlgGroupItem(dialog, focus, previous);
    if (!next || next == focus) return true;
    SendMessageA(dialog, WM_NEXTDLGCTL, WPARAM(next), TRUE);
    if (DialogCodeOf(next) & DLGC_RADIOBUTTON) SendMessageA(next, BM_CLICK, 0, 0);
    return true;
}

// ---- The dialog's part in the keyboard ----

// The keys reach the controls as messages (controls/controls.h), and
// IsDialogMessageA takes the dialog's own out of them in the modal loop. A
// key on the dialog itself (no control has the focus) is a message to it.
class DialogKeyboard : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || !object->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(object);
        HWND dialog = nullptr, control = nullptr;
        if (!FindDialogOf(user::WindowFromWidget(widget), &dialog, &control) || control) return false;
        const user::Window* record = RecordOf(dialog);
        if (!record || (widget != record->client && widget != record->outer)) return false;
        user::PostKeyEvent(dialog, static_cast<QKeyEvent*>(event));
        return true;
    }
};
void WatchDialogKeys()
{
    static bool watching = false;
    if (watching) return;
    watching = true;
    // The application owns the filter, so it goes when the application does.
    auto* keyboard = new DialogKeyboard;
    keyboard->setParent(qApp);
    qApp->installEventFilter(keyboard);
    // The default look follows the focus, and the dialog remembers its control.
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
        HWND dialog = nullptr, control = nullptr;
        if (!now || !FindDialogOf(user::WindowFromWidget(now), &dialog, &control)) return;
        if (control) StateOf(dialog)->focus = control;
        ShowDefaultFor(dialog, control);
    });
}

// ---- The dialog window ----

class DialogWidget : public QWidget {
public:
    explicit DialogWidget(Qt::WindowFlags flags) : QWidget(nullptr, flags) { setAttribute(Qt::WA_QuitOnClose, false); }
};

Qt::WindowFlags DialogFlags(DWORD style)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if ((style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
    else flags |= Qt::FramelessWindowHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

void RegisterDialogClass()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    WNDCLASSA windowClass = {};
    windowClass.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_SAVEBITS;
    windowClass.lpfnWndProc = DefDlgProcA;
    windowClass.cbWndExtra = int(DLGWINDOWEXTRA);
    windowClass.lpszClassName = kDialogClass;
    RegisterClassA(&windowClass);
}

// Where the dialog's client area goes: at the template's place in the
// owner's client area (on the screen with DS_ABSALIGN, centred with
// DS_CENTER). FitClientArea keeps its frame on the work area.
QRect PlaceDialog(const resources::DialogTemplate& dialog, const DialogState& state, HWND owner)
{
    QRect place = PixelsOf(state, dialog.x, dialog.y, dialog.cx, dialog.cy);
    const RECT work = user::WorkArea();
    if (dialog.style & DS_CENTER) {
        place.moveTo((work.left + work.right - place.width()) / 2, (work.top + work.bottom - place.height()) / 2);
    } else if (owner && !(dialog.style & DS_ABSALIGN)) {
        POINT origin = {0, 0};
        ClientToScreen(owner, &origin);
        place.translate(origin.x, origin.y);
    }
    return place;
}

// Win32 sizes the dialog's frame around the client area the template asks
// for, and moves the whole window onto the work area (right and bottom
// first, so that a dialog larger than the work area shows its top left);
// here the display's frame is known only once the window exists.
void FitClientArea(HWND window, QRect place)
{
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    RECT client, frame;
    GetClientRect(window, &client);
    GetWindowRect(window, &frame);
    const QMargins border(origin.x - frame.left, origin.y - frame.top, frame.right - origin.x - client.right,
                          frame.bottom - origin.y - client.bottom);
    QRect outer = place.marginsAdded(border);
    const RECT work = user::WorkArea();
    if (outer.right() + 1 > work.right) outer.moveLeft(work.right - outer.width());
    if (outer.bottom() + 1 > work.bottom) outer.moveTop(work.bottom - outer.height());
    if (outer.left() < work.left) outer.moveLeft(work.left);
    if (outer.top() < work.top) outer.moveTop(work.top);
    place.moveTopLeft(outer.topLeft() + QPoint(border.left(), border.top()));
    const int dx = place.x() - origin.x, dy = place.y() - origin.y;
    const int dw = place.width() - client.right, dh = place.height() - client.bottom;
    if (dx || dy || dw || dh)
        SetWindowPos(window, nullptr, frame.left + dx, frame.top + dy, frame.right - frame.left + dw,
                     frame.bottom - frame.top + dh, SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string ControlText(const resources::ResourceId& text)
{
    if (text.name) return text.name;
    if (text.number == 0) return std::string();
    // An icon static names its icon by number. Appended: GCC 12 misreads
    // "literal" + a temporary string (-Wrestrict).
    std::string name = "#";
    name += std::to_string(text.number);
    return name;
}

// Builds the dialog and its controls; null when a control cannot be made
// (an unknown class) and the template does not say DS_NOFAILCREATE. A
// template's MENU and CLASS are not used: the programs' dialogs have neither.
HWND CreateFromTemplate(const resources::DialogTemplate& dialog, HINSTANCE instance, HWND owner, DLGPROC procedure,
                        DialogState& state)
{
    const DialogFont font = FontOf(dialog);
    state.baseX = font.baseX;
    state.baseY = font.baseY;
    const DWORD style = (dialog.style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
    const QRect place = PlaceDialog(dialog, state, owner);

    auto* widget = new DialogWidget(DialogFlags(style));
    widget->setFont(font.font);
    HWND window = user::CreateWindowAround(widget, dialog.exStyle, kDialogClass, dialog.caption, style, place.x(),
                                           place.y(), place.width(), place.height(), owner, 0, instance, nullptr);
    if (!window) return nullptr;
    widget->setWindowTitle(base::TextFromAnsi(dialog.caption));
    // A fixed size is part of what decides the window manager's frame.
    if (!(style & WS_THICKFRAME)) widget->setFixedSize(place.size());
    if (user::Window* record = user::FindWindowRecord(window)) user::LearnNormalFrame(record);
    FitClientArea(window, place);
    Dialogs()[window] = &state;
    SetWindowLongPtrA(window, DWLP_DLGPROC, LONG_PTR(procedure));

    for (int i = 0; i < dialog.controlCount; ++i) {
        const resources::DialogControl& control = dialog.controls[i];
        const QRect rect = PixelsOf(state, control.x, control.y, control.cx, control.cy);
        // DIALOG templates hold 16-bit ids, DIALOGEX templates 32-bit ones.
        const UINT id = dialog.extended ? UINT(control.id) : UINT(WORD(control.id));
        const std::string text = ControlText(control.text);
        HWND made = CreateWindowExA(control.exStyle, control.className, text.c_str(), control.style, rect.x(), rect.y(),
                                    rect.width(), rect.height(), window, HMENU(UINT_PTR(id)), instance, nullptr);
        if (!made && !(dialog.style & DS_NOFAILCREATE)) {
            DestroyWindow(window);
            return nullptr;
        }
        if (made && !state.defaultId && controls::ControlKindOf(made) == controls::ControlKind::Button &&
            (control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            state.defaultId = int(id);
    }
    return window;
}

bool IsSpecialResult(UINT message)
{
    switch (message) {
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return true;
    }
    return false;
}

// The character of a WM_CHAR, a Windows-1252 byte.
QChar CharOf(WPARAM character)
{
    const char text[2] = {char(character & 0xFF), '\0'};
    const QString converted = base::TextFromAnsi(text);
    return converted.isEmpty() ? QChar() : converted[0];
}

HWND FocusedControlOf(HWND dialog)
{
    const HWND focus = GetFocus();
    return focus && IsChild(dialog, focus) ? focus : nullptr;
}

// The nearest tab stop (or group member) from `from` in the given direction.
HWND NextControl(HWND dialog, HWND from, bool previous, bool inGroup)
{
    const user::Window* record = RecordOf(dialog);
    if (!record || record->children.empty()) return nullptr;
    const std::vector<HWND>& children = record->children;
    const int count = int(children.size());

    int at = -1;
    for (int i = 0; i < count; ++i)
        if (children[i] == from) at = i;

    if (inGroup) {
        if (at < 0) return nullptr;
        // The group: back to its WS_GROUP control, on to the next one.
        int first = at;
        while (first > 0 && !(RecordOf(children[first])->style & WS_GROUP)) --first;
        int last = at;
        while (last + 1 < count && !(RecordOf(children[last + 1])->style & WS_GROUP)) ++last;
        const int size = last - first + 1;
        for (int step = 1; step <= size; ++step) {
            const int index = first + ((at - first) + (previous ? size - step : step)) % size;
            if (IsUsable(children[index])) return children[index];
        }
        return from;
    }

    for (int step = 1; step <= count; ++step) {
        int index;
        if (at < 0) index = previous ? count - step : step - 1;
        else index = ((at + (previous ? -step : step)) % count + count) % count;
        const HWND child = children[index];
        if (IsUsable(child) && (RecordOf(child)->style & WS_TABSTOP)) return child;
    }
    return at < 0 ? nullptr : from;
}

}   // namespace

}   // namespace kwt::dialogs

using namespace kwt::dialogs;

// ---- Dialog boxes ----

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                               LPARAM initParam)
{
    const kwt::resources::DialogTemplate* dialog = kwt::resources::FindDialogTemplate(instance, templateName);
    if (!dialog) return -1;
    if (owner && !IsWindow(owner)) return 0;
    kwt::controls::RegisterControlClasses();
    RegisterDialogClass();
    WatchDialogKeys();

    // As on Win32 the owner is disabled before the dialog exists, and
    // enabled again by EndDialog (or here, for a dialog that ends otherwise).
    DialogState state;
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        state.disabledOwner = owner;
    }
    const HWND window = CreateFromTemplate(*dialog, instance, owner, dialogProc, state);
    if (!window) {
        EnableOwner(state);
        return -1;
    }

    const HWND first = NextControl(window, nullptr, false, false);
    const LRESULT focusDefault = SendMessageA(window, WM_INITDIALOG, WPARAM(first), initParam);
    if (focusDefault && IsWindow(window) && !state.ended) {
        // Returning TRUE asks for the focus on the first tab stop.
        state.focus = NextControl(window, nullptr, false, false);
        SetFocus(state.focus ? state.focus : window);
    }
    if (IsWindow(window) && !state.ended) {
        // A message taken after the end (what a sent message's EndDialog
        // left in the queue) is dropped, as Win32's dialog loop drops it.
        // The dialog shows when its queue first runs dry: what WM_INITDIALOG
        // posted, and timers already due, come to it before it shows.
        kwt::user::RunModalLoop(
            window, state.ended,
            [window, &state](MSG& message) { return state.ended || IsDialogMessageA(window, &message) != 0; },
            [window, &state, focusDefault] {
                ShowWindow(window, SW_SHOWNORMAL);
                if (focusDefault && state.focus && IsWindow(state.focus) && GetFocus() != state.focus)
                    SetFocus(state.focus);
            });
    }
    EnableOwner(state);
    const INT_PTR result = state.result;
    if (IsWindow(window)) DestroyWindow(window);
    return result;
}

namespace {

void RestoreFocus(HWND dialog, const DialogState* state)
{
    HWND target = state && state->focus && IsChild(dialog, state->focus) ? state->focus : nullptr;
    if (!target) target = NextControl(dialog, nullptr, false, false);
    if (target) SetFocus(target);
}

}   // namespace

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result)
{
    DialogState* state = StateOf(dialog);
    if (!state) return FALSE;
    state->result = result;
    state->ended = true;
    // As on Win32: the owner comes back first, the focus leaves the controls
    // for the dialog itself, and the dialog hides, so the activation goes
    // back to the owner.
    EnableOwner(*state);
    const HWND focus = GetFocus();
    if (focus && IsChild(dialog, focus)) SetFocus(dialog);
    ShowWindow(dialog, SW_HIDE);
    // The dialog's loop may be waiting in GetMessageA for the next message
    // (an EndDialog from a message the pump sent on its own, such as a
    // button's click or the display's activation): this one brings it back
    // to see the end.
    PostMessageA(dialog, WM_NULL, 0, 0);
    return TRUE;
}

LRESULT WINAPI DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
    if (procedure) {
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        const INT_PTR handled = procedure(dialog, message, wParam, lParam);
        if (IsSpecialResult(message)) return handled;
        if (handled) return IsWindow(dialog) ? GetWindowLongPtrA(dialog, DWLP_MSGRESULT) : 0;
        if (!IsWindow(dialog)) return 0;
    }

    DialogState* state = StateOf(dialog);
    switch (message) {
    case WM_CLOSE: {
        // The close box is Cancel, unless Cancel is there and disabled.
        const HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel))
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(cancel));
        return 0;
    }
    case WM_NEXTDLGCTL: {
        const HWND target = lParam ? HWND(wParam) : NextControl(dialog, FocusedControlOf(dialog), wParam != 0, false);
        if (target && IsChild(dialog, target)) {
            SetFocus(target);
            ShowDefaultFor(dialog, target);
        }
        return 0;
    }
    case WM_ACTIVATE:
        // Win32's dialog keeps its control's focus across its deactivation
        // and gives it back, straight to the control, when it is active again.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (state && FocusedControlOf(dialog)) state->focus = FocusedControlOf(dialog);
        } else if (!IsIconic(dialog)) {
            RestoreFocus(dialog, state);
        }
        return 0;
    case WM_SETFOCUS:
        // EndDialog gave the focus to the dialog itself: it stays there.
        if (!state || !state->ended) RestoreFocus(dialog, state);
        return 0;
    case DM_GETDEFID:
        if (state && state->defaultId && GetDlgItem(dialog, state->defaultId))
            return MAKELONG(state->defaultId, DC_HASDEFID);
        return 0;
    case DM_SETDEFID:
        if (state) {
            state->defaultId = int(wParam);
            ShowDefaultFor(dialog, FocusedControlOf(dialog));
        }
        return TRUE;
    case WM_ERASEBKGND: return 1;   // the dialog's widget paints its own face
    case WM_NCDESTROY:
        if (state) {
            state->ended = true;   // a dialog destroyed from outside ends its loop
            Dialogs().erase(dialog);
        }
        break;
    }
    return DefWindowProcA(dialog, message, wParam, lParam);
}

BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG message)
{
    if (!message || !StateOf(dialog)) return FALSE;
    if (message->hwnd != dialog && !IsChild(dialog, message->hwnd)) return FALSE;
    const HWND focus = message->hwnd == dialog ? nullptr : message->hwnd;
    const UINT code = UINT(SendMessageA(message->hwnd, WM_GETDLGCODE, message->wParam, LPARAM(message)));
    const bool wantsAll = code & DLGC_WANTALLKEYS;

    switch (message->message) {
    case WM_KEYDOWN:
        switch (message->wParam) {
        case VK_TAB:
            if (wantsAll || (code & DLGC_WANTTAB)) break;
            SendMessageA(dialog, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0, FALSE);
            return TRUE;
        case VK_RETURN:
            if (wantsAll) break;
            PressDefault(dialog, focus);
            return TRUE;
        case VK_ESCAPE:
            if (wantsAll) break;
            PressCancel(dialog);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (wantsAll || (code & DLGC_WANTARROWS)) break;
            MoveInGroup(dialog, focus, message->wParam == VK_LEFT || message->wParam == VK_UP);
            return TRUE;
        }
        break;
    case WM_CHAR:
        // Tab, Enter and Escape were handled as keys; a letter may be a mnemonic.
        if (message->wParam == '\t' || message->wParam == '\r' || message->wParam == 0x1B) {
            if (!wantsAll) return TRUE;
            break;
        }
        if (!wantsAll && !(code & DLGC_WANTCHARS) && PressMnemonic(dialog, focus, CharOf(message->wParam)))
            return TRUE;
        break;
    case WM_SYSCHAR:
        if (PressMnemonic(dialog, focus, CharOf(message->wParam))) return TRUE;
        break;
    }
    TranslateMessage(message);
    DispatchMessageA(message);
    return TRUE;
}

BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect)
{
    const DialogState* state = StateOf(dialog);
    if (!state || !rect) return FALSE;
    rect->left = kwt::dialogs::MulDiv(rect->left, state->baseX, 4);
    rect->right = kwt::dialogs::MulDiv(rect->right, state->baseX, 4);
    rect->top = kwt::dialogs::MulDiv(rect->top, state->baseY, 8);
    rect->bottom = kwt::dialogs::MulDiv(rect->bottom, state->baseY, 8);
    return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void)
{
    DialogFont font{QApplication::font(), 0, 0};
    MeasureBaseUnits(font);
    return MAKELONG(font.baseX, font.baseY);
}

// ---- Controls of a dialog ----

HWND WINAPI GetDlgItem(HWND dialog, int id)
{
    const kwt::user::Window* record = kwt::user::FindWindowRecord(dialog);
    if (!record) return nullptr;
    for (HWND child : record->children) {
        const kwt::user::Window* control = kwt::user::FindWindowRecord(child);
        if (control && UINT(control->id) == UINT(id)) return child;
    }
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND control)
{
    const kwt::user::Window* record = kwt::user::FindWindowRecord(control);
    return record && record->parent ? int(record->id) : 0;
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    const HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextA(control, text) : FALSE;
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size)
{
    const HWND control = GetDlgItem(dialog, id);
    if (!control) {
        if (text && size > 0) text[0] = '\0';
        return 0;
    }
    return UINT(GetWindowTextA(control, text, size));
}

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    char text[16];
    if (isSigned) std::snprintf(text, sizeof text, "%d", int(value));
    else std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}

UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    if (translated) *translated = FALSE;
    char text[32];
    if (!GetDlgItemTextA(dialog, id, text, sizeof text)) return 0;
    // Blanks first, then a number in decimal digits, read up to the first
    // character that is no digit; without a sign's limit an unsigned read
    // of "-n" wraps as strtoul's does.
    const char* start = text;
    while (*start == ' ') ++start;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(start, &end, 10);
    if (end == start || errno == ERANGE) return 0;
    if (isSigned ? (value < INT32_MIN || value > INT32_MAX) : (value < -INT64_C(0xFFFFFFFF) || value > UINT32_MAX))
        return 0;
    if (translated) *translated = TRUE;
    return UINT(value);
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageA(control, message, wParam, lParam) : 0;
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check)
{
    const HWND control = GetDlgItem(dialog, id);
    if (!control) return FALSE;
    SendMessageA(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id)
{
    const HWND control = GetDlgItem(dialog, id);
    return control ? UINT(SendMessageA(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL WINAPI CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId)
{
    bool any = false;
    for (int id = firstId; id <= lastId; ++id) {
        if (const HWND control = GetDlgItem(dialog, id)) {
            SendMessageA(control, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
            any = true;
        }
    }
    return any;
}

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    return kwt::dialogs::NextControl(dialog, control, previous, false);
}

HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    return kwt::dialogs::NextControl(dialog, control, previous, true);
}
