// MessageBoxA: a modal box of Qt widgets, run as a window of the layer on
// the program's one message queue.
//
// The box is a popup owned by the given window's top-level window. While it
// is up, the modal loop keeps every window's posted, paint and timer messages
// flowing, the owner is disabled and the box is the active window. Its
// buttons report clicks as WM_COMMAND with their result; Escape and the close
// button answer IDCANCEL where the box has a Cancel button, IDOK where OK is
// its only button, and nothing otherwise (a Yes/No box has no close button).
//
// As on Win32, the box is as wide as its text and buttons need and as its
// caption needs to show whole in the title bar, as far as the screen allows;
// it has a fixed size, so the window manager gives it no sizing border.
#include "dialogs/message_box.h"

#include "base/ansi_text.h"
#include "user/icon.h"
#include "user/user.h"

#include <windows.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

struct BoxButton {
    int result;
    const char* text;
};

struct BoxKind {
    UINT type;
    std::vector<BoxButton> buttons;
    int escapeResult;   // what Escape and the close button answer; 0: nothing
};

const BoxKind kBoxKinds[] = {
    {MB_OK, {{IDOK, "OK"}}, IDOK},
    {MB_OKCANCEL, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}, IDCANCEL},
    {MB_ABORTRETRYIGNORE, {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}}, 0},
    {MB_YESNOCANCEL, {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}}, IDCANCEL},
    {MB_YESNO, {{IDYES, "&Yes"}, {IDNO, "&No"}}, 0},
    {MB_RETRYCANCEL, {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}}, IDCANCEL},
};

const char kBoxClass[] = "KWTMessageBox";

struct OpenBox;

// The widget of a box. Escape and the window's close button come to reject();
// the box's window procedure decides what they mean.
class BoxWidget : public QDialog {
public:
    HWND box = nullptr;
    std::vector<std::pair<QChar, QPushButton*>> letters;   // the buttons' mnemonics
    // The button that had the focus last. Qt moves the focus among the
    // buttons by itself (Tab, a click), also in the moment after the box
    // regains the activation and before the layer hears of it. The box
    // passes its own focus on to it, so that the layer focusing the box then
    // leaves the button be: a key pressed meanwhile (Space, down until it is
    // let go) stays with it.
    QPointer<QPushButton> lastFocused;

