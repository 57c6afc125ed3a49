// Profile files: writes and reads of sections and keys, lookups ignoring
// case and blanks, quotes, lists of sections and keys, short buffers,
// numbers, removals, the file's text afterwards, and the error codes of bad
// arguments. Files are named ".\name" (the current directory on both
// systems); a bare name is where the two part (see departures.txt).
#include "probe.h"

#include <stdio.h>

#include <string>

using probe::Say;
using probe::YesNo;

namespace {

// Most lines come from one helper call in WinMain that exercises a profile function and prints the
// outcome under a label of its own. The order is part of the test: later reads depend on what
// earlier writes and removals left in the files. Read and Int query, WriteValue changes, and
// ShowFile prints the raw text, after a Flush where the profile functions wrote it. The first two
// lines expect probe.ini not to exist yet, so a run has to start in a directory without it.
const char kFile[] = ".\\probe.ini";

// The file's bytes as lines, a carriage return shown as \r.
void ShowFile(const char* label, const char* name)
{
    // Binary mode keeps the C runtime from folding \r\n into \n, which would hide the carriage
    // returns from the output.
    FILE* file = fopen(name, "rb");
    if (!file) {
        Say(label, "no file");
        return;
    }
    char key[64];
    int number = 0;
    std::string line;
    // The character is held in an int so that EOF stays distinct from a byte of 0xFF.
    for (int c; (c = fgetc(file)) != EOF;) {
        if (c == '\n') {
            snprintf(key, sizeof key, "%s line %d", label, ++number);
            Say(key, "%s\\n", line.c_str());
            line.clear();
        } else if (c == '\r') {
            line += "\\r";
        } else {
            line += (char)c;
        }
    }
    // Text after the last line feed is printed without the \n mark. A file of "a\r\nb" gives
    // "a\r\n" and "b" and counts 2 lines; a file that ends in a line feed gets no extra empty
    // line.
    if (!line.empty()) {
        snprintf(key, sizeof key, "%s line %d", label, ++number);
        Say(key, "%s", line.c_str());
    }
    fclose(file);
    snprintf(key, sizeof key, "%s lines", label);
    Say(key, "%d", number);
}

// Replaces the whole file with exactly these bytes, past the profile functions. Binary mode
// matters here too: text mode would turn each \r\n into \r\r\n. When the file can't be opened
// nothing is printed, and the reads that follow show it.
void Write(const char* name, const char* text)
{
    FILE* file = fopen(name, "wb");
    if (!file) return;
    fputs(text, file);
    fclose(file);
}

// A list of names separated by NULs and ended by two, as one line.
const char* List(const char* buffer, DWORD length)
{
    // The text is static, so a result holds only until the next call; use one List per Say.
    static char text[512];
    DWORD i = 0;
    // NULs print as '|', which makes separators and terminators visible: the five bytes "a", NUL,
    // "b", NUL, NUL come out as a|b||.
    for (; i < length && i < sizeof text - 1; ++i) text[i] = buffer[i] ? buffer[i] : '|';
    text[i] = 0;
    return text;
}

// A read; with showError, the last error after it too (the lines where the
// error is what the line is about).
void Read(const char* key, const char* section, const char* name, const char* fallback, DWORD size = 64,
          const char* file = kFile, bool showError = false)
{
    // The profile function is told size, not the size of this array, so callers must stay at or
    // below 256.
    char buffer[256];
    // The fill shows up as '~' wherever the call reports a byte that it did not write, a missing
    // terminator for instance.
    memset(buffer, '~', sizeof buffer);
    // A call that leaves the last error alone prints this marker, 57005 in decimal.
    SetLastError(0xDEAD);
    const DWORD length = GetPrivateProfileStringA(section, name, fallback, buffer, size, file);
    const DWORD error = GetLastError();
    // Shows the returned length and one byte more, the terminator, but never past size: length 4
    // in 5 bytes shows 5, and size 0 shows nothing.
    const DWORD shown = size ? (length + 1 <= size ? length + 1 : size) : 0;
    if (showError)
        Say(key, "%lu \"%s\" error=%lu", (unsigned long)length, List(buffer, shown), (unsigned long)error);
    else
        Say(key, "%lu \"%s\"", (unsigned long)length, List(buffer, shown));
}

// The unsigned result is cast to int, so a negative value or fallback prints with its sign. The
// error is fetched while Say's arguments are evaluated, before Say's own calls could change it.
void Int(const char* key, const char* section, const char* name, int fallback, const char* file = kFile,
         bool showError = false)
{
    SetLastError(0xDEAD);
    const UINT value = GetPrivateProfileIntA(section, name, fallback, file);
    if (showError)
        Say(key, "%d error=%lu", (int)value, (unsigned long)GetLastError());
    else
        Say(key, "%d", (int)value);
}

// Win32's documented flush of the writes it may hold back, before the
// file's text is read past the profile functions.
void Flush(const char* file)
{
    // Win32 documents a zero result for a flush, so "no" on this line does not by itself mean
    // failure.
    Say("flush", "%s", YesNo(WritePrivateProfileStringA(NULL, NULL, NULL, file)));
}

// NULL and "" differ here: a NULL value removes the key, a NULL name removes the whole section,
// and "" stores an empty value.
void WriteValue(const char* key, const char* section, const char* name, const char* value, const char* file = kFile)
{
    SetLastError(0xDEAD);
    const BOOL done = WritePrivateProfileStringA(section, name, value, file);
    // The last error says something only when the write failed.
    if (done)
        Say(key, "yes");
    else
        Say(key, "no error=%lu", (unsigned long)GetLastError());
}

}   // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    Read("missing file", "Game", "Key", "fallback", 64, kFile, true);
    Int("missing file int", "Game", "Key", 17, kFile, true);

    WriteValue("write first", "Game", "Speed", "3");
    // The path names the same file in other words, with no flush in between, so a cache keyed by
    // the file name's spelling would show here.
    Read("read at once through another spelling", "Game", "Speed", "x", 64, ".\\.\\probe.ini");
    {
        // Looks only at whether the file exists on disk without a flush, not at what it holds.
        FILE* file = fopen("probe.ini", "rb");
        Say("file read at once after a write", "%s", YesNo(file != NULL));
        if (file) fclose(file);
    }
    WriteValue("write second", "Game", "Name", "Kestrel Table");
    WriteValue("write other section", "Other", "Colour", "Green");
    WriteValue("write replaces", "Game", "Speed", "4");
    WriteValue("write empty value", "Game", "Empty", "");
    // The dump below and the later read of "Third" show whether the blanks are dropped or make a
    // second section.
    WriteValue("write section with blanks", "  Game  ", "Third", "3rd");
    Flush(kFile);
    ShowFile("after writes", "probe.ini");

    Read("read", "Game", "Speed", "x", 64, kFile, true);
    Read("read other case", "gAME", "sPEED", "x");
    Read("read with blanks", " Game ", " Name ", "x");
    Read("read section with blanks", "Game", "Third", "x");
    WriteValue("write value with blanks", "Padded", "Value", "  spaced  ", ".\\padded.ini");
    Flush(".\\padded.ini");
    ShowFile("padded", "padded.ini");
    Read("read value with blanks", "Padded", "Value", "x", 64, ".\\padded.ini");
    Read("read empty value", "Game", "Empty", "x");
    Read("read missing key", "Game", "Nothing", "fallback");
    Read("error of a missing key", "Game", "Nothing", "fallback", 64, kFile, true);
    Read("read missing key blank fallback", "Game", "Nothing", "  fall back  ");
    Read("read missing key NULL fallback", "Game", "Nothing", NULL);
    // "Kestrel Table" has 13 characters; 5 bytes leave room for 4 and the terminator, "Kest". The
    // next two lines go down to a lone terminator and to no room at all.
    Read("read short buffer", "Game", "Name", "x", 5);
    Read("read one byte", "Game", "Name", "x", 1);
    Read("read zero bytes", "Game", "Name", "x", 0);
    Read("read short fallback", "Game", "Nothing", "a long fallback", 5);
    Read("keys", "Game", NULL, "x", 200);
    // A list cut short returns size - 2 on Win32: of 9 bytes, 7 are "Speed", a NUL and the first
    // letter of the next key.
    Read("keys short", "Game", NULL, "x", 9);
    Read("sections", NULL, NULL, "x", 200);
    Read("sections short", NULL, NULL, "x", 8);
    Read("keys of a missing section", "None", NULL, "x", 200);

    // Written directly because the text holds forms to be read as they stand: unbalanced quotes, a
    // repeated key, a section repeated in another case, and a line without an equals sign.
    Write("values.ini",
          "[Numbers]\r\nplain=12\r\nsuffix=12abc\r\nnegative=-5\r\nhex=0x10\r\nblank= 7 \r\nempty=\r\nword=abc\r\n"
          "big=4294967295\r\n"
          "[Quotes]\r\ndouble=\"quoted value\"\r\nsingle='single'\r\nhalf=\"half\r\ninner=a \"b\" c\r\n"
          "; a comment\r\n[Twice]\r\nkey=first\r\nkey=second\r\n[twice]\r\nkey=third\r\nother=x\r\n"
          "  [ Spaced ]  \r\n  spaced key  =  spaced value  \r\nno equals sign\r\n");
    Int("int plain", "Numbers", "plain", 99, ".\\values.ini");
    Int("int suffix", "Numbers", "suffix", 99, ".\\values.ini");
    Int("int negative", "Numbers", "negative", 99, ".\\values.ini");
    Int("int hex", "Numbers", "hex", 99, ".\\values.ini");
    Int("int blank", "Numbers", "blank", 99, ".\\values.ini");
    Int("int empty", "Numbers", "empty", 99, ".\\values.ini");
    Int("int word", "Numbers", "word", 99, ".\\values.ini");
    // The value is 2^32 - 1; kept whole in 32 bits, it prints as -1 through the cast in Int.
    Int("int big", "Numbers", "big", 99, ".\\values.ini");
    Int("int missing", "Numbers", "missing", -3, ".\\values.ini");
    Read("quotes double", "Quotes", "double", "x", 64, ".\\values.ini");
    Read("quotes single", "Quotes", "single", "x", 64, ".\\values.ini");
    Read("quotes half", "Quotes", "half", "x", 64, ".\\values.ini");
    Read("quotes inner", "Quotes", "inner", "x", 64, ".\\values.ini");
    Read("duplicate key", "Twice", "key", "x", 64, ".\\values.ini");
    Read("duplicate section", "Twice", "other", "x", 64, ".\\values.ini");
    Read("spaced section and key", "Spaced", "spaced key", "x", 64, ".\\values.ini");
    Read("line without equals", "Spaced", "no equals sign", "x", 64, ".\\values.ini");
    Read("values sections", NULL, NULL, "x", 200, ".\\values.ini");
    Read("values keys of Spaced", "Spaced", NULL, "x", 200, ".\\values.ini");
    // The read after it tells whether writing and reading pick the same one of the duplicates.
    WriteValue("write into a duplicate", "Twice", "key", "new", ".\\values.ini");
    Read("duplicate key after write", "Twice", "key", "x", 64, ".\\values.ini");

    // Comes after the reads that need Name and Other. Speed stays in the file, as the bad argument
    // lines below ask for it.
    WriteValue("remove key", "Game", "Name", NULL);
    WriteValue("remove missing key", "Game", "Nothing", NULL);
    WriteValue("remove section", "Other", NULL, NULL);
    WriteValue("remove missing section", "Nothing", NULL, NULL);
    Flush(kFile);
    ShowFile("after removals", "probe.ini");

    // Bad arguments.
    Int("int all NULL", NULL, NULL, 70, NULL);
    Int("int NULL section", NULL, "Speed", 70, kFile, true);
    Int("int NULL key", "Game", NULL, 70, kFile, true);
    Int("int empty file name", "Game", "Speed", 70, "", true);
    Read("read NULL section with key", NULL, "Speed", "x", 64, kFile, true);
    Read("keys with error", "Game", NULL, "x", 200, kFile, true);
    Read("read empty file name", "Game", "Speed", "x", 64, "", true);
    Read("read missing folder", "Game", "Speed", "x", 64, ".\\no-such-folder\\probe.ini", true);
    WriteValue("write NULL section", NULL, "Key", "value");
    WriteValue("write empty file name", "Game", "Key", "value", "");
    WriteValue("write missing folder", "Game", "Key", "value", ".\\no-such-folder\\probe.ini");
    // The name exists but is the current directory, which sets this case apart from the missing
    // folder above.
    WriteValue("write a folder", "Game", "Key", "value", ".");
    Read("read a folder", "Game", "Key", "x", 64, ".", true);

    // A bare file name.
    WriteValue("write bare name", "Bare", "Where", "here", "bare-probe.ini");
    Flush("bare-probe.ini");
    Read("bare name read back", "Bare", "Where", "x", 64, "bare-probe.ini");
    // The fallback "not here" tells where the bare name went: Win32 looks for such a file in the
    // Windows directory, not the current one.
    Read("bare name in the current directory", "Bare", "Where", "not here", 64, ".\\bare-probe.ini");
    // Takes the section out again, since the file may lie outside the probe's own directory.
    WriteValue("remove bare name section", "Bare", NULL, NULL, "bare-probe.ini");

    Say("end", "profile");
    return 0;
}
