// The "ComboBox" class: a drop-down list (CBS_DROPDOWNLIST), or a list with
// an edit field (CBS_DROPDOWN and CBS_SIMPLE, both shown as a drop-down).
// The CB_ messages work as on Win32: adding strings selects nothing, CBS_SORT
// keeps them in order, CB_SETCURSEL with -1 or a bad index clears the
// selection and answers CB_ERR, and only the player's choices notify the
// parent (CBN_SELCHANGE; CBN_DROPDOWN and CBN_CLOSEUP around the list,
// CBN_SETFOCUS and CBN_KILLFOCUS, CBN_EDITCHANGE for typing).
#include "controls/controls.h"

#include "user/user.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>
#include <cstring>

namespace kwt::controls {

namespace {

void Notify(HWND window, int code)
{
    const user::Window* record = user::FindWindowRecord(window);
    if (!record || !record->parent) return;
    user::SendSoon(record->parent, WM_COMMAND, MAKEWPARAM(WORD(record->id), WORD(code)), LPARAM(window));
}

class ComboWidget : public QComboBox {
public:
    ComboWidget(HWND window, DWORD style, QWidget* parent) : QComboBox(parent), window_(window), style_(style)
    {
        const DWORD type = style & 0x3;
        setEditable(type == CBS_DROPDOWN || type == CBS_SIMPLE);
        setInsertPolicy(QComboBox::NoInsert);
        setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
        connect(this, qOverload<int>(&QComboBox::activated), this, [this] { Notify(window_, CBN_SELCHANGE); });
        if (QLineEdit* edit = lineEdit()) {
            connect(edit, &QLineEdit::textEdited, this, [this] { Notify(window_, CBN_EDITCHANGE); });
        }
    }

    bool sorted() const { return style_ & CBS_SORT; }

    // Inserts without selecting: Qt makes the first item of an empty list
    // current, Win32 does not.
    int insert(int index, const QString& text)
    {
        const int current = currentIndex();
        insertItem(index, text);
        setItemData(index, qlonglong(0), Qt::UserRole);
        if (current < 0 && currentIndex() >= 0) select(-1);
        return index;
    }

    void select(int index)
    {
        setCurrentIndex(index);
        if (index < 0 && lineEdit()) lineEdit()->clear();
    }

    QString shownText() const
    {
        if (lineEdit()) return lineEdit()->text();
        return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
    }

    void showPopup() override
    {
        Notify(window_, CBN_DROPDOWN);
        QComboBox::showPopup();
    }

