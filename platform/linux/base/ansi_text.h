// The programs' texts are Windows-1252 bytes, as the ANSI functions of Win32
// take and give them (window texts and captions, menu items, dialog and
// control texts, message boxes, DrawTextA); Qt's are Unicode. Every text of
// the layer that crosses between the two goes through these conversions.
#pragma once

#include <QString>

#include <string>

namespace kwt::base {

// Windows-1252 to Unicode, as Win32's MultiByteToWideChar converts it: the
// bytes 0x80 to 0x9F are the code page's letters and signs (0x80 the euro
// sign, 0x92 the right single quotation mark), the five it leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same
// number, and every other byte is the character of its number. The text ends
// at its terminating zero (none for NULL), or after `count` bytes.
QString TextFromAnsi(const char* text);
QString TextFromAnsi(const char* text, qsizetype count);

// Unicode to Windows-1252: each character the code page has becomes its
// byte, every other one a question mark.
std::string AnsiFromText(const QString& text);

}   // namespace kwt::base
