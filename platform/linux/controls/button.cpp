// The "Button" class: push buttons (BS_PUSHBUTTON, BS_DEFPUSHBUTTON), check
// boxes (BS_CHECKBOX, BS_AUTOCHECKBOX, BS_3STATE, BS_AUTO3STATE), radio
// buttons (BS_RADIOBUTTON, BS_AUTORADIOBUTTON) and group boxes. A click sends
// WM_COMMAND with BN_CLICKED to the parent; only the automatic kinds change
// their own check state, the others wait for BM_SETCHECK (CheckDlgButton).
#include "controls/controls.h"

#include "user/user.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace kwt::controls {

namespace {

// The type is a number in the low bits, not a set of flags, so it has to be masked out and
// compared whole.
DWORD ButtonType(DWORD style)
{
    return style & BS_TYPEMASK;
}

// A click the player made with the pointer notifies through the queue (Qt's
// handlers run no window procedure); BM_CLICK notifies the parent at once,
// as on Win32, once the widget's own click is over.
bool clickByMessage = false;
// Set by NotifyClicked while BM_CLICK or the space key clicks the widget, and read by
// ClickByMessage afterwards. It stays false if the widget gave no click, and then the parent hears
// nothing.
bool clickedByMessage = false;

void SendClicked(HWND window)
{
    const user::Window* record = user::FindWindowRecord(window);
    if (!record || !record->parent) return;
    SendMessageA(record->parent, WM_COMMAND, MAKEWPARAM(WORD(record->id), BN_CLICKED), LPARAM(window));
}

// Each widget's clicked signal ends here. During ClickByMessage it just leaves a mark, because the
// parent's procedure must not run inside Qt's click handling.
void NotifyClicked(HWND window)
{
    if (clickByMessage) {
        clickedByMessage = true;
        return;
    }
    const user::Window* record = user::FindWindowRecord(window);
    if (!record || !record->parent) return;
    user::SendSoon(record->parent, WM_COMMAND, MAKEWPARAM(WORD(record->id), BN_CLICKED), LPARAM(window));
}

void ClickByMessage(HWND window, QAbstractButton* button)
{
    clickByMessage = true;
    clickedByMessage = false;
    button->click();
    // Cleared before the parent is told: its handler may run for long or click another button, and
    // clicks made meanwhile must be handled on their own terms. From here on just the handle is
    // used, not the widget, which the click may have outlived.
    clickByMessage = false;
    if (clickedByMessage) SendClicked(window);
}

class PushButtonWidget : public QPushButton {
public:
    PushButtonWidget(HWND window, QWidget* parent) : QPushButton(parent)
    {
        // Qt makes push buttons in a QDialog auto-default, which would move the default look along
        // with the focus. Here it changes through setDefault alone.
        setAutoDefault(false);
        connect(this, &QPushButton::clicked, this, [window] { NotifyClicked(window); });
    }
};

class CheckBoxWidget : public QCheckBox {
public:
    CheckBoxWidget(HWND window, DWORD type, QWidget* parent) : QCheckBox(parent), type_(type)
    {
        // SetCheckState reads this back to decide whether a box may become indeterminate.
        setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        connect(this, &QCheckBox::clicked, this, [window] { NotifyClicked(window); });
    }

protected:
    // Automatic boxes go unchecked, checked, indeterminate; the others stay.
    void nextCheckState() override
    {
        // Qt calls this before it emits clicked, so the parent already finds the new state when it
        // handles BN_CLICKED. The other types match neither branch: their state stays, but the
        // click is still notified.
        if (type_ == BS_AUTOCHECKBOX) {
            setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
        } else if (type_ == BS_AUTO3STATE) {
            switch (checkState()) {
            case Qt::Unchecked: setCheckState(Qt::Checked); break;
            case Qt::Checked: setCheckState(Qt::PartiallyChecked); break;
            case Qt::PartiallyChecked: setCheckState(Qt::Unchecked); break;
            }
        }
    }

private:
    // Kept from creation; it cannot go stale, since BM_SETSTYLE changes the type of push buttons
    // only.
    DWORD type_;
};

// The automatic radio buttons of one group (from a WS_GROUP control to the
// next) are exclusive.
void UncheckGroupRadios(HWND window);

// A radio button is a tab stop while it is the checked one of its group.
void SetRadioTabStop(HWND window, bool checked)
{
    if (user::Window* record = user::FindWindowRecord(window))
        record->style = checked ? record->style | WS_TABSTOP : record->style & ~WS_TABSTOP;
}

class RadioWidget : public QRadioButton {
public:
    RadioWidget(HWND window, DWORD type, QWidget* parent) : QRadioButton(parent), window_(window), type_(type)
    {
        // Qt's own exclusivity would join all radio buttons under one parent, whatever their
        // WS_GROUP, and would refuse to uncheck the checked one, which UncheckGroupRadios has to
        // do.
        setAutoExclusive(false);
        connect(this, &QRadioButton::clicked, this, [window] { NotifyClicked(window); });
    }

protected:
    void nextCheckState() override
    {
        // A manual radio button waits for BM_SETCHECK, and one already checked has no group to
        // clear. Both still notify their click.
        if (type_ != BS_AUTORADIOBUTTON || isChecked()) return;
        setChecked(true);
        SetRadioTabStop(window_, true);
        UncheckGroupRadios(window_);
    }

private:
    HWND window_;
    DWORD type_;
};

// The frame lies among the controls it surrounds, as their sibling, so it must take neither the
// focus nor mouse events meant for what is under it.
class GroupBoxWidget : public QGroupBox {
public:
    explicit GroupBoxWidget(QWidget* parent) : QGroupBox(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
};

// Null for a group box too, as QGroupBox is not a QAbstractButton; ButtonProc tells the two apart
// by this.
QAbstractButton* ButtonOf(HWND window)
{
    const user::Window* record = user::FindWindowRecord(window);
    return record ? dynamic_cast<QAbstractButton*>(record->client) : nullptr;
}

// The order of the parent's children decides the group. With A (WS_GROUP), B, C, D (WS_GROUP) and
// C checked, the walk goes back to A, unchecks A and B, passes over C and stops at D.
void UncheckGroupRadios(HWND window)
{
    const user::Window* record = user::FindWindowRecord(window);
    const user::Window* parent = record ? user::FindWindowRecord(record->parent) : nullptr;
    if (!parent) return;
    const std::vector<HWND>& siblings = parent->children;
    auto at = std::find(siblings.begin(), siblings.end(), window);
    if (at == siblings.end()) return;
    // Back to the group's first control, then forward to the next group.
    auto first = at;
    // Without a WS_GROUP control before it, the group starts at the parent's first child.
    while (first != siblings.begin()) {
        const user::Window* sibling = user::FindWindowRecord(*first);
        if (sibling && (sibling->style & WS_GROUP)) break;
        --first;
    }
    for (auto it = first; it != siblings.end(); ++it) {
        // The first control usually carries WS_GROUP itself, so testing it would end the walk
        // before it began.
        if (it != first) {
            const user::Window* sibling = user::FindWindowRecord(*it);
            if (sibling && (sibling->style & WS_GROUP)) break;
        }
        if (*it == window) continue;
        const user::Window* sibling = user::FindWindowRecord(*it);
        // The class is checked before the type, because the same low style bits mean other things
        // in other control classes. Manual radio buttons in the group keep their state.
        if (sibling && ControlKindOf(*it) == ControlKind::Button && ButtonType(sibling->style) == BS_AUTORADIOBUTTON) {
            if (auto* radio = dynamic_cast<QRadioButton*>(sibling->client)) {
                radio->setChecked(false);
                SetRadioTabStop(*it, false);
            }
        }
    }
}

// A push button has no check state and reports BST_UNCHECKED.
UINT CheckStateOf(QAbstractButton* button)
{
    if (auto* box = dynamic_cast<QCheckBox*>(button)) {
        switch (box->checkState()) {
        case Qt::Checked: return BST_CHECKED;
        case Qt::PartiallyChecked: return BST_INDETERMINATE;
        case Qt::Unchecked: return BST_UNCHECKED;
        }
    }
    if (auto* radio = dynamic_cast<QRadioButton*>(button)) return radio->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    return BST_UNCHECKED;
}

void SetCheckState(QAbstractButton* button, UINT state)
{
    if (auto* box = dynamic_cast<QCheckBox*>(button)) {
        if (state == BST_INDETERMINATE && !box->isTristate()) return;   // two-state boxes ignore it
        box->setCheckState(state == BST_CHECKED         ? Qt::Checked
                           : state == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                        : Qt::Unchecked);
    } else if (auto* radio = dynamic_cast<QRadioButton*>(button)) {
        // Setting the state from the program emits no clicked signal, so BM_SETCHECK never
        // notifies the parent.
        radio->setChecked(state == BST_CHECKED);
    }
}

UINT DialogCode(HWND window, QAbstractButton* button)
{
    const user::Window* record = user::FindWindowRecord(window);
    // Read from the record each time, since BM_SETSTYLE and SetDefaultButtonLook change the type
    // there.
    const DWORD type = record ? ButtonType(record->style) : 0;
    if (dynamic_cast<QPushButton*>(button))
        return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    if (dynamic_cast<QRadioButton*>(button)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    return DLGC_BUTTON;
}

// Applies a text: the &-mnemonic is shown, and the dialog's keyboard handling
// (not a Qt shortcut) acts on it, as IsDialogMessage does.
void SetButtonText(QAbstractButton* button, const QString& text)
{
    button->setText(text);
    // Must follow setText, which makes a new shortcut from the mnemonic each time; every change of
    // a button's text therefore goes through here.
    button->setShortcut(QKeySequence());
}

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    QAbstractButton* button = ButtonOf(window);
    QGroupBox* group = nullptr;
    // Past this block a null button means a group box, which is why the cases below test for it.
    if (!button) {
        const user::Window* record = user::FindWindowRecord(window);
        group = record ? dynamic_cast<QGroupBox*>(record->client) : nullptr;
        if (!group) return DefWindowProcA(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_SETTEXT:
        if (button) SetButtonText(button, base::TextFromAnsi(reinterpret_cast<const char*>(lParam)));
        else group->setTitle(base::TextFromAnsi(reinterpret_cast<const char*>(lParam)));
        // Leaves the switch rather than returning, so DefWindowProcA receives the new text as
        // well.
        break;
    case BM_GETCHECK: return button ? CheckStateOf(button) : BST_UNCHECKED;
    case BM_SETCHECK:
        if (button) {
            SetCheckState(button, UINT(wParam));
            // Only this button changes; unlike a click, the message leaves the rest of the group
            // checked as it was.
            if (dynamic_cast<QRadioButton*>(button)) SetRadioTabStop(window, wParam == BST_CHECKED);
        }
        return 0;
    case BM_GETSTATE:
        // The check state fills the low bits and the others are added: a checked box with the
        // focus gives 0x0001 | 0x0008 = 0x0009.
        return button
                   ? CheckStateOf(button) | (button->isDown() ? BST_PUSHED : 0) | (button->hasFocus() ? BST_FOCUS : 0)
                   : 0;
    case BM_SETSTATE:
        if (button) button->setDown(wParam != 0);
        return 0;
    case BM_CLICK:
        if (button && button->isEnabled()) ClickByMessage(window, button);
        return 0;
    case WM_KEYDOWN:
        // Space holds the button down; letting it go clicks it, as on Win32.
        if (wParam == VK_SPACE && button && button->isEnabled()) button->setDown(true);
        return 0;
    case WM_KEYUP:
        // The key clicks only a button that is held down, so a space pressed elsewhere and let go
        // here does nothing.
        if (wParam == VK_SPACE && button && button->isDown()) {
            button->setDown(false);
            ClickByMessage(window, button);
        }
        return 0;
    case BM_SETSTYLE: {
        user::Window* record = user::FindWindowRecord(window);
        if (record && button) {
            const DWORD type = DWORD(wParam) & BS_TYPEMASK;
            const DWORD old = ButtonType(record->style);
            // Only the push button's default look can change in place.
            if ((type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) &&
                (old == BS_PUSHBUTTON || old == BS_DEFPUSHBUTTON)) {
                // The record and the widget change together, so that WM_GETDLGCODE agrees with
                // what is drawn.
                record->style = (record->style & ~BS_TYPEMASK) | type;
                if (auto* push = dynamic_cast<QPushButton*>(button)) push->setDefault(type == BS_DEFPUSHBUTTON);
            }
        }
        return 0;
    }
    // A group box answers as static text, which tells the dialog's keyboard handling that it is no
    // button.
    case WM_GETDLGCODE: return button ? DialogCode(window, button) : DLGC_STATIC;
    case WM_ERASEBKGND: return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

QWidget* MakeButton(HWND window, const CREATESTRUCTA& create, QWidget* parent)
{
    const DWORD style = DWORD(create.style);
    const QString text = base::TextFromAnsi(create.lpszName);
    QAbstractButton* button = nullptr;
    switch (ButtonType(style)) {
    case BS_GROUPBOX: {
        auto* group = new GroupBoxWidget(parent);
        group->setTitle(text);
        // Returns early because the steps at the end need a QAbstractButton, and the frame has set
        // its own focus policy.
        return group;
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: button = new CheckBoxWidget(window, ButtonType(style), parent); break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: button = new RadioWidget(window, ButtonType(style), parent); break;
    // Types without a case of their own also become push buttons.
    default: {
        auto* push = new PushButtonWidget(window, parent);
        push->setDefault(ButtonType(style) == BS_DEFPUSHBUTTON);
        button = push;
        break;
    }
    }
    SetButtonText(button, text);
    // Without WS_TABSTOP the button still takes the focus from a click, but not from Qt's Tab
    // handling.
    button->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    return button;
}

}   // namespace

// Does for a caller what BM_SETSTYLE does by message. False means the window has no push button,
// and nothing was changed.
bool SetDefaultButtonLook(HWND button, bool isDefault)
{
    user::Window* record = user::FindWindowRecord(button);
    auto* push = record ? dynamic_cast<QPushButton*>(record->client) : nullptr;
    if (!push) return false;
    // The old type is cleared first, because BS_PUSHBUTTON is zero and adding it could not take
    // the default type away.
    record->style = (record->style & ~BS_TYPEMASK) | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    push->setDefault(isDefault);
    return true;
}

void RegisterButtonClass()
{
    WNDCLASSA windowClass = {};
    windowClass.style = CS_GLOBALCLASS | CS_DBLCLKS;
    windowClass.lpfnWndProc = ButtonProc;
    windowClass.lpszClassName = "Button";
    // The procedure and the maker belong together: ButtonProc finds its widget by casting the
    // record's client to the kinds MakeButton creates.
    user::RegisterWidgetClass(windowClass, MakeButton);
}

}   // namespace kwt::controls
