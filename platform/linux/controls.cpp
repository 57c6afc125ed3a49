// What the four control classes share: their registration, telling them
// apart, and the programs' Windows-1252 texts.
#include "controls.h"

#include "window_internal.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace kwt {

namespace {

// Windows-1252 in 0x80..0x9F; the five bytes it leaves free map to
// themselves, as Win32's conversion does.
const char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

void RegisterControlClasses()
{
    static bool registered = false;
    if (registered) return;
    // Set before the registrations, so that a call arriving while they run returns at once and no
    // class is registered twice.
    registered = true;
    RegisterStaticClass();
    RegisterButtonClass();
    RegisterScrollBarClass();
    RegisterComboBoxClass();
}

// Goes by the name of the window's class, ignoring case, and not by its widget. An unknown window,
// or a record without a class, is None, so callers may pass handles they have not checked.
ControlKind ControlKindOf(HWND window)
{
    const user::Window* record = user::FindWindowRecord(window);
    if (!record || !record->windowClass) return ControlKind::None;
    const std::string& name = record->windowClass->name;
    auto is = [&name](const char* other) {
        // The lengths must match first: std::equal reads as many characters from the other name as
        // this one has, and would run past the end of a shorter one. The casts keep negative chars
        // away from tolower, which is undefined for them.
        return name.size() == std::strlen(other) &&
               std::equal(name.begin(), name.end(), other,
                          [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
    };
    if (is("Static")) return ControlKind::Static;
    if (is("Button")) return ControlKind::Button;
    if (is("ScrollBar")) return ControlKind::ScrollBar;
    if (is("ComboBox")) return ControlKind::ComboBox;
    return ControlKind::None;
}

QString TextFromAnsi(const char* text)
{
    QString out;
    if (!text) return out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        out += QChar(*p >= 0x80 && *p < 0xA0 ? kHighControls[*p - 0x80] : char16_t(*p));
    return out;
}

std::string AnsiFromText(const QString& text)
{
    std::string out;
    out.reserve(size_t(text.size()));
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // U+0080 to U+009F must not pass straight through, because those bytes stand for other
        // characters. U+0081 is found in the table and keeps its number; U+0080 is not there and
        // becomes a question mark.
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            out += char(u);
            continue;
        }
        const char16_t* found = std::find(std::begin(kHighControls), std::end(kHighControls), u);
        out += found != std::end(kHighControls) ? char(0x80 + (found - kHighControls)) : '?';
    }
    return out;
}

// The size counts the terminating zero, the result does not. "Hello" into 4 bytes copies "Hel" and
// a zero and returns 3; a size of 1 stores just the zero and returns 0. With no buffer or no room
// nothing is written.
int CopyAnsiText(const std::string& text, char* buffer, int size)
{
    if (!buffer || size <= 0) return 0;
    const int count = std::min<int>(int(text.size()), size - 1);
    std::memcpy(buffer, text.data(), size_t(count));
    buffer[count] = '\0';
    return count;
}

} // namespace kwt
