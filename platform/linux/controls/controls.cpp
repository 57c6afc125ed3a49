// What the four control classes share: their registration, telling them
// apart, and copying texts into the callers' buffers.
#include "controls/controls.h"

#include "user/user.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace kwt::controls {

void RegisterControlClasses()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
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
