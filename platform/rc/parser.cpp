/*
 * Turns the preprocessed tokens of a resource script into a Script by recursive descent, looking
 * one token ahead. Statement reads a resource's name and type, then hands over to the method for
 * that type, which consumes the whole statement and appends its result to the script being built.
 * Bitmap and icon files are found, read and checked during parsing, so a bad file is reported at
 * the line that names it. Dialogs and menus share small helpers for numbers, strings, styles and
 * punctuation, which advance the same token stream, so the order of calls is the grammar. The
 * first error throws a CompileError and no partial Script is returned.
 */
#include "parser.h"

#include "expression.h"

#include "base/little_endian.h"

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include <strings.h>
#include <sys/stat.h>

namespace rc {

namespace {

// Win32 values the resource language implies; scripts name their own flags
// through the headers they include.
constexpr uint32_t WS_POPUP = 0x80000000u;
constexpr uint32_t WS_CHILD = 0x40000000u;
constexpr uint32_t WS_VISIBLE = 0x10000000u;
// WS_CAPTION contains the WS_BORDER bit (0x00C00000 includes 0x00800000), so OR'ing it into a
// style that already has the border adds one bit.
constexpr uint32_t WS_CAPTION = 0x00C00000u;
constexpr uint32_t WS_BORDER = 0x00800000u;
constexpr uint32_t WS_SYSMENU = 0x00080000u;
constexpr uint32_t WS_GROUP = 0x00020000u;
constexpr uint32_t WS_TABSTOP = 0x00010000u;
// DialogStatement sets this itself when a FONT statement is present, whether or not the script's
// STYLE names it.
constexpr uint32_t DS_SETFONT = 0x00000040u;

constexpr uint32_t MF_GRAYED = 0x0001u;
constexpr uint32_t MF_DISABLED = 0x0002u;
constexpr uint32_t MF_CHECKED = 0x0008u;
constexpr uint32_t MF_POPUP = 0x0010u;
constexpr uint32_t MF_MENUBARBREAK = 0x0020u;
constexpr uint32_t MF_MENUBREAK = 0x0040u;
constexpr uint32_t MF_SEPARATOR = 0x0800u;
constexpr uint32_t MF_HELP = 0x4000u;

// Which operands follow a control's keyword, and in what order. Text takes text, id and a
// rectangle; Icon makes the size optional; NoText has no text operand; Generic adds a window class
// and a required style before the rectangle.
enum class Form { Text, Icon, NoText, Generic };

// One row describes one control keyword. ControlStatementOf looks the row up and lets its form
// choose the operand order, so a keyword that fits an existing form needs only a new row.
struct ControlStatement {
    const char* keyword;
    ControlKind kind;
    uint32_t style;  // besides WS_CHILD | WS_VISIBLE
    Form form;
};

// The style column holds what the keyword implies. A script's own style is OR'ed onto these bits
// rather than replacing them, so dropping one takes NOT. WS_TABSTOP, for instance, stays on a
// PUSHBUTTON unless the script writes NOT WS_TABSTOP.
const ControlStatement kControlStatements[] = {
    {"LTEXT", ControlKind::Static, 0x0 /*SS_LEFT*/ | WS_GROUP, Form::Text},
    {"CTEXT", ControlKind::Static, 0x1 /*SS_CENTER*/ | WS_GROUP, Form::Text},
    {"RTEXT", ControlKind::Static, 0x2 /*SS_RIGHT*/ | WS_GROUP, Form::Text},
    {"ICON", ControlKind::Static, 0x3 /*SS_ICON*/, Form::Icon},
    {"PUSHBUTTON", ControlKind::Button, 0x0 /*BS_PUSHBUTTON*/ | WS_TABSTOP, Form::Text},
    {"DEFPUSHBUTTON", ControlKind::Button, 0x1 /*BS_DEFPUSHBUTTON*/ | WS_TABSTOP, Form::Text},
    {"PUSHBOX", ControlKind::Button, 0xA /*BS_PUSHBOX*/ | WS_TABSTOP, Form::Text},
    {"CHECKBOX", ControlKind::Button, 0x2 /*BS_CHECKBOX*/ | WS_TABSTOP, Form::Text},
    {"AUTOCHECKBOX", ControlKind::Button, 0x3 /*BS_AUTOCHECKBOX*/ | WS_TABSTOP, Form::Text},
    {"RADIOBUTTON", ControlKind::Button, 0x4 /*BS_RADIOBUTTON*/ | WS_TABSTOP, Form::Text},
    {"STATE3", ControlKind::Button, 0x5 /*BS_3STATE*/ | WS_TABSTOP, Form::Text},
    {"AUTO3STATE", ControlKind::Button, 0x6 /*BS_AUTO3STATE*/ | WS_TABSTOP, Form::Text},
    {"GROUPBOX", ControlKind::Button, 0x7 /*BS_GROUPBOX*/, Form::Text},
    {"AUTORADIOBUTTON", ControlKind::Button, 0x9 /*BS_AUTORADIOBUTTON*/ | WS_TABSTOP, Form::Text},
    {"EDITTEXT", ControlKind::Edit, 0x0 /*ES_LEFT*/ | WS_BORDER | WS_TABSTOP, Form::NoText},
    {"COMBOBOX", ControlKind::ComboBox, 0x1 /*CBS_SIMPLE*/ | WS_TABSTOP, Form::NoText},
    {"LISTBOX", ControlKind::ListBox, 0x1 /*LBS_NOTIFY*/ | WS_BORDER, Form::NoText},
    {"SCROLLBAR", ControlKind::ScrollBar, 0x0 /*SBS_HORZ*/, Form::NoText},
    {"CONTROL", ControlKind::Custom, 0, Form::Generic},
};

// Pairs a predefined window class with its kind. The table is read both ways: from kind to name
// for keywords such as LTEXT, and from name to kind for the class written in a CONTROL statement.
struct ClassName {
    const char* name;
    ControlKind kind;
};

// ControlKind::Custom has no row on purpose: a class name that matches nothing here keeps that
// kind, and a CONTROL statement starts with an empty class name until its operand is read.
const ClassName kClassNames[] = {
    {"Button", ControlKind::Button},       {"Edit", ControlKind::Edit},
    {"Static", ControlKind::Static},       {"ListBox", ControlKind::ListBox},
    {"ScrollBar", ControlKind::ScrollBar}, {"ComboBox", ControlKind::ComboBox},
};

struct MenuOption {
    const char* keyword;
    uint32_t flag;
};

// MF_POPUP and MF_SEPARATOR are absent because they are not options a script writes here;
// MenuItems sets them from the POPUP and SEPARATOR keywords.
const MenuOption kMenuOptions[] = {
    {"CHECKED", MF_CHECKED},           {"GRAYED", MF_GRAYED},       {"HELP", MF_HELP},
    {"INACTIVE", MF_DISABLED},         {"MENUBARBREAK", MF_MENUBARBREAK},
    {"MENUBREAK", MF_MENUBREAK},
};

// These words are accepted and dropped; nothing about them reaches the Script.
const char* const kMemoryOptions[] = {"PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE",
                                      "PURE", "IMPURE", "SHARED", "NONSHARED"};

// Listed only to give a clearer error than "unknown resource type". Adding a word here does not
// make the type parse; that takes a branch in Statement ahead of the loop over this list.
const char* const kUnsupportedTypes[] = {"CURSOR", "RCDATA", "ACCELERATORS", "VERSIONINFO", "MENUEX",
                                         "FONT", "FONTDIR", "MESSAGETABLE", "HTML", "TEXTINCLUDE",
                                         "DLGINCLUDE", "TOOLBAR", "PLUGPLAY", "VXD", "ANICURSOR",
                                         "ANIICON", "DLGINIT", "MANIFEST"};

// Words a token for the "but found ..." part of error messages. The end of the file is named in
// words instead of being put in quotes.
std::string Describe(const Token& token)
{
    switch (token.kind) {
    case TokenKind::End: return "the end of the file";
    case TokenKind::String: return "the string " + token.text;
    default: return "'" + token.text + "'";
    }
}

// The numbers of a file's bytes, read as the layer reads them.
uint16_t ReadLittle16(const std::string& bytes, size_t at)
{
    // Only a pointer goes to the reader, so nothing here stops a read past the end. Callers must
    // first make sure that at + 2 bytes lie within the file.
    return kwt::base::ReadLittle16(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
}

uint32_t ReadLittle32(const std::string& bytes, size_t at)
{
    // The same precondition holds as for the 16-bit reader, with at + 4 bytes needed.
    return kwt::base::ReadLittle32(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
}

// What is wrong with a BMP file, or "" when it is one.
std::string CheckBitmapFile(const std::string& bytes)
{
    // 26 bytes are the 14-byte file header plus the smallest bitmap header accepted below, 12
    // bytes, so the offset and header size can be read after this test. The messages are worded to
    // follow "the file 'path' " in the caller's error.
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') return "is not a BMP file";
    uint32_t bitsOffset = ReadLittle32(bytes, 10);
    uint32_t headerSize = ReadLittle32(bytes, 14);
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124)
        return "has a bitmap header of unknown size";
    // Once this passes, the whole header lies within the file, which makes the field reads below
    // valid. A pixel offset of 0 also passes and is dealt with further down.
    if (14 + uint64_t(headerSize) > bytes.size() || bitsOffset >= bytes.size()) return "is cut short";

    // Only what the program's decoder reads (the layer's gdi/bitmap.cpp, DecodeDib): one
    // plane of 1, 4, 8, 24 or 32 bits, uncompressed, at most 32767 pixels a
    // side and 2^27 in all, a colour table of at most 256 entries, and every
    // row of the bits there.
    bool core = headerSize == 12;
    // The 12-byte header stores its sizes as unsigned 16-bit numbers, the longer ones as signed
    // 32-bit numbers, and the later fields move accordingly. Both are widened to 64 bits so that
    // the sign change and the product below cannot overflow.
    int64_t width = core ? ReadLittle16(bytes, 18) : int32_t(ReadLittle32(bytes, 18));
    int64_t height = core ? ReadLittle16(bytes, 20) : int32_t(ReadLittle32(bytes, 22));
    uint16_t planes = ReadLittle16(bytes, core ? 22 : 26);
    uint16_t bpp = ReadLittle16(bytes, core ? 24 : 28);
    uint32_t compression = core ? 0 : ReadLittle32(bytes, 30);
    uint32_t colours = core ? 0 : ReadLittle32(bytes, 46);
    if (compression != 0) return "is compressed (only uncompressed bitmaps can be read)";
    if (planes != 1 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
        return "has " + std::to_string(bpp) + " bits per pixel (only 1, 4, 8, 24 and 32 can be read)";
    // A negative height marks a bitmap whose rows run from top to bottom. The amount of data is
    // the same, so only the magnitude matters here.
    if (height < 0) height = -height;
    // The side limits are tested before the product, so the multiplication runs on two values of
    // at most 32767.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767 || width * height > (int64_t(1) << 27))
        return "is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, which no bitmap can be";
    // A count of 0 means a full table for the depths that use one: 2, 16 or 256 entries for 1, 4
    // or 8 bits. At 24 and 32 bits it stays 0 and no table is expected.
    if (colours == 0 && bpp <= 8) colours = 1u << bpp;
    if (colours > 256) return "has a colour table of more than 256 entries";
    // Table entries take 3 bytes after the 12-byte header and 4 after the others. An 8-bit file
    // with a 40-byte header and a full table ends its table at 14 + 40 + 1024 = 1078.
    uint64_t paletteEnd = 14 + uint64_t(headerSize) + uint64_t(colours) * (core ? 3 : 4);
    // An offset of 0 is taken to mean that the pixels follow directly after the colour table.
    uint64_t bits = bitsOffset ? bitsOffset : paletteEnd;
    // Rows are padded to whole 32-bit words. 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 =
    // 8 words, so 32 bytes instead of 30.
    uint64_t stride = (uint64_t(width) * bpp + 31) / 32 * 4;
    // The middle test subtracts the table again, so it compares the pixel offset with the end of
    // the header. The last one needs all rows present: 100 x 50 pixels at 8 bits starting at 1078
    // need 1078 + 100 * 50 = 6078 bytes.
    if (paletteEnd > bytes.size() || bits < paletteEnd - uint64_t(colours) * (core ? 3 : 4) ||
        bits + stride * uint64_t(height) > bytes.size())
        return "is cut short";
    return "";
}

// What is wrong with an ICO file, or "" when it is one.
std::string CheckIconFile(const std::string& bytes)
{
    // The leading fields are a reserved 0 and the type, 1 for icons; a cursor file has type 2 and
    // is refused here.
    if (bytes.size() < 6 || ReadLittle16(bytes, 0) != 0 || ReadLittle16(bytes, 2) != 1)
        return "is not an icon file";
    uint16_t count = ReadLittle16(bytes, 4);
    if (count == 0) return "holds no icon";
    // The directory of 16-byte entries after the 6-byte header must be complete before the loop
    // reads from it.
    if (6 + 16 * uint64_t(count) > bytes.size()) return "is cut short";
    for (uint16_t i = 0; i < count; ++i) {
        // An entry keeps its image's size at byte 8 and its offset at byte 12. For the second
        // entry (i = 1) these are read at 30 and 34 of the file.
        uint32_t size = ReadLittle32(bytes, 6 + 16 * i + 8);
        uint32_t offset = ReadLittle32(bytes, 6 + 16 * i + 12);
        // The sum is made in 64 bits because two large 32-bit values would wrap round to a small
        // one and pass. The image data itself is not looked into, only that it lies within the
        // file.
        if (size == 0 || uint64_t(offset) + size > bytes.size()) return "is cut short";
    }
    return "";
}

bool IsRegularFile(const std::string& path)
{
    struct stat info;
    // Directories must not count as found: an empty file name in a script makes Resolve try
    // "dir/", which exists but cannot be read as a picture.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string DirectoryOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    // "rc/app.rc" gives "rc", "app.rc" gives ".", and "/app.rc" gives "/" because the root's slash
    // is kept. The result can therefore always be joined with "/" and a name.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// Holds the state of one parse. The methods named after statements expect their leading keyword to
// have been consumed already and return with the stream just behind the statement.
class Parser {
public:
    Parser(Preprocessor& preprocessor, const std::vector<std::string>& searchPaths,
           std::vector<std::string>& namedFiles)
        : pp(preprocessor), searchPaths(searchPaths), namedFiles(namedFiles)
    {
        // The expression parser reads through these two functions, so it takes its tokens from the
        // same stream as the methods here. They capture this, so a Parser must not be copied or
        // moved while its cursor is in use.
        cursor.peek = [this]() -> const Token& { return pp.Peek(); };
        cursor.next = [this]() { return pp.Next(); };
    }

    // Call it once per Parser, since the finished script is moved out of the member.
    Script Parse()
    {
        while (Peek().kind != TokenKind::End) Statement();
        // The map orders the strings by id. Its pointers refer into script.strings, so that vector
        // must stay unchanged until the copies are made. No entry gets lost on the way, because
        // StringTable has already refused duplicate ids.
        std::map<uint32_t, const StringEntry*> byId;
        for (const StringEntry& entry : script.strings) byId[entry.id] = &entry;
        std::vector<StringEntry> sorted;
        for (auto& [id, entry] : byId) sorted.push_back(*entry);
        script.strings = std::move(sorted);
        return std::move(script);
    }

private:
    const Token& Peek() { return pp.Peek(); }
    Token Next() { return pp.Next(); }

    // Throws, so callers need no return after it. The location is the token's own, which can be in
    // an included file.
    [[noreturn]] void Fail(const Token& at, const std::string& message) { throw CompileError(at.where, message); }

    // Consumes the token even when it is the wrong one, which does no harm because the failure
    // ends the parse.
    void Expect(const char* punct, const char* context)
    {
        Token token = Next();
        if (!token.Is(punct)) Fail(token, std::string("expected '") + punct + "' " + context + " but found " + Describe(token));
    }

    // Consumes the token only on a match, so a caller can try one alternative after another.
    bool Accept(const char* punct)
    {
        if (!Peek().Is(punct)) return false;
        Next();
        return true;
    }

    bool AcceptWord(const char* word)
    {
        if (!Peek().IsWord(word)) return false;
        Next();
        return true;
    }

    void Begin(const char* context)
    {
        Token token = Next();
        if (!token.IsWord("BEGIN") && !token.Is("{"))
            Fail(token, std::string("expected BEGIN ") + context + " but found " + Describe(token));
    }

    // Consumes the END or closing brace it finds, so it answers true once per block and a nested
    // block takes its own END. Running out of tokens is an error here, which keeps the loops built
    // on it from going on forever.
    bool AtEnd()
    {
        if (Peek().IsWord("END") || Peek().Is("}")) {
            Next();
            return true;
        }
        if (Peek().kind == TokenKind::End) Fail(Peek(), "expected END but found the end of the file");
        return false;
    }

    int64_t Number(const char* what)
    {
        // An identifier is let through even if it cannot start an expression, so that the
        // expression parser can report the unknown name itself instead of a general "expected a
        // number".
        if (!StartsExpression(Peek()) && Peek().kind != TokenKind::Identifier)
            Fail(Peek(), std::string("expected ") + what + " but found " + Describe(Peek()));
        return ParseExpression(cursor, UnknownNames::AreErrors);
    }

    int64_t Ranged(const char* what, int64_t low, int64_t high)
    {
        // A copy is needed because reading the expression moves the stream on; the error should
        // point to where the number starts.
        Token at = Peek();
        int64_t value = Number(what);
        if (value < low || value > high)
            Fail(at, std::string(what) + " " + std::to_string(value) + " is out of range");
        return value;
    }

    // The bounds are those of a signed 16-bit number.
    int Coordinate(const char* what) { return int(Ranged(what, -32768, 32767)); }

    // A style: operands joined by '|', each OR'ed into the value that starts
    // as base, except that "NOT x" clears the bits of x.
    uint32_t Style(uint32_t base)
    {
        // Operands apply from left to right. With a PUSHBUTTON's base of 0x50010000, "NOT
        // WS_TABSTOP | WS_GROUP" first gives 0x50000000 and then 0x50020000.
        uint32_t value = base;
        do {
            bool clear = AcceptWord("NOT");
            if (!StartsExpression(Peek()) && Peek().kind != TokenKind::Identifier)
                Fail(Peek(), "expected a style but found " + Describe(Peek()));
            Token at = Peek();
            // Reads up to the next '|' and no further. A full expression would swallow the '|'
            // signs and leave no place to notice a NOT before a later operand.
            int64_t operand = ParseOperand(cursor, UnknownNames::AreErrors);
            // Signed and unsigned spellings of a 32-bit value are both taken; the cast below turns
            // -1 into 0xFFFFFFFF.
            if (operand < INT32_MIN || operand > int64_t(UINT32_MAX))
                Fail(at, "the style " + std::to_string(operand) + " does not fit in 32 bits");
            value = clear ? value & ~uint32_t(operand) : value | uint32_t(operand);
        } while (Accept("|"));
        return value;
    }

    std::string String(const char* what)
    {
        Token token = Next();
        if (token.kind != TokenKind::String)
            Fail(token, std::string("expected ") + what + " (a string) but found " + Describe(token));
        std::string text = token.value;
        while (Peek().kind == TokenKind::String) text += Next().value;
        return text;
    }

    // A resource's own name: a number, or a name (a word or a string).
    Name ResourceName(const char* what)
    {
        Name name;
        if (Peek().kind == TokenKind::String) {
            name.isName = true;
            name.name = Next().value;
        } else if (Peek().kind == TokenKind::Identifier && !Peek().IsWord("NOT")) {
            name.isName = true;
            name.name = Next().text;
        } else {
            // 0 is accepted, and gives a Name for which IsNone is true.
            name.number = uint16_t(Ranged(what, 0, 65535));
        }
        if (name.isName && name.name.empty()) Fail(Peek(), std::string(what) + " is empty");
        return name;
    }

    void SkipMemoryOptions()
    {
        // Goes round until a pass finds nothing, since the words may come in any order. For
        // "DISCARDABLE MOVEABLE" the first pass gets past MOVEABLE before it takes DISCARDABLE,
        // and the second takes MOVEABLE.
        for (bool more = true; more;) {
            more = false;
            for (const char* option : kMemoryOptions)
                if (AcceptWord(option)) more = true;
        }
    }

    // LANGUAGE, CHARACTERISTICS and VERSION change nothing here.
    bool CommonOptionalStatement()
    {
        if (AcceptWord("LANGUAGE")) {
            Number("a language");
            Expect(",", "between language and sublanguage");
            Number("a sublanguage");
            return true;
        }
        if (AcceptWord("CHARACTERISTICS") || AcceptWord("VERSION")) {
            Number("a number");
            return true;
        }
        return false;
    }

    void Statement()
    {
        // STRINGTABLE and the optional statements come first because they have no resource name in
        // front; ResourceName would otherwise take the keyword itself for a name.
        if (AcceptWord("STRINGTABLE")) return StringTable();
        if (CommonOptionalStatement()) return;
        Token first = Peek();
        Name id = ResourceName("a resource number");
        Token type = Next();
        // A type must be a word. A numeric resource type ends here with an error.
        if (type.kind != TokenKind::Identifier)
            Fail(type, "expected a resource type after " + id.Describe() + " but found " + Describe(type));
        if (type.IsWord("BITMAP")) return FileStatement(id, type, script.bitmaps, "BITMAP", CheckBitmapFile);
        if (type.IsWord("ICON")) return FileStatement(id, type, script.icons, "ICON", CheckIconFile);
        if (type.IsWord("MENU")) return MenuStatement(id, type);
        if (type.IsWord("DIALOG")) return DialogStatement(id, type, false);
        if (type.IsWord("DIALOGEX")) return DialogStatement(id, type, true);
        for (const char* unsupported : kUnsupportedTypes)
            if (type.IsWord(unsupported)) Fail(type, "the resource type " + type.text + " is not supported");
        Fail(type, "unknown resource type '" + type.text + "'");
    }

    // Compares within one list, so a bitmap and an icon may share a number while two bitmaps may
    // not. Names are matched by Name's own comparison, where "Logo" and "LOGO" are the same.
    template <typename Resource>
    void CheckUnique(const std::vector<Resource>& existing, const Name& id, const Token& at, const char* type)
    {
        for (const Resource& resource : existing)
            if (resource.id == id)
                Fail(at, std::string(type) + " " + id.Describe() + " is defined twice (first at " +
                             resource.where.file + ":" + std::to_string(resource.where.line) + ")");
    }

    std::string Resolve(const std::string& written, const Token& at)
    {
        std::string name = written;
        // Scripts often write Windows paths, so "art\logo.bmp" is looked up as "art/logo.bmp".
        for (char& c : name)
            if (c == '\\') c = '/';
        std::vector<std::string> candidates;
        if (!name.empty() && name[0] == '/') {
            candidates.push_back(name);
        } else {
            // The first regular file wins: beside the file that holds the statement, which may be
            // an included one, then beside the main script, then in the search directories in
            // their given order.
            candidates.push_back(DirectoryOf(at.where.file) + "/" + name);
            candidates.push_back(pp.ScriptDirectory() + "/" + name);
            for (const std::string& directory : searchPaths) candidates.push_back(directory + "/" + name);
        }
        for (const std::string& candidate : candidates)
            if (IsRegularFile(candidate)) return candidate;
        std::string places = "beside the script";
        for (const std::string& directory : searchPaths) places += ", in " + directory;
        Fail(at, "cannot find the file '" + written + "' (looked " + places + ")");
    }

    void FileStatement(const Name& id, const Token& type, std::vector<FileResource>& into, const char* kind,
                       std::string (*check)(const std::string&))
    {
        // Done before the file is read, so a duplicate is reported even when its file is missing
        // or broken.
        CheckUnique(into, id, type, kind);
        SkipMemoryOptions();
        // Kept for its location, since both the resource and errors about its file should refer to
        // the file name's line.
        Token file = Peek();
        std::string written = String("a file name");
        FileResource resource;
        resource.id = id;
        resource.where = file.where;
        resource.path = Resolve(written, file);
        std::ifstream stream(resource.path, std::ios::binary);
        std::stringstream bytes;
        bytes << stream.rdbuf();
        // A file that could not be opened ends up here too, as its stream is already in a failed
        // state. An empty file is left for the check to refuse.
        if (!stream) Fail(file, "cannot read the file '" + resource.path + "'");
        resource.bytes = bytes.str();
        std::string problem = check(resource.bytes);
        if (!problem.empty()) Fail(file, "the file '" + resource.path + "' " + problem);
        // Recorded so that the dependency file lists the picture and a changed picture causes a
        // rebuild.
        namedFiles.push_back(resource.path);
        // The check function also tells the two kinds apart: icons pass a different one and get no
        // scaled pictures.
        if (check == CheckBitmapFile) TakeScaledPictures(resource, file);
        into.push_back(std::move(resource));
    }

    // The pictures of a bitmap drawn for 2x and 3x screens, where they lie
    // beside it as name@2x.bmp and name@3x.bmp. The Windows resource compiler
    // never looks for them; here LoadBitmap picks among them.
    void TakeScaledPictures(FileResource& resource, const Token& file)
    {
        size_t dot = resource.path.find_last_of('.');
        size_t slash = resource.path.find_last_of('/');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = resource.path.size();
        for (int factor : {2, 3}) {
            ScaledFile scaled;
            scaled.factor = factor;
            scaled.path = resource.path.substr(0, dot) + "@" + std::to_string(factor) + "x" + resource.path.substr(dot);
            std::ifstream stream(scaled.path, std::ios::binary);
            // A missing scaled picture is normal and passed over without a message. One that
            // exists but fails the bitmap check stops the compilation, just as the plain picture
            // would.
            if (!stream.is_open()) continue;
            std::stringstream bytes;
            bytes << stream.rdbuf();
            if (!stream) Fail(file, "cannot read the file '" + scaled.path + "'");
            scaled.bytes = bytes.str();
            std::string problem = CheckBitmapFile(scaled.bytes);
            if (!problem.empty()) Fail(file, "the file '" + scaled.path + "' " + problem);
            namedFiles.push_back(scaled.path);
            resource.scaled.push_back(std::move(scaled));
        }
    }

    void StringTable()
    {
        SkipMemoryOptions();
        while (CommonOptionalStatement()) {
        }
        Begin("after STRINGTABLE");
        while (!AtEnd()) {
            Token at = Peek();
            StringEntry entry;
            entry.where = at.where;
            // The bounds are checked before the conversion, so ids fit in 16 bits.
            entry.id = uint32_t(Ranged("a string number", 0, 65535));
            // The comma between number and string is optional.
            Accept(",");
            entry.text = String("the string");
            // The comparison covers the strings of earlier STRINGTABLE blocks as well, as all
            // blocks add to one list.
            for (const StringEntry& other : script.strings)
                if (other.id == entry.id)
                    Fail(at, "string " + std::to_string(entry.id) + " is defined twice (first at " + other.where.file +
                                 ":" + std::to_string(other.where.line) + ")");
            script.strings.push_back(std::move(entry));
        }
    }

    uint32_t MenuOptions()
    {
        uint32_t flags = 0;
        // Takes one option per round, with or without a comma before it. After a comma an option
        // must follow, so a trailing comma is an error; without one, any other token ends the list
        // and is left for the caller.
        for (;;) {
            bool comma = Accept(",");
            bool found = false;
            for (const MenuOption& option : kMenuOptions)
                if (!found && AcceptWord(option.keyword)) {
                    flags |= option.flag;
                    found = true;
                }
            if (found) continue;
            if (comma) Fail(Peek(), "expected a menu option (GRAYED, CHECKED ...) but found " + Describe(Peek()));
            return flags;
        }
    }

    // Reads items up to and including the END that closes the block; the caller must have consumed
    // the BEGIN. Popups recurse, and the limit bounds that recursion: 32 popups inside one another
    // pass, the 33rd fails.
    std::vector<MenuItem> MenuItems(int depth = 0)
    {
        constexpr int kMostMenuNesting = 32;
        if (depth > kMostMenuNesting) Fail(Peek(), "popup menus are nested more than 32 deep");
        std::vector<MenuItem> items;
        while (!AtEnd()) {
            Token keyword = Next();
            MenuItem item;
            if (keyword.IsWord("MENUITEM")) {
                if (AcceptWord("SEPARATOR")) {
                    item.separator = true;
                    item.flags = MF_SEPARATOR;
                } else {
                    item.text = String("the item's text");
                    Expect(",", "after the item's text");
                    // Negative numbers are folded into 16 bits, so -1 becomes 65535, the same id
                    // as if 65535 had been written.
                    item.id = uint32_t(Ranged("a command number", -32768, 65535)) & 0xFFFF;
                    item.flags = MenuOptions();
                }
            } else if (keyword.IsWord("POPUP")) {
                item.popup = true;
                item.text = String("the popup's text");
                item.flags = MF_POPUP | MenuOptions();
                Begin("for the popup's items");
                item.items = MenuItems(depth + 1);
            } else {
                Fail(keyword, "expected MENUITEM, POPUP or END but found " + Describe(keyword));
            }
            items.push_back(std::move(item));
        }
        return items;
    }

    void MenuStatement(const Name& id, const Token& type)
    {
        CheckUnique(script.menus, id, type, "MENU");
        Menu menu;
        menu.id = id;
        menu.where = type.where;
        SkipMemoryOptions();
        while (CommonOptionalStatement()) {
        }
        Begin("for the menu's items");
        menu.items = MenuItems();
        script.menus.push_back(std::move(menu));
    }

    // A string is shown text. Anything else is a number or name that refers to a resource, marked
    // by hasOrdinalText so that later code knows which of the two fields to read.
    void ControlText(Control& control)
    {
        if (Peek().kind == TokenKind::String) {
            control.text = String("the control's text");
        } else {
            control.hasOrdinalText = true;
            control.textOrdinal = ResourceName("the control's text or resource");
        }
    }

    // A known class is matched without regard to case and stored in the table's spelling, so
    // "BUTTON" becomes "Button". An unknown one keeps its own spelling and the kind Custom.
    void ControlClass(Control& control)
    {
        Token token = Next();
        std::string name;
        if (token.kind == TokenKind::String) name = token.value;
        else if (token.kind == TokenKind::Identifier) name = token.text;
        else Fail(token, "expected a window class but found " + Describe(token));
        control.kind = ControlKind::Custom;
        control.className = name;
        for (const ClassName& known : kClassNames)
            if (strcasecmp(known.name, name.c_str()) == 0) {
                control.kind = known.kind;
                control.className = known.name;
            }
    }

    void Position(Control& control)
    {
        control.x = Coordinate("x");
        Expect(",", "after x");
        control.y = Coordinate("y");
        Expect(",", "after y");
        control.cx = Coordinate("a width");
        Expect(",", "after the width");
        control.cy = Coordinate("a height");
    }

    // A DIALOGEX control's id is a DWORD of the template, a DIALOG control's
    // a WORD; the program sees it as the int GetDlgCtrlID answers, so
    // 0xFFFFFFFF is -1.
    int32_t ControlId(bool extended)
    {
        if (extended) return int32_t(uint32_t(Ranged("a control id", INT32_MIN, UINT32_MAX)));
        return int32_t(Ranged("a control id", -32768, 65535));
    }

    // A DWORD field written as any 32-bit value, signed or not.
    uint32_t Dword(const char* what) { return uint32_t(Ranged(what, INT32_MIN, UINT32_MAX)); }

    // ", exstyle [, helpId]" at the end of a control statement.
    void ControlTail(Control& control, bool extended)
    {
        // Must be called with the style already read. For a plain DIALOG a second comma is left
        // unread, and the next loop round reports it as not being a control statement.
        if (!Accept(",")) return;
        control.exStyle = Style(0);
        if (extended && Accept(",")) control.helpId = Dword("a help id");
    }

    // The keyword has already been consumed. The shared fields are filled from its table row
    // first, then the operands are read in the order the form asks for.
    Control ControlStatementOf(const Token& keyword, bool extended)
    {
        const ControlStatement* statement = nullptr;
        for (const ControlStatement& candidate : kControlStatements)
            if (keyword.IsWord(candidate.keyword)) statement = &candidate;
        if (!statement) Fail(keyword, "expected a control statement or END but found " + Describe(keyword));

        Control control;
        control.kind = statement->kind;
        for (const ClassName& known : kClassNames)
            if (known.kind == statement->kind) control.className = known.name;
        uint32_t base = WS_CHILD | WS_VISIBLE | statement->style;
        // Set before the operands are read because the style operand may be left out, and then
        // this value stands.
        control.style = base;

        switch (statement->form) {
        case Form::Text:
            control.text = String("the control's text");
            Expect(",", "after the control's text");
            control.id = ControlId(extended);
            Expect(",", "after the control's id");
            Position(control);
            if (Accept(",")) {
                // Starts again from the base, so the keyword's own bits survive unless the script
                // clears them with NOT.
                control.style = Style(base);
                ControlTail(control, extended);
            }
            break;
        case Form::Icon:
            ControlText(control);
            Expect(",", "after the icon");
            control.id = ControlId(extended);
            Expect(",", "after the control's id");
            control.x = Coordinate("x");
            Expect(",", "after x");
            control.y = Coordinate("y");
            // The size may be left out and then stays 0 x 0. A style can come only after both
            // width and height.
            if (Accept(",")) {
                control.cx = Coordinate("a width");
                Expect(",", "after the width");
                control.cy = Coordinate("a height");
                if (Accept(",")) {
                    control.style = Style(base);
                    ControlTail(control, extended);
                }
            }
            break;
        case Form::NoText:
            control.id = ControlId(extended);
            Expect(",", "after the control's id");
            Position(control);
            if (Accept(",")) {
                control.style = Style(base);
                ControlTail(control, extended);
            }
            break;
        case Form::Generic:
            ControlText(control);
            Expect(",", "after the control's text");
            control.id = ControlId(extended);
            Expect(",", "after the control's id");
            ControlClass(control);
            Expect(",", "after the window class");
            // Unlike in the other forms, the style is required and comes before the rectangle, so
            // what remains after Position is the optional tail alone.
            control.style = Style(base);
            Expect(",", "after the style");
            Position(control);
            ControlTail(control, extended);
            break;
        }
        return control;
    }

    // Reads the rectangle, then the optional statements in any order up to BEGIN, then the
    // controls. The dialog joins the script only when complete.
    void DialogStatement(const Name& id, const Token& type, bool extended)
    {
        CheckUnique(script.dialogs, id, type, "DIALOG");
        Dialog dialog;
        dialog.id = id;
        dialog.extended = extended;
        dialog.where = type.where;
        SkipMemoryOptions();
        dialog.x = Coordinate("x");
        Expect(",", "after x");
        dialog.y = Coordinate("y");
        Expect(",", "after y");
        dialog.cx = Coordinate("a width");
        Expect(",", "after the width");
        dialog.cy = Coordinate("a height");
        if (extended && Accept(",")) dialog.helpId = Dword("a help id");

        // This default, 0x80880000, holds only without a STYLE statement, which replaces it as a
        // whole.
        dialog.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        bool hasCaption = false;
        // Needs no test of its own for the end of the file: that token matches no statement and
        // falls into the error at the bottom.
        while (!Peek().IsWord("BEGIN") && !Peek().Is("{")) {
            Token statement = Next();
            if (statement.IsWord("STYLE")) {
                dialog.style = Style(0);
            } else if (statement.IsWord("EXSTYLE")) {
                dialog.exStyle = Style(0);
            } else if (statement.IsWord("CAPTION")) {
                dialog.caption = String("the caption");
                hasCaption = true;
            } else if (statement.IsWord("FONT")) {
                dialog.hasFont = true;
                dialog.pointSize = uint16_t(Ranged("a point size", 0, 65535));
                Expect(",", "after the point size");
                dialog.faceName = String("the font's face name");
                // These extras belong to DIALOGEX and can be left off from the right. If there is
                // no comma before the italic flag, there is none for the character set either, so
                // the second test fails as well.
                if (extended && Accept(",")) {
                    dialog.weight = uint16_t(Ranged("a font weight", 0, 1000));
                    if (Accept(",")) dialog.italic = uint8_t(Ranged("the italic flag", 0, 255));
                    if (Accept(",")) dialog.charset = uint8_t(Ranged("a character set", 0, 255));
                }
            } else if (statement.IsWord("MENU")) {
                dialog.menu = ResourceName("a menu");
            } else if (statement.IsWord("CLASS")) {
                dialog.windowClass = ResourceName("a window class");
            } else if (statement.IsWord("LANGUAGE")) {
                Number("a language");
                Expect(",", "between language and sublanguage");
                Number("a sublanguage");
            } else if (statement.IsWord("CHARACTERISTICS") || statement.IsWord("VERSION")) {
                Number("a number");
            } else {
                Fail(statement, "expected a dialog statement (STYLE, CAPTION, FONT ...) or BEGIN but found " +
                                    Describe(statement));
            }
        }
        // Added after the loop because a STYLE statement that follows CAPTION would overwrite bits
        // set earlier. The default style with a caption comes to 0x80C80000.
        if (hasCaption) dialog.style |= WS_CAPTION;
        if (dialog.hasFont) dialog.style |= DS_SETFONT;

        Begin("for the dialog's controls");
        while (!AtEnd()) {
            Token keyword = Next();
            dialog.controls.push_back(ControlStatementOf(keyword, extended));
        }
        script.dialogs.push_back(std::move(dialog));
    }

    Preprocessor& pp;
    // This and namedFiles refer to the caller's vectors, which must outlive the Parser.
    const std::vector<std::string>& searchPaths;
    std::vector<std::string>& namedFiles;
    TokenCursor cursor;
    // Grows as statements are read, and also serves as the record that duplicates are checked
    // against.
    Script script;
};

}  // namespace

bool Name::operator==(const Name& other) const
{
    // A name and a number never match, so a resource called "7" in quotes is a different one from
    // 7.
    if (isName != other.isName) return false;
    return isName ? strcasecmp(name.c_str(), other.name.c_str()) == 0 : number == other.number;
}

std::string Name::Describe() const
{
    // For messages: names are quoted and numbers are not, which keeps 'MAIN' and 7 apart.
    return isName ? "'" + name + "'" : std::to_string(number);
}

Script ParseScript(Preprocessor& preprocessor, const std::vector<std::string>& searchPaths,
                   std::vector<std::string>& namedFiles)
{
    // The preprocessor must already have its script open. Paths are appended to namedFiles without
    // clearing it, and after an error it still holds the files accepted up to then.
    Parser parser(preprocessor, searchPaths, namedFiles);
    return parser.Parse();
}

}  // namespace rc
