// The programs' Windows-1252 texts and Qt's Unicode ones (base/ansi_text.h).
#include "base/ansi_text.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>

namespace {

// The layer's one conversion of the programs' Windows-1252 texts, byte by
// byte as Win32 converts them, and back.
TEST(AnsiText, BytesBecomeTheirWindows1252Characters)
{
    struct Case {
        unsigned char byte;
        char16_t character;
    };
    const Case kCases[] = {
        {0x41, u'A'},      {0x26, u'&'},      {0x7F, 0x007F},   // ASCII stays
        {0x80, 0x20AC},    {0x92, 0x2019},    {0x93, 0x201C},    {0x94, 0x201D},   // euro, quotation marks
        {0x85, 0x2026},    {0x96, 0x2013},    {0x99, 0x2122},    {0x9F, 0x0178},
        {0x81, 0x0081},    {0x8D, 0x008D},    {0x8F, 0x008F},    {0x90, 0x0090},    {0x9D, 0x009D},   // undefined
        {0xA0, 0x00A0},    {0xA9, 0x00A9},    {0xE9, 0x00E9},    {0xFF, 0x00FF},   // Latin-1's upper half
    };
    for (const Case& c : kCases) {
        const char text[2] = {char(c.byte), '\0'};
        const QString converted = kwt::base::TextFromAnsi(text);
        ASSERT_EQ(converted.size(), 1) << int(c.byte);
        EXPECT_EQ(converted[0].unicode(), c.character) << std::hex << int(c.byte);
        EXPECT_EQ(kwt::base::AnsiFromText(converted), std::string(text)) << std::hex << int(c.byte);
    }
    EXPECT_EQ(kwt::base::TextFromAnsi("Caf\xE9 \x80" "5 \x92" "a\x92"), QString::fromUtf8("Café €5 ’a’"));
    EXPECT_EQ(kwt::base::TextFromAnsi("ab\0cd", 5), QStringView(u"ab\0cd", 5).toString());   // a count takes zeros along
    EXPECT_EQ(kwt::base::TextFromAnsi(nullptr), QString());
    EXPECT_EQ(kwt::base::AnsiFromText(QString::fromUtf8("Ā€→")), "?\x80?");   // what the code page lacks
}

}   // namespace
