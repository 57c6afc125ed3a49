// What the four control classes share: their registration, telling them
// apart, and copying texts into the callers' buffers.
#include "controls/controls.h"

#include "user/user.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace kwt::controls {

namespace {

// Keys pressed on the controls' widgets, turned into the messages they are on
// Win32 before Qt's widgets act on them.
class ControlKeyboard : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || !object->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(object);
        const HWND control = user::WindowFromWidget(widget);
        const user::Window* record = user::FindWindowRecord(control);
        if (!record || ControlKindOf(control) == ControlKind::None) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The edit field of a combo box edits its text itself; only the keys
        // that choose from the list, and the dialog's, are messages.
        const auto* combo = qobject_cast<QComboBox*>(record->client);
        const bool editField = combo && combo->lineEdit() && (widget == combo || widget == combo->lineEdit());
        if (widget != record->client && !editField) return false;
        if (editField && !IsListOrDialogKey(key)) return false;
        user::PostKeyEvent(control, key);
        return true;
    }

private:
    static bool IsListOrDialogKey(const QKeyEvent* key)
    {
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_F4:
            return true;
        }
        return key->modifiers() & Qt::AltModifier;
    }
};

}   // namespace

void RegisterControlClasses()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    // The application owns the filter, so it goes when the application does.
    if (qApp) {
        auto* keyboard = new ControlKeyboard;
        keyboard->setParent(qApp);
        qApp->installEventFilter(keyboard);
    }
    RegisterStaticClass();
    RegisterButtonClass();
    RegisterScrollBarClass();
    RegisterComboBoxClass();
}

ControlKind ControlKindOf(HWND window)
{
    const user::Window* record = user::FindWindowRecord(window);
    if (!record || !record->windowClass) return ControlKind::None;
    const std::string& name = record->windowClass->name;
    auto is = [&name](const char* other) {
        return name.size() == std::strlen(other) && std::equal(name.begin(), name.end(), other, [](char a, char b) {
                   return std::tolower((unsigned char)a) == std::tolower((unsigned char)b);
               });
    };
    if (is("Static")) return ControlKind::Static;
    if (is("Button")) return ControlKind::Button;
    if (is("ScrollBar")) return ControlKind::ScrollBar;
    if (is("ComboBox")) return ControlKind::ComboBox;
    return ControlKind::None;
}

int CopyAnsiText(const std::string& text, char* buffer, int size)
{
    if (!buffer || size <= 0) return 0;
    const int count = std::min<int>(int(text.size()), size - 1);
    std::memcpy(buffer, text.data(), size_t(count));
    buffer[count] = '\0';
    return count;
}

}   // namespace kwt::controls