    void hidePopup() override
    {
        // Only a list that was down closes up (Qt hides it on the way out too).
        const bool dropped = view()->isVisible();
        QComboBox::hidePopup();
        if (dropped) Notify(window_, CBN_CLOSEUP);
    }

protected:
    // Win32 shows the focus of a drop-down list as its text selected, in a
    // dotted focus rectangle, however the focus came (the style shows
    // nothing for a focus the dialog's own Tab handling moved).
    void paintEvent(QPaintEvent* event) override
    {
        if (lineEdit() || !hasFocus()) {
            QComboBox::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        painter.fillRect(field, palette().brush(QPalette::Highlight));
        option.palette.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
        option.palette.setColor(QPalette::Text, palette().color(QPalette::HighlightedText));
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.rect = field;
        focus.backgroundColor = palette().color(QPalette::Highlight);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QComboBox::focusInEvent(event);
        if (event->reason() != Qt::PopupFocusReason) Notify(window_, CBN_SETFOCUS);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QComboBox::focusOutEvent(event);
        if (event->reason() != Qt::PopupFocusReason) Notify(window_, CBN_KILLFOCUS);
    }

private:
    HWND window_;
    DWORD style_;
};

ComboWidget* ComboOf(HWND window)
{
    const user::Window* record = user::FindWindowRecord(window);
    return record ? dynamic_cast<ComboWidget*>(record->client) : nullptr;
}

// The first item from `start` + 1 on, going round, whose text starts with (or
// is) `text`, ignoring case.
int FindItem(const ComboWidget* combo, WPARAM start, const char* text, bool exact)
{
    const int count = combo->count();
    if (count == 0 || !text) return CB_ERR;
    const QString wanted = base::TextFromAnsi(text);
    int from = int(INT_PTR(start));
    if (from < -1 || from >= count) from = -1;
    for (int step = 1; step <= count; ++step) {
        const int index = (from + step) % count;
        const QString item = combo->itemText(index);
        if (exact ? item.compare(wanted, Qt::CaseInsensitive) == 0 : item.startsWith(wanted, Qt::CaseInsensitive))
            return index;
    }
    return CB_ERR;
}

int SortedPlace(const ComboWidget* combo, const QString& text)
{
    int index = 0;
    while (index < combo->count() && combo->itemText(index).compare(text, Qt::CaseInsensitive) <= 0) ++index;
    return index;
}

// A notification the combo box's own window procedure makes: sent at once.
void SendNotify(HWND window, int code)
{
    const user::Window* record = user::FindWindowRecord(window);
    if (!record || !record->parent) return;
    SendMessageA(record->parent, WM_COMMAND, MAKEWPARAM(WORD(record->id), WORD(code)), LPARAM(window));
}

// The keys of Win32's combo box: the arrows and the page keys choose in the
// list (Home, End, Left and Right too where no edit field takes them), F4 and
// Alt with an arrow drop the list or close it. A choosing key notifies even
// where the choice stays.
LRESULT ComboKey(HWND window, ComboWidget* combo, DWORD style, UINT message, WPARAM key, LPARAM lParam)
{
    const DWORD type = style & 0x3;
    const bool list = type == CBS_DROPDOWNLIST;
    if ((message == WM_KEYDOWN && key == VK_F4) || (message == WM_SYSKEYDOWN && (key == VK_UP || key == VK_DOWN))) {
        if (type == CBS_SIMPLE) return 0;
        if (combo->view()->isVisible()) combo->hidePopup();
        else combo->showPopup();
        return 0;
    }
    if (message != WM_KEYDOWN) return DefWindowProcA(window, message, key, lParam);
    const int count = combo->count();
    const int current = combo->currentIndex();
    const int page = std::max(1, combo->maxVisibleItems() - 1);
    int next;
    switch (key) {
    case VK_UP: next = current - 1; break;
    case VK_DOWN: next = current + 1; break;
    case VK_PRIOR: next = current - page; break;
    case VK_NEXT: next = current < 0 ? page - 1 : current + page; break;
    case VK_LEFT: if (!list) return 0; next = current - 1; break;
    case VK_RIGHT: if (!list) return 0; next = current + 1; break;
    case VK_HOME: if (!list) return 0; next = 0; break;
    case VK_END: if (!list) return 0; next = count - 1; break;
    default: return 0;
    }
    if (count == 0) return 0;
    combo->select(std::clamp(next, 0, count - 1));
    if (type != CBS_SIMPLE) SendNotify(window, CBN_SELENDOK);
    SendNotify(window, CBN_SELCHANGE);
    return 0;
}

// A letter in a drop-down list chooses the next item that starts with it.
void ComboCharacter(HWND window, ComboWidget* combo, WPARAM character)
{
    if (combo->lineEdit() || character < 0x20) return;
    const char text[2] = {char(character), '\0'};
    const int found = FindItem(combo, WPARAM(combo->currentIndex()), text, false);
    if (found == CB_ERR) return;
    combo->select(found);
    SendNotify(window, CBN_SELENDOK);
    SendNotify(window, CBN_SELCHANGE);
}

bool ValidIndex(const ComboWidget* combo, WPARAM index)
{
    return INT_PTR(index) >= 0 && INT_PTR(index) < combo->count();
}

LRESULT CALLBACK ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ComboWidget* combo = ComboOf(window);
    if (!combo) return DefWindowProcA(window, message, wParam, lParam);
    const char* text = reinterpret_cast<const char*>(lParam);
    const int index = int(INT_PTR(wParam));