    void WatchFocusOf(QPushButton* button) { button->installEventFilter(this); }
    void Remember(QPushButton* button)
    {
        lastFocused = button;
        setFocusProxy(button);
    }
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) Remember(static_cast<QPushButton*>(object));
        return QDialog::eventFilter(object, event);
    }

    // Qt's mnemonics need Alt; in a message box, as in any Win32 dialog, the
    // letter alone presses the button.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!(event->modifiers() & ~Qt::ShiftModifier) && event->text().size() == 1) {
            QChar letter = event->text()[0].toUpper();
            for (auto& [mnemonic, button] : letters)
                if (mnemonic == letter) {
                    button->click();
                    return;
                }
        }
        QDialog::keyPressEvent(event);
    }
    void reject() override
    {
        if (box) kwt::user::SendSoon(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
};

struct OpenBox {
    HWND box = nullptr;
    const BoxKind* kind = nullptr;
    BoxWidget* widget = nullptr;
    std::vector<QPushButton*> buttons;   // in kind->buttons order
    int result = 0;
    bool done = false;
    bool watched = false;
    int spaceDown = 0;   // the button Space went down on, until it comes up
    kwt::dialogs::MessageBoxRecord info;
    kwt::dialogs::OpenMessageBox shown;
};

std::vector<OpenBox*> openBoxes;   // innermost last
std::function<void(HWND)> watcher;
kwt::dialogs::MessageBoxRecord lastBox;
int boxCount = 0;

OpenBox* FindOpenBox(HWND box)
{
    for (OpenBox* open : openBoxes)
        if (open->box == box) return open;
    return nullptr;
}

void EndBox(OpenBox* open, int result)
{
    open->result = result;
    open->done = true;
    // The loop looks at done between messages; a sent WM_COMMAND is handled
    // inside GetMessageA, so wake the loop as EndDialog does.
    PostMessageA(open->box, WM_NULL, 0, 0);
}

int FocusedOrDefaultResult(const OpenBox* open, bool orDefault)
{
    for (size_t i = 0; i < open->buttons.size(); ++i)
        if (open->buttons[i]->hasFocus()) return open->kind->buttons[i].result;
    if (orDefault)
        for (size_t i = 0; i < open->buttons.size(); ++i)
            if (open->buttons[i]->isDefault()) return open->kind->buttons[i].result;
    return 0;
}

void BoxKey(OpenBox* open, bool down, WPARAM key)
{
    if (key == VK_RETURN && down) {
        if (int result = FocusedOrDefaultResult(open, true)) EndBox(open, result);
    } else if (key == VK_ESCAPE && down) {
        if (open->kind->escapeResult) EndBox(open, open->kind->escapeResult);
    } else if (key == VK_SPACE) {
        if (down) open->spaceDown = FocusedOrDefaultResult(open, false);
        else if (open->spaceDown) EndBox(open, open->spaceDown);
    }
}

LRESULT CALLBACK MessageBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    OpenBox* open = FindOpenBox(window);
    switch (message) {
    case WM_COMMAND:
        if (open && !open->done) {
            int id = LOWORD(wParam);
            bool isButton = false;
            for (const BoxButton& button : open->kind->buttons) isButton = isButton || button.result == id;
            if (isButton) EndBox(open, id);
            else if (id == IDCANCEL && open->kind->escapeResult) EndBox(open, open->kind->escapeResult);
        }
        return 0;
    case WM_CLOSE:
        if (open && !open->done && open->kind->escapeResult) EndBox(open, open->kind->escapeResult);
        return 0;   // the box goes when MessageBoxA is done with it
    case WM_KEYDOWN:
    case WM_KEYUP:
        // Keys sent or posted to the box (GetFocus names the box, whose
        // buttons are its own widgets) do what they do on Win32's focused
        // button: Enter presses the focused button (else the default one),
        // Space pressed and let go presses the focused one, Escape is the
        // close button.
        if (open && !open->done) BoxKey(open, message == WM_KEYDOWN, wParam);
        return 0;
    case WM_SETFOCUS:
        // As a dialog keeps its focused control, the focus goes on to the
        // button that had it last, the default one at first, never to the box
        // itself: the next Tab moves from there.
        if (open) {
            QWidget* target = open->widget->lastFocused;
            for (QPushButton* button : open->buttons)
                if (!target && button->isDefault()) target = button;
            if (target) target->setFocus(Qt::ActiveWindowFocusReason);
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterBoxClass()
{
    static bool registered = false;
    if (registered) return true;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = MessageBoxProc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.lpszClassName = kBoxClass;
    registered = RegisterClassA(&windowClass) != 0;
    return registered;
}

LPCSTR StockIconFor(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
    }
}

void AddLetterShortcut(BoxWidget* widget, QPushButton* button, const char* text)
{
    const char* amp = strchr(text, '&');
    if (amp && amp[1]) widget->letters.push_back({QChar(amp[1]).toUpper(), button});
}

// The client width that shows the caption whole: its text in the desktop's
// font made bold (title bars draw their text bold, and no larger than this),
// beside the title bar's buttons (the window icon and the close button, each
// as wide as the caption is high) and a button's width of margins.
int CaptionClientWidth(const char* caption)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(kwt::base::TextFromAnsi(caption));
    const int button = GetSystemMetrics(SM_CYCAPTION);
    return text + 3 * button - 2 * GetSystemMetrics(SM_CXDLGFRAME);
}

// Fixes the box's size: wide enough for its contents and its caption, but
// with its frame no wider than the work area.
void FixBoxSize(QWidget* widget, const char* caption)
{
    const RECT work = kwt::user::WorkArea();
    const int widest = (work.right - work.left) - 2 * GetSystemMetrics(SM_CXDLGFRAME);
    const int width = std::max(1, std::min(widest, std::max(widget->sizeHint().width(), CaptionClientWidth(caption))));
    QLayout* layout = widget->layout();
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : widget->sizeHint().height();
    widget->setFixedSize(width, height);
}

BoxWidget* BuildWidget(OpenBox& open, const char* text, const char* caption, UINT type)
{
    auto* widget = new BoxWidget;
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (open.kind->escapeResult) flags |= Qt::WindowCloseButtonHint;
    if (type & MB_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    widget->setWindowFlags(flags);

    auto* layout = new QVBoxLayout(widget);
    auto* row = new QHBoxLayout;
    if (LPCSTR stock = StockIconFor(type)) {
        if (const kwt::user::IconRecord* icon = kwt::user::IconFromHandle(LoadIconA(NULL, stock))) {
            auto* picture = new QLabel;
            picture->setPixmap(QPixmap::fromImage(icon->image));
            picture->setAlignment(Qt::AlignTop);
            row->addWidget(picture);
        }
    }
    auto* label = new QLabel(kwt::base::TextFromAnsi(text));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        label->setMaximumWidth(screen->availableGeometry().width() * 5 / 8);
    row->addWidget(label, 1);
    layout->addLayout(row);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    if (defaultIndex >= open.kind->buttons.size()) defaultIndex = 0;
    for (size_t i = 0; i < open.kind->buttons.size(); ++i) {
        const BoxButton& entry = open.kind->buttons[i];
        auto* button = new QPushButton(kwt::base::TextFromAnsi(entry.text));
        button->setAutoDefault(true);
        button->setMinimumWidth(75);
        int result = entry.result;
        QObject::connect(button, &QPushButton::clicked, widget, [widget, result] {
            if (widget->box) kwt::user::SendSoon(widget->box, WM_COMMAND, MAKEWPARAM(result, BN_CLICKED), 0);
        });
        AddLetterShortcut(widget, button, entry.text);
        widget->WatchFocusOf(button);
        if (i == defaultIndex) {
            button->setDefault(true);
            widget->Remember(button);
        }
        buttons->addWidget(button);
        open.buttons.push_back(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    FixBoxSize(widget, caption);
    return widget;
}

HWND TopLevelOf(HWND window)
{
    kwt::user::Window* record = kwt::user::FindWindowRecord(window);
    while (record && record->parent) record = kwt::user::FindWindowRecord(record->parent);
    return record ? record->handle : nullptr;
}

// Centred on the owner, or on the screen's work area without one.
POINT BoxPosition(HWND owner, QSize size)
{
    RECT around = kwt::user::WorkArea();
    if (owner) GetWindowRect(owner, &around);
    POINT corner = {around.left + (around.right - around.left - size.width()) / 2,
                    around.top + (around.bottom - around.top - size.height()) / 2};
    RECT work = kwt::user::WorkArea();
    if (corner.x + size.width() > work.right) corner.x = work.right - size.width();
    if (corner.y + size.height() > work.bottom) corner.y = work.bottom - size.height();
    if (corner.x < work.left) corner.x = work.left;
    if (corner.y < work.top) corner.y = work.top;
    return corner;
}

}   // namespace

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const BoxKind* kind = nullptr;
    for (const BoxKind& candidate : kBoxKinds)
        if (candidate.type == (type & MB_TYPEMASK)) kind = &candidate;
    if (!kind) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    HWND topLevel = nullptr;
    if (owner) {
        topLevel = TopLevelOf(owner);
        if (!topLevel) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
    }
    if (!text) text = "";
    if (!caption) caption = "Error";   // Win32's caption for a box without one
    if (!RegisterBoxClass()) return 0;

    OpenBox open;
    open.kind = kind;
    open.info.owner = topLevel;
    open.info.caption = caption;
    open.info.text = text;
    open.info.type = type;
    BoxWidget* widget = BuildWidget(open, text, caption, type);
    open.widget = widget;
    QSize size = widget->size();
    POINT corner = BoxPosition(topLevel, size);
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    DWORD exStyle = WS_EX_DLGMODALFRAME | ((type & MB_TOPMOST) ? WS_EX_TOPMOST : 0);
    HWND box = kwt::user::CreateWindowAround(widget, exStyle, kBoxClass, caption, style, corner.x, corner.y,
                                             size.width(), size.height(), topLevel, 0, GetModuleHandleA(NULL), nullptr);
    if (!box) return 0;   // the widget went with the failed window
    widget->box = box;
    open.box = box;
    open.info.box = box;
    open.shown = {box, widget, {}};
    for (size_t i = 0; i < open.buttons.size(); ++i)
        open.shown.buttons.push_back({kind->buttons[i].result, kind->buttons[i].text, open.buttons[i]});
    openBoxes.push_back(&open);
    ++boxCount;

    ShowWindow(box, SW_SHOWNORMAL);
    for (size_t i = 0; i < open.buttons.size(); ++i)
        if (open.buttons[i]->isDefault()) open.buttons[i]->setFocus(Qt::OtherFocusReason);
    PostMessageA(box, WM_NULL, 0, 0);   // lets the watcher see the box once the loop turns

    bool quit = !kwt::user::RunModalLoop(box, open.done, [&open](MSG&) {
        if (open.watched) return false;
        open.watched = true;
        open.info.ownerDisabled = open.info.owner && !IsWindowEnabled(open.info.owner);
        open.info.boxActive = GetActiveWindow() == open.box;
        if (watcher) watcher(open.box);
        return false;
    });
    // WM_QUIT ends the box as its close button would; a box that cannot be
    // closed answers 0.
    if (quit && !open.done) open.result = kind->escapeResult;

    openBoxes.pop_back();
    open.info.result = open.result;
    lastBox = open.info;
    DestroyWindow(box);
    return open.result;
}

namespace kwt::dialogs {

const OpenMessageBox* FindOpenMessageBox(HWND box)
{
    OpenBox* open = FindOpenBox(box);
    return open ? &open->shown : nullptr;
}

const OpenMessageBox* InnermostMessageBox()
{
    return openBoxes.empty() ? nullptr : &openBoxes.back()->shown;
}

bool EndMessageBox(HWND box, int result)
{
    OpenBox* open = FindOpenBox(box);
    if (!open) return false;
    EndBox(open, result);
    return true;
}

void WatchMessageBoxes(std::function<void(HWND box)> watch)
{
    watcher = std::move(watch);
}

const MessageBoxRecord& LastMessageBox()
{
    return lastBox;
}

int MessageBoxesOpened()
{
    return boxCount;
}

}   // namespace kwt::dialogs
