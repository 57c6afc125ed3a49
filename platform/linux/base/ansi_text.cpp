// Windows-1252 and Unicode.
#include "base/ansi_text.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace kwt::base {

namespace {

// Windows-1252 in 0x80..0x9F; the five bytes it leaves free map to
// themselves, as Win32's conversion does.
const char16_t kHighControls[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The parameter is unsigned so that bytes from 0x80 up compare as 128 to 255; a signed char would
// be negative and miss the table. Byte 0x80 takes entry 0 (U+20AC), 0x9F entry 31 (U+0178), while
// 0xE9 lies outside the range and stays U+00E9.
QChar CharFromAnsi(unsigned char byte)
{
    return QChar(byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char16_t(byte));
}

}   // namespace

QString TextFromAnsi(const char* text)
{
    return text ? TextFromAnsi(text, qsizetype(std::strlen(text))) : QString();
}

QString TextFromAnsi(const char* text, qsizetype count)
{
    QString out;
    if (!text || count <= 0) return out;
    out.reserve(count);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    // The count alone ends the loop, so a zero byte within it becomes U+0000 and does not cut the
    // text short.
    for (qsizetype i = 0; i < count; ++i) out.append(CharFromAnsi(bytes[i]));
    return out;
}

std::string AnsiFromText(const QString& text)
{
    std::string out;
    out.reserve(size_t(text.size()));
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            out += char(u);
            continue;
        }
        const char16_t* found = std::find(std::begin(kHighControls), std::end(kHighControls), u);
        // The place in the table gives the byte back: U+2019 is entry 18, so it becomes 0x80 + 18
        // = 0x92. A character outside the 16-bit range is two QChars and so gives two question
        // marks.
        out += found != std::end(kHighControls) ? char(0x80 + (found - kHighControls)) : '?';
    }
    return out;
}

}   // namespace kwt::base