    switch (message) {
    case WM_CREATE: {
        // The template's height is the dropped list's; the closed box is as
        // high as its font needs, as on Win32.
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        const int closed = combo->sizeHint().height();
        const int item = std::max(1, combo->fontMetrics().height() + 2);
        combo->setMaxVisibleItems(std::max(1, (create->cy - closed) / item));
        // A combo box made as a window of its own keeps the size it was made with.
        if (create->style & WS_CHILD)
            SetWindowPos(window, nullptr, 0, 0, create->cx, closed, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case CB_ADDSTRING: {
        const QString item = base::TextFromAnsi(text);
        return combo->insert(combo->sorted() ? SortedPlace(combo, item) : combo->count(), item);
    }
    case CB_INSERTSTRING:
        if (index == -1) return combo->insert(combo->count(), base::TextFromAnsi(text));
        if (index < 0 || index > combo->count()) return CB_ERR;
        return combo->insert(index, base::TextFromAnsi(text));
    case CB_DELETESTRING:
        if (!ValidIndex(combo, wParam)) return CB_ERR;
        combo->removeItem(index);
        return combo->count();
    case CB_RESETCONTENT:
        combo->clear();
        combo->select(-1);
        return CB_OKAY;
    case CB_GETCOUNT: return combo->count();
    case CB_GETCURSEL: return combo->currentIndex() >= 0 ? combo->currentIndex() : CB_ERR;
    case CB_SETCURSEL:
        if (!ValidIndex(combo, wParam)) {
            combo->select(-1);
            return CB_ERR;
        }
        combo->select(index);
        return index;
    case CB_GETLBTEXTLEN:
        return ValidIndex(combo, wParam) ? LRESULT(base::AnsiFromText(combo->itemText(index)).size()) : CB_ERR;
    case CB_GETLBTEXT: {
        // Win32 gives no size: the buffer holds CB_GETLBTEXTLEN + 1 bytes.
        if (!ValidIndex(combo, wParam) || !lParam) return CB_ERR;
        const std::string item = base::AnsiFromText(combo->itemText(index));
        std::memcpy(reinterpret_cast<char*>(lParam), item.c_str(), item.size() + 1);
        return LRESULT(item.size());
    }
    case CB_FINDSTRING: return FindItem(combo, wParam, text, false);
    case CB_FINDSTRINGEXACT: return FindItem(combo, wParam, text, true);
    case CB_SELECTSTRING: {
        const int found = FindItem(combo, wParam, text, false);
        if (found != CB_ERR) combo->select(found);
        return found;
    }
    case CB_GETITEMDATA:
        return ValidIndex(combo, wParam) ? LRESULT(combo->itemData(index, Qt::UserRole).toLongLong()) : CB_ERR;
    case CB_SETITEMDATA:
        if (!ValidIndex(combo, wParam)) return CB_ERR;
        combo->setItemData(index, qlonglong(lParam), Qt::UserRole);
        return TRUE;
    case CB_SHOWDROPDOWN:
        if (wParam) combo->showPopup();
        else combo->hidePopup();
        return TRUE;
    case CB_GETDROPPEDSTATE: return combo->view()->isVisible();
    case WM_SETTEXT:
        if (QLineEdit* edit = combo->lineEdit()) {
            edit->setText(base::TextFromAnsi(text));
            return TRUE;
        } else {
            const int found = FindItem(combo, WPARAM(-1), text, true);
            if (found == CB_ERR) return CB_ERR;
            combo->select(found);
            return TRUE;
        }
    case WM_GETTEXT:
        return CopyAnsiText(base::AnsiFromText(combo->shownText()), reinterpret_cast<char*>(lParam), index);
    case WM_GETTEXTLENGTH: return LRESULT(base::AnsiFromText(combo->shownText()).size());
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        const user::Window* record = user::FindWindowRecord(window);
        return ComboKey(window, combo, record ? record->style : 0, message, wParam, lParam);
    }
    case WM_CHAR:
        ComboCharacter(window, combo, wParam);
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_ERASEBKGND: return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}   // namespace

void RegisterComboBoxClass()
{
    WNDCLASSA windowClass = {};
    windowClass.style = CS_GLOBALCLASS | CS_DBLCLKS;
    windowClass.lpfnWndProc = ComboBoxProc;
    windowClass.lpszClassName = "ComboBox";
    user::RegisterWidgetClass(windowClass, [](HWND window, const CREATESTRUCTA& create, QWidget* parent) -> QWidget* {
        return new ComboWidget(window, DWORD(create.style), parent);
    });
}

}   // namespace kwt::controls
