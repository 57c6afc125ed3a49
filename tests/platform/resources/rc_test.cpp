// The resource compiler on scripts good and broken: what it reads from a
// script, and that every error names the file and line it comes from.
#include "model.h"
#include "parser.h"
#include "preprocessor.h"
#include "emit.h"

#include "support/scratch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds small resource scripts in scratch directories, compiles them and compares the result with
// what Windows' own numbers demand. Most tests go through Compile, which runs the preprocessor and
// the parser inside the test process and returns an rc::Script to examine; scripts that must fail
// throw rc::CompileError, whose place and text are compared. Two tables drive the parameterised
// tests, one of control statements and one of faulty scripts. The last group runs the compiler as
// a separate program and judges its exit status, its messages and the files it writes. The
// pictures come from byte builders, so no test needs a picture from the source tree.
struct File {
    // Relative to the directory, and it may have a directory part, as "cards/face.bmp" does.
    std::string name;
    // Raw bytes as well as text: pictures are stored here with their zero bytes, so the length of
    // the string counts and not a terminator.
    std::string contents;
};

// A directory of script files; the first file is the script.
class ScriptDirectory {
public:
    // Serves the tests that write their files out in place; it copies the list into a vector and
    // leaves the work to the constructor below.
    ScriptDirectory(std::initializer_list<File> files) : ScriptDirectory(std::vector<File>(files)) {}
    // Writes every file before any compilation starts, so the scripts may name each other in any
    // order. The list must not be empty, since the first entry becomes the script. The unnamed int
    // carries no value; BrokenScript passes 0 for it along with a ready vector.
    explicit ScriptDirectory(const std::vector<File>& files, int = 0)
    {
        for (const File& file : files) Write(file.name, file.contents);
        script = path + "/" + files.front().name;
    }
    void Write(const std::string& name, const std::string& contents) const { scratch_.Write(name, contents); }

private:
    // Must stay declared ahead of path: members are initialised in the order of their declaration,
    // and path is read from this one.
    kwt::support::ScratchDirectory scratch_{"rc", kwt::support::ScratchDirectory::Stay};

public:
    const std::string path = scratch_.Path();
    // The full path, not the bare name. The compiler is opened with it, and so its messages begin
    // with it, which the tests of the error texts rely on.
    std::string script;
};

// The directories searched for includes such as windows.h and shell/shell.rc. KWT_SOURCE_DIR has
// to be a string literal from the build, because it is joined to the rest by literal
// concatenation.
std::vector<std::string> IncludeDirectories()
{
    return {KWT_SOURCE_DIR "/platform/include", KWT_SOURCE_DIR "/framework"};
}

// Runs the reading half of the compiler in this process and emits nothing. An rc::CompileError
// passes straight through to the caller, in which case named is left as it was. The "search"
// subdirectory is always given as the search path for pictures, though only some tests put files
// there.
rc::Script Compile(const ScriptDirectory& directory, std::vector<std::string>* named = nullptr)
{
    rc::Preprocessor preprocessor(IncludeDirectories());
    preprocessor.Open(directory.script);
    std::vector<std::string> files;
    rc::Script script = rc::ParseScript(preprocessor, {directory.path + "/search"}, files);
    if (named) *named = files;
    return script;
}

// A minimal BMP file (1 x 1, 24 bits) and ICO file (one 1 x 1 picture).
std::string TinyBmp()
{
    // The sizes add up by hand: 14 bytes of file header and 40 of info header put the bits at 54,
    // and one 24-bit pixel takes 3 bytes padded to 4, which makes the file 58 bytes long.
    std::string bmp = "BM";
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) bmp += char(v >> (8 * i)); };
    auto put16 = [&](uint16_t v) { bmp += char(v); bmp += char(v >> 8); };
    put32(58); put32(0); put32(54);
    put32(40); put32(1); put32(1); put16(1); put16(24); put32(0); put32(4); put32(0); put32(0); put32(0); put32(0);
    // The length is given explicitly because the last byte is zero; built from the bare literal,
    // the string would end after three bytes and the row would lack its padding.
    bmp += std::string("\x10\x20\x30\x00", 4);
    return bmp;
}

// A BMP file of the given form, with as many bytes of bits as it says it has.
std::string Bmp(int32_t width, int32_t height, uint16_t bpp, uint32_t compression, uint16_t planes = 1,
                uint32_t colours = 0, int64_t bitsBytes = -1)
{
    std::string bmp = "BM";
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) bmp += char(v >> (8 * i)); };
    auto put16 = [&](uint16_t v) { bmp += char(v); bmp += char(v >> 8); };
    // Up to 8 bits a pixel there is a palette of 4-byte entries, and a count of 0 means the full
    // one: 8 bits give 256 entries or 1024 bytes. A stated count is taken as it is, even beyond
    // what the depth allows, so 300 colours give 1200 bytes, as the LargePalette case needs.
    uint32_t palette = bpp <= 8 ? 4 * (colours ? colours : (1u << bpp)) : 0;
    // Rows are padded to whole 32-bit units. For 100 pixels of 24 bits that is (2400 + 31) / 32 =
    // 75 units, or 300 bytes. The width is widened to 64 bits before it is negated, so the lowest
    // int32_t does not overflow.
    uint64_t stride = (uint64_t(width < 0 ? -int64_t(width) : width) * bpp + 31) / 32 * 4;
    uint64_t rows = uint64_t(height < 0 ? -int64_t(height) : height);
    // A bitsBytes of zero or more replaces the computed size while the header keeps its
    // dimensions. BitsCutShort uses this: 100 x 100 at 24 bits calls for 30000 bytes and gets
    // 1000. EmptyBitmap uses it the other way, since a width of 0 would compute to no bits at all.
    uint64_t bits = bitsBytes >= 0 ? uint64_t(bitsBytes) : stride * rows;
    put32(uint32_t(54 + palette + bits)); put32(0); put32(54 + palette);
    put32(40); put32(uint32_t(width)); put32(uint32_t(height)); put16(planes); put16(bpp); put32(compression);
    put32(0); put32(0); put32(0); put32(colours); put32(0);
    bmp += std::string(palette, '\x40');
    bmp += std::string(size_t(bits), '\x7f');
    return bmp;
}

// An icon file of 70 bytes: 6 of header, one 16-byte directory entry, then the picture at offset
// 22. The picture's 48 bytes are a 40-byte info header, one 32-bit pixel and one 4-byte row of the
// AND mask.
std::string TinyIco()
{
    std::string ico;
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) ico += char(v >> (8 * i)); };
    auto put16 = [&](uint16_t v) { ico += char(v); ico += char(v >> 8); };
    put16(0); put16(1); put16(1);
    ico += char(1); ico += char(1); ico += char(0); ico += char(0); put16(1); put16(32); put32(48); put32(22);
    // The height is 2 for a picture one pixel high, because an icon's info header counts the
    // colour rows and the mask rows together.
    put32(40); put32(1); put32(2); put16(1); put16(32); put32(0); put32(0); put32(0); put32(0); put32(0); put32(0);
    put32(0xff112233); put32(0);
    return ico;
}

// ---- Good scripts ----

TEST(ResourceCompiler, MenuItemsOptionsAndPopups)
{
    // The script mixes BEGIN/END with braces and leaves out the comma before MENUBREAK, so both
    // spellings of a block and both ways of adding an option are covered. The doubled backslash
    // before t reaches the script as an escape, which the compiler itself has to turn into a tab.
    ScriptDirectory dir({{"menu.rc",
                          "#include <windows.h>\n"
                          "#define IDM_MAIN 1000\n"
                          "IDM_MAIN MENU DISCARDABLE\n"
                          "BEGIN\n"
                          "    POPUP \"&Game\"\n"
                          "    {\n"
                          "        MENUITEM \"&New\\tF2\", 104\n"
                          "        MENUITEM \"&Undo\", 105, GRAYED\n"
                          "        MENUITEM \"&Sound\", 106, CHECKED, INACTIVE\n"
                          "        MENUITEM SEPARATOR\n"
                          "        POPUP \"&More\", GRAYED\n"
                          "        BEGIN\n"
                          "            MENUITEM \"Deep\", 200 MENUBREAK\n"
                          "        END\n"
                          "    }\n"
                          "    MENUITEM \"&Help\", 300, HELP\n"
                          "END\n"}});
    rc::Script script = Compile(dir);
    // The counts are asserted, not merely expected, before the elements are used: a wrong count
    // ends the test there instead of indexing past the end of the vector.
    ASSERT_EQ(script.menus.size(), 1u);
    const rc::Menu& menu = script.menus[0];
    EXPECT_EQ(menu.id.number, 1000);
    ASSERT_EQ(menu.items.size(), 2u);
    const rc::MenuItem& game = menu.items[0];
    EXPECT_EQ(game.text, "&Game");
    EXPECT_EQ(game.flags, 0x10u);  // MF_POPUP
    ASSERT_EQ(game.items.size(), 5u);
    EXPECT_EQ(game.items[0].text, "&New\tF2");
    EXPECT_EQ(game.items[0].id, 104u);
    EXPECT_EQ(game.items[0].flags, 0u);
    EXPECT_EQ(game.items[1].flags, 0x1u);          // MF_GRAYED
    EXPECT_EQ(game.items[2].flags, 0x8u | 0x2u);   // MF_CHECKED | MF_DISABLED
    EXPECT_TRUE(game.items[3].separator);
    EXPECT_EQ(game.items[3].flags, 0x800u);        // MF_SEPARATOR
    EXPECT_EQ(game.items[4].flags, 0x10u | 0x1u);  // a greyed popup
    ASSERT_EQ(game.items[4].items.size(), 1u);
    EXPECT_EQ(game.items[4].items[0].flags, 0x40u);  // MF_MENUBREAK
    EXPECT_EQ(menu.items[1].flags, 0x4000u);         // MF_HELP
    EXPECT_EQ(menu.items[1].id, 300u);
}

// Each control statement brings its own class and default style, which the
// script's flags add to or (with NOT) take away from.
struct ControlCase {
    // One statement as it stands in a dialog's body; the test supplies the dialog around it.
    const char* statement;
    rc::ControlKind kind;
    // The spelling expected in the result, which for the standard classes is the canonical one,
    // whatever the case or keyword in the script.
    const char* className;
    // The complete style after defaults and flags are combined, not just the part the statement
    // names.
    uint32_t style;
};

// The common base is 0x50000000, WS_CHILD | WS_VISIBLE. LTEXT adds WS_GROUP (0x20000), so RTEXT,
// with alignment 2, goes from 0x50020002 to 0x50000002 under NOT WS_GROUP. NOT reaches only the
// name after it: NOT WS_TABSTOP | WS_DISABLED takes 0x10000 from 0x50010000 and adds 0x08000000,
// giving 0x58000000. CONTROL brings the base alone, so a tab stop has to be written out.
// Lower-case "static" and the bare word BUTTON yield the standard class names, while an unknown
// class keeps its own.
const ControlCase kControlCases[] = {
    {"LTEXT \"t\", -1, 1, 2, 3, 4", rc::ControlKind::Static, "Static", 0x50020000u},
    {"CTEXT \"t\", -1, 1, 2, 3, 4", rc::ControlKind::Static, "Static", 0x50020001u},
    {"RTEXT \"t\", -1, 1, 2, 3, 4, NOT WS_GROUP", rc::ControlKind::Static, "Static", 0x50000002u},
    {"ICON 1004, -1, 1, 2, 3, 4", rc::ControlKind::Static, "Static", 0x50000003u},
    {"ICON 1004, -1, 1, 2", rc::ControlKind::Static, "Static", 0x50000003u},
    {"PUSHBUTTON \"t\", 1, 1, 2, 3, 4", rc::ControlKind::Button, "Button", 0x50010000u},
    {"DEFPUSHBUTTON \"t\", 1, 1, 2, 3, 4, WS_GROUP", rc::ControlKind::Button, "Button", 0x50030001u},
    {"PUSHBUTTON \"t\", 1, 1, 2, 3, 4, NOT WS_TABSTOP | WS_DISABLED", rc::ControlKind::Button, "Button", 0x58000000u},
    {"GROUPBOX \"t\", 1, 1, 2, 3, 4", rc::ControlKind::Button, "Button", 0x50000007u},
    {"AUTOCHECKBOX \"t\", 1, 1, 2, 3, 4", rc::ControlKind::Button, "Button", 0x50010003u},
    {"SCROLLBAR 100, 1, 2, 3, 4, SBS_HORZ | WS_TABSTOP", rc::ControlKind::ScrollBar, "ScrollBar", 0x50010000u},
    {"COMBOBOX 102, 1, 2, 3, 4, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP", rc::ControlKind::ComboBox, "ComboBox",
     0x50210003u},
    {"COMBOBOX 102, 1, 2, 3, 4", rc::ControlKind::ComboBox, "ComboBox", 0x50010001u},
    {"EDITTEXT 103, 1, 2, 3, 4", rc::ControlKind::Edit, "Edit", 0x50810000u},
    {"LISTBOX 104, 1, 2, 3, 4", rc::ControlKind::ListBox, "ListBox", 0x50800001u},
    {"CONTROL \"\", -1, \"Static\", SS_BLACKFRAME, 1, 2, 3, 4", rc::ControlKind::Static, "Static", 0x50000007u},
    {"CONTROL \"\", -1, \"static\", SS_WHITEFRAME | NOT WS_VISIBLE, 1, 2, 3, 4", rc::ControlKind::Static, "Static",
     0x40000009u},
    {"CONTROL 1004, -1, \"Static\", SS_ICON, 1, 2, 3, 4", rc::ControlKind::Static, "Static", 0x50000003u},
    {"CONTROL \"\", 100, \"ScrollBar\", SBS_HORZ | WS_TABSTOP, 1, 2, 3, 4", rc::ControlKind::ScrollBar, "ScrollBar",
     0x50010000u},
    {"CONTROL \"\", 102, \"ComboBox\", CBS_DROPDOWNLIST | WS_VSCROLL, 1, 2, 3, 4", rc::ControlKind::ComboBox,
     "ComboBox", 0x50200003u},
    {"CONTROL \"&OK\", 1, BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 1, 2, 3, 4", rc::ControlKind::Button,
     "Button", 0x50030001u},
    {"CONTROL \"x\", 5, \"KWTCustom\", 0, 1, 2, 3, 4", rc::ControlKind::Custom, "KWTCustom", 0x50000000u},
};

class ControlStatement : public ::testing::TestWithParam<ControlCase> {};

// Wraps the row's statement in a minimal dialog. Each row places its control at 1, 2, so the
// position can be compared without a column for it; the size is left alone because one ICON row
// gives none.
TEST_P(ControlStatement, HasClassAndStyle)
{
    const ControlCase& c = GetParam();
    ScriptDirectory dir({{"dialog.rc", std::string("#include <windows.h>\n1 DIALOG 0, 0, 100, 50\nBEGIN\n    ") +
                                           c.statement + "\nEND\n"}});
    rc::Script script = Compile(dir);
    ASSERT_EQ(script.dialogs.size(), 1u);
    ASSERT_EQ(script.dialogs[0].controls.size(), 1u);
    const rc::Control& control = script.dialogs[0].controls[0];
    EXPECT_EQ(int(control.kind), int(c.kind));
    EXPECT_EQ(control.className, c.className);
    // std::hex acts on the message alone, so that a failure shows the style in the same base as
    // the table.
    EXPECT_EQ(control.style, c.style) << std::hex << control.style;
    EXPECT_EQ(control.x, 1);
    EXPECT_EQ(control.y, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlStatement, ::testing::ValuesIn(kControlCases));

// Compiles the shell's real scripts, so the ids, sizes and texts below follow those files and have
// to change with them. The caption macro is defined ahead of the includes, which shows that a
// definition in the outer script reaches the files it includes.
TEST(ResourceCompiler, ShellDialogsAsTheProgramsUseThem)
{
    ScriptDirectory dir({{"game.rc",
                          "#include <windows.h>\n"
                          "#define KWT_OPTIONS_CAPTION \"Brambles Solitaire Options\"\n"
                          "#include \"shell/shell.rc\"\n"
                          "#include \"shell/menu.rc\"\n"}});
    rc::Script script = Compile(dir);
    ASSERT_EQ(script.dialogs.size(), 2u);
    const rc::Dialog& options = script.dialogs[0];
    EXPECT_EQ(options.id.number, 1005);
    EXPECT_EQ(options.caption, "Brambles Solitaire Options");
    // WS_POPUP | WS_CAPTION | WS_SYSMENU with DS_MODALFRAME (0x80) and DS_SETFONT (0x40).
    EXPECT_EQ(options.style, 0x80C800C0u);
    EXPECT_EQ(options.pointSize, 8);
    EXPECT_EQ(options.faceName, "MS Sans Serif");
    const rc::Dialog& about = script.dialogs[1];
    EXPECT_EQ(about.id.number, 3000);
    EXPECT_EQ(about.style, 0x80C800C0u);
    EXPECT_EQ(about.cx, 207);
    EXPECT_EQ(about.cy, 243);
    ASSERT_FALSE(about.controls.empty());
    // The first control takes its text from a resource number instead of a string, and the number
    // then arrives in textOrdinal.
    EXPECT_TRUE(about.controls[0].hasOrdinalText);
    EXPECT_EQ(about.controls[0].textOrdinal.number, 1004);
    EXPECT_EQ(about.controls.back().id, 1);  // IDOK
    // A default push button: the child base 0x50000000, WS_TABSTOP (0x10000) and BS_DEFPUSHBUTTON
    // (1).
    EXPECT_EQ(about.controls.back().style, 0x50010001u);
    ASSERT_EQ(script.menus.size(), 1u);
    EXPECT_EQ(script.menus[0].items[0].items[1].text, "&Undo");
    EXPECT_EQ(script.menus[0].items[0].items[1].id, 105u);
}

// Three dialogs separate what is implied from what is written. The first has no STYLE and gets the
// default style; in the second, STYLE replaces that default, so WS_SYSMENU is gone and only
// CAPTION's bits join WS_POPUP; the third uses the extended form with its help ids, extended
// styles and longer FONT statement.
TEST(ResourceCompiler, DialogStatementsAndImpliedStyles)
{
    ScriptDirectory dir({{"dialog.rc",
                          "#include <windows.h>\n"
                          "1 DIALOG 1, 2, 30, 40\n"
                          "BEGIN\nEND\n"
                          "2 DIALOG 0, 0, 30, 40\n"
                          "STYLE WS_POPUP\n"
                          "CAPTION \"Caption\"\n"
                          "BEGIN\nEND\n"
                          "3 DIALOGEX 0, 0, 30, 40, 77\n"
                          "STYLE DS_MODALFRAME | WS_POPUP\n"
                          "EXSTYLE WS_EX_TOPMOST\n"
                          "FONT 9, \"Arial\", 700, 1, 0\n"
                          "MENU 1000\n"
                          "CLASS \"KWTDialog\"\n"
                          "BEGIN\n"
                          "    LTEXT \"t\", 0x10000, 1, 2, 3, 4, SS_NOPREFIX, WS_EX_TRANSPARENT, 55\n"
                          "    LTEXT \"u\", 0xFFFFFFFF, 1, 2, 3, 4, SS_NOPREFIX, 0, 0xFFFFFFFF\n"
                          "END\n"}});
    rc::Script script = Compile(dir);
    ASSERT_EQ(script.dialogs.size(), 3u);
    EXPECT_EQ(script.dialogs[0].style, 0x80880000u);  // WS_POPUP | WS_BORDER | WS_SYSMENU
    EXPECT_EQ(script.dialogs[0].x, 1);
    EXPECT_FALSE(script.dialogs[0].hasFont);
    EXPECT_EQ(script.dialogs[1].style, 0x80C00000u);  // CAPTION adds WS_CAPTION
    const rc::Dialog& extended = script.dialogs[2];
    EXPECT_TRUE(extended.extended);
    EXPECT_EQ(extended.style, 0x800000C0u);  // FONT adds DS_SETFONT
    EXPECT_EQ(extended.exStyle, 0x8u);
    EXPECT_EQ(extended.helpId, 77u);
    EXPECT_EQ(extended.pointSize, 9);
    EXPECT_EQ(extended.weight, 700);
    EXPECT_EQ(extended.italic, 1);
    EXPECT_EQ(extended.charset, 0);
    EXPECT_EQ(extended.menu.number, 1000);
    EXPECT_TRUE(extended.windowClass.isName);
    EXPECT_EQ(extended.windowClass.name, "KWTDialog");
    ASSERT_EQ(extended.controls.size(), 2u);
    EXPECT_EQ(extended.controls[0].id, 0x10000);  // DIALOGEX ids are 32 bits
    // LTEXT's default 0x50020000 with SS_NOPREFIX (0x80) added.
    EXPECT_EQ(extended.controls[0].style, 0x50020080u);
    EXPECT_EQ(extended.controls[0].exStyle, 0x20u);
    EXPECT_EQ(extended.controls[0].helpId, 55u);
    // The full 32 bits of a DWORD id, as the int the program sees, in C++ that
    // compiles into the table's int field.
    EXPECT_EQ(extended.controls[1].id, -1);
    EXPECT_EQ(extended.controls[1].helpId, 0xFFFFFFFFu);
    // Looks for the id printed as an unsigned number followed by a hexadecimal field. Such a value
    // does not fit an int, and C++ refuses that narrowing inside a braced initialiser.
    EXPECT_EQ(rc::EmitTable(script, dir.script, "").find("4294967295, 0x"), std::string::npos);
}

TEST(ResourceCompiler, StringsEscapesAndJoining)
{
    ScriptDirectory dir({{"strings.rc",
                          "STRINGTABLE\n"
                          "BEGIN\n"
                          "    7, \"say \"\"hi\"\"\"\n"
                          "    2 \"tab\\there\\nline \\\\ \\x41\\101\"\n"
                          "    3, \"joined \" \"from \"\n"
                          "       \"three\"\n"
                          "END\n"
                          "STRINGTABLE { 1 \"first\" }\n"}});
    rc::Script script = Compile(dir);
    ASSERT_EQ(script.strings.size(), 4u);  // sorted by id
    EXPECT_EQ(script.strings[0].id, 1u);
    EXPECT_EQ(script.strings[1].text, "tab\there\nline \\ AA");
    EXPECT_EQ(script.strings[2].text, "joined from three");
    EXPECT_EQ(script.strings[3].text, "say \"hi\"");
}

TEST(ResourceCompiler, PreprocessorConditionalsMacrosAndHeaders)
{
    // PICKED becomes 1 only if FEATURE, defined as empty in ids.h, counts as defined and BASE
    // passes the comparison. The group under UNDEFINED_NAME holds an unclosed quote, so skipped
    // text must not be split into tokens. SQUARE may be defined in a header because nothing uses
    // it; a use is an error, as the FunctionLikeMacro case shows.
    ScriptDirectory dir({{"main.rc",
                          "#include \"ids.h\"\n"
                          "#define TEXT_OF_ONE \"one\"\n"
                          "#define NESTED (BASE + 1)\n"
                          "#if defined(FEATURE) && BASE >= 100\n"
                          "#  define PICKED 1\n"
                          "#elif 1\n"
                          "#  define PICKED 2\n"
                          "#else\n"
                          "#  error not here\n"
                          "#endif\n"
                          "#ifndef FEATURE\n"
                          "#error FEATURE comes from ids.h\n"
                          "#endif\n"
                          "#ifdef UNDEFINED_NAME\n"
                          "   this line is not read at all ( \" \n"
                          "#endif\n"
                          "/* a comment\n"
                          "   over lines */ STRINGTABLE // and one to the end\n"
                          "BEGIN\n"
                          "    BASE, TEXT_OF_ONE\n"
                          "    NESTED * 2, \"two\"\n"
                          "    PICKED, \"picked\"\n"
                          "    (WORD)0x10005, \"cast\"\n"
                          "    ~0xFFFFFFF0 | 0x10, \"complement\"\n"
                          "END\n"},
                         {"ids.h",
                          "#pragma once\n"
                          "#include <stdio.h>\n"  // a C library header: passed over
                          "#define BASE 100\n"
                          "#define FEATURE\n"
                          "#define SQUARE(x) ((x) * (x))\n"
                          "int declarations(void); /* skipped, as in any header */\n"
                          "struct Skipped { int x; };\n"}});
    rc::Script script = Compile(dir);
    ASSERT_EQ(script.strings.size(), 5u);
    EXPECT_EQ(script.strings[0].id, 1u);  // PICKED
    EXPECT_EQ(script.strings[1].id, 5u);  // (WORD) keeps the low 16 bits
    // ~0xFFFFFFF0 is 0xF in 32 bits, and with 0x10 that makes 0x1F. A complement kept in 64 bits
    // would have its upper half set and would not come to 31.
    EXPECT_EQ(script.strings[2].id, 31u);
    EXPECT_EQ(script.strings[3].id, 100u);
    EXPECT_EQ(script.strings[3].text, "one");
    // NESTED is (BASE + 1), so the number is (100 + 1) * 2. Were the brackets lost in expansion,
    // it would be 102.
    EXPECT_EQ(script.strings[4].id, 202u);
}

TEST(ResourceCompiler, FilesBesideTheScriptThenInSearchPaths)
{
    // mask.bmp exists in both places, and the copy under search is not a bitmap, so taking the
    // wrong one fails at once. The path to face.bmp is written with an escaped backslash, as
    // Windows scripts do, and has to be found as a subdirectory here.
    ScriptDirectory dir({{"files.rc",
                          "2000 BITMAP \"mask.bmp\"\n"
                          "2001 BITMAP \"cards\\\\face.bmp\"\n"
                          "SPLASH BITMAP \"generated.bmp\"\n"
                          "1004 ICON \"app.ico\"\n"},
                         {"mask.bmp", TinyBmp()},
                         {"cards/face.bmp", TinyBmp()},
                         {"search/generated.bmp", TinyBmp()},
                         {"search/mask.bmp", "not the one beside the script"},
                         {"app.ico", TinyIco()}});
    std::vector<std::string> named;
    rc::Script script = Compile(dir, &named);
    ASSERT_EQ(script.bitmaps.size(), 3u);
    EXPECT_EQ(script.bitmaps[0].path, dir.path + "/mask.bmp");
    EXPECT_EQ(script.bitmaps[0].bytes, TinyBmp());
    EXPECT_EQ(script.bitmaps[1].path, dir.path + "/cards/face.bmp");
    EXPECT_EQ(script.bitmaps[2].path, dir.path + "/search/generated.bmp");
    // A first word that is not a number makes a named resource.
    EXPECT_TRUE(script.bitmaps[2].id.isName);
    EXPECT_EQ(script.bitmaps[2].id.name, "SPLASH");
    ASSERT_EQ(script.icons.size(), 1u);
    EXPECT_EQ(script.icons[0].id.number, 1004);
    EXPECT_EQ(named.size(), 4u);  // every named file is a dependency
}

// The emitted pictures of one scale lie together, the 1x ones first, so that
// a program reading the pictures of its scale touches no page of the others.
TEST(ResourceCompiler, PicturesOfOneScaleAreEmittedTogether)
{
    // The script names only the 1x files; the @2x and @3x ones are picked up from beside them.
    // b.bmp has no larger versions, which is why the searches below ask for bitmaps 0 and 2 alone
    // at those scales.
    ScriptDirectory dir({{"files.rc", "1 BITMAP \"a.bmp\"\n2 BITMAP \"b.bmp\"\n3 BITMAP \"c.bmp\"\n"},
                         {"a.bmp", TinyBmp()},
                         {"a@2x.bmp", TinyBmp()},
                         {"a@3x.bmp", TinyBmp()},
                         {"b.bmp", TinyBmp()},
                         {"c.bmp", TinyBmp()},
                         {"c@2x.bmp", TinyBmp()},
                         {"c@3x.bmp", TinyBmp()}});
    rc::Script script = Compile(dir, nullptr);
    const std::string table = rc::EmitTable(script, dir.script, "");
    // Gives the position of an array's definition in the emitted text. The closing [] belongs to
    // the pattern: it keeps kBitmap0 from matching kBitmap0_2x. EXPECT is used because ASSERT
    // returns without a value, which a lambda returning a position does not allow.
    auto at = [&](const std::string& name) {
        size_t found = table.find("const unsigned char " + name + "[]");
        EXPECT_NE(found, std::string::npos) << name;
        return found;
    };
    const size_t lastOne = std::max({at("kBitmap0"), at("kBitmap1"), at("kBitmap2")});
    const size_t firstTwo = std::min(at("kBitmap0_2x"), at("kBitmap2_2x")),
                 lastTwo = std::max(at("kBitmap0_2x"), at("kBitmap2_2x"));
    const size_t firstThree = std::min(at("kBitmap0_3x"), at("kBitmap2_3x"));
    EXPECT_LT(lastOne, firstTwo);
    EXPECT_LT(lastTwo, firstThree);
}

// ---- Broken scripts: the error names the file and line ----

struct BrokenCase {
    // Becomes part of the test's name, so it has to be unique in the table and made of letters and
    // digits.
    const char* name;
    // The first entry is the script that gets compiled; the rest are files it names.
    std::vector<File> files;
    // Relative to the scratch directory, and not always the script: an error inside an included
    // file belongs to that file.
    const char* file;  // where the error is reported
    // Counted from 1, in the file above.
    int line;
    const char* message;  // part of the message
};

const std::string kHeader = "#include <windows.h>\n";

const BrokenCase kBrokenCases[] = {
    {"UnknownResourceType", {{"a.rc", "1 BITMAPS \"x.bmp\"\n"}}, "a.rc", 1, "unknown resource type 'BITMAPS'"},
    {"UnsupportedResourceType", {{"a.rc", "\n1 CURSOR \"x.cur\"\n"}}, "a.rc", 2, "not supported"},
    {"MissingFile", {{"a.rc", "\n\n1 BITMAP \"missing.bmp\"\n"}}, "a.rc", 3, "cannot find the file 'missing.bmp'"},
    {"NotABitmap", {{"a.rc", "1 BITMAP \"x.bmp\"\n"}, {"x.bmp", "GIF89a......................"}}, "a.rc", 1,
     "is not a BMP file"},
    {"CutShortBitmap", {{"a.rc", "1 BITMAP \"x.bmp\"\n"}, {"x.bmp", TinyBmp().substr(0, 30)}}, "a.rc", 1, "cut short"},
    {"NotAnIcon", {{"a.rc", "1 ICON \"x.ico\"\n"}, {"x.ico", TinyBmp()}}, "a.rc", 1, "is not an icon file"},
    {"CutShortIcon", {{"a.rc", "1 ICON \"x.ico\"\n"}, {"x.ico", TinyIco().substr(0, 40)}}, "a.rc", 1, "cut short"},
    {"DuplicateBitmap",
     {{"a.rc", "1 BITMAP \"x.bmp\"\n1 BITMAP \"x.bmp\"\n"}, {"x.bmp", TinyBmp()}},
     "a.rc", 2, "BITMAP 1 is defined twice"},
    {"DuplicateString", {{"a.rc", "STRINGTABLE\nBEGIN\n 1 \"a\"\n 1 \"b\"\nEND\n"}}, "a.rc", 4, "string 1 is defined twice"},
    {"UnterminatedString", {{"a.rc", "STRINGTABLE\nBEGIN\n 1 \"open\nEND\n"}}, "a.rc", 3, "unterminated string"},
    {"UnknownName", {{"a.rc", kHeader + "1 DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP | WS_CAPTON\nBEGIN\nEND\n"}}, "a.rc", 3,
     "unknown name 'WS_CAPTON'"},
    {"MissingEnd", {{"a.rc", "1 MENU\nBEGIN\n  MENUITEM \"a\", 1\n"}}, "a.rc", 3, "expected END"},
    {"BadMenuOption", {{"a.rc", "1 MENU\nBEGIN\n  MENUITEM \"a\", 1, GRAYD\nEND\n"}}, "a.rc", 3, "'GRAYD'"},
    {"MenuItemWithoutId", {{"a.rc", "1 MENU\nBEGIN\n  MENUITEM \"a\"\nEND\n"}}, "a.rc", 4, "expected ','"},
    {"UnknownControl", {{"a.rc", "1 DIALOG 0, 0, 10, 10\nBEGIN\n  LABEL \"a\", 1, 0, 0, 1, 1\nEND\n"}}, "a.rc", 3,
     "'LABEL'"},
    {"TextControlWithoutText", {{"a.rc", "1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT 5, 1, 0, 0, 1, 1\nEND\n"}}, "a.rc", 3,
     "a string"},
    {"CoordinateOutOfRange", {{"a.rc", "1 DIALOG 0, 0, 40000, 10\nBEGIN\nEND\n"}}, "a.rc", 1, "out of range"},
    {"IfWithoutEndif", {{"a.rc", "\n#ifdef X\n1 MENU { }\n"}}, "a.rc", 2, "#if without #endif"},
    {"ElseWithoutIf", {{"a.rc", "#else\n"}}, "a.rc", 1, "#else without #if"},
    {"ErrorDirective", {{"a.rc", "#define A 1\n#if A\n#error wrong configuration\n#endif\n"}}, "a.rc", 3,
     "#error wrong configuration"},
    {"UnknownDirective", {{"a.rc", "#import \"x\"\n"}}, "a.rc", 1, "unknown directive #import"},
    {"MissingInclude", {{"a.rc", "\n#include \"nowhere.h\"\n"}}, "a.rc", 2, "cannot find the include file 'nowhere.h'"},
    {"MissingSystemIncludeFromScript", {{"a.rc", "#include <nowhere.h>\n"}}, "a.rc", 1, "'nowhere.h'"},
    {"ErrorInsideIncludedFile",
     {{"a.rc", "#include \"part.rc\"\n"}, {"part.rc", "// part\n\n1 MENU\nBEGIN\n  POPUP 7\nEND\n"}},
     "part.rc", 5, "expected the popup's text"},
    {"ErrorInsideHeader", {{"a.rc", "#include \"ids.h\"\n"}, {"ids.h", "#define A 1\n#if A +\n#endif\n"}}, "ids.h", 2,
     "expected a number"},
    {"FunctionLikeMacro", {{"a.rc", "#define ID(x) (x)\nSTRINGTABLE { ID(1) \"a\" }\n"}}, "a.rc", 2, "function-like"},
    {"DivisionByZero", {{"a.rc", "STRINGTABLE { 1/0 \"a\" }\n"}}, "a.rc", 1, "division by zero"},
    {"ResourceNumberOutOfRange", {{"a.rc", "70000 MENU { }\n"}}, "a.rc", 1, "out of range"},
    {"DialogStatementUnknown", {{"a.rc", "1 DIALOG 0, 0, 1, 1\nTITLE \"x\"\nBEGIN\nEND\n"}}, "a.rc", 2, "'TITLE'"},
    // Arithmetic beyond 64 bits, in #if lines and in statements.
    {"DivisionOverflows", {{"a.rc", "\n#if 0x8000000000000000 / -1\n#endif\n"}}, "a.rc", 2, "'/' does not fit"},
    {"ModuloOverflows", {{"a.rc", "#if 0x8000000000000000 % -1\n#endif\n"}}, "a.rc", 1, "'%' does not fit"},
    {"ProductOverflows", {{"a.rc", "STRINGTABLE { 0x4000000000000000 * 4 \"a\" }\n"}}, "a.rc", 1, "'*' does not fit"},
    {"SumOverflows", {{"a.rc", "#if 0x7FFFFFFFFFFFFFFF + 1\n#endif\n"}}, "a.rc", 1, "'+' does not fit"},
    {"DifferenceOverflows", {{"a.rc", "#if -0x7FFFFFFFFFFFFFFF - 2\n#endif\n"}}, "a.rc", 1, "'-' does not fit"},
    {"NegationOverflows", {{"a.rc", "#if -(0x8000000000000000)\n#endif\n"}}, "a.rc", 1, "'-' does not fit"},
    // Nesting that would run the compiler out of stack or time.
    {"DeepParentheses", {{"a.rc", "#if " + std::string(4000, '(') + "1" + std::string(4000, ')') + "\n#endif\n"}},
     "a.rc", 1, "nested too deeply"},
    {"DeepSigns", {{"a.rc", "STRINGTABLE { " + std::string(100000, '-') + "1 \"a\" }\n"}}, "a.rc", 1,
     "nested too deeply"},
    {"DeepPopups",
     {{"a.rc", [] {
           std::string menu = "1 MENU\nBEGIN\n";
           for (int i = 0; i < 5000; ++i) menu += "POPUP \"p\"\nBEGIN\n";
           return menu;
       }()}},
     "a.rc", 69, "nested more than 32 deep"},
    {"MacroGrowsExponentially",
     {{"a.rc", [] {
           std::string defines = "#define M0 1\n";
           for (int i = 1; i <= 40; ++i)
               defines += "#define M" + std::to_string(i) + " (M" + std::to_string(i - 1) + "+M" + std::to_string(i - 1) + ")\n";
           return defines + "STRINGTABLE { M40 \"a\" }\n";
       }()}},
     "a.rc", 42, "the macro 'M40' expands to more than"},
    {"MacroGrowsExponentiallyInIf",
     {{"a.rc", [] {
           std::string defines = "#define M0 1\n";
           // The same doubling without a plus sign. The result would not be a valid expression
           // either, but the expected error is that of the expansion, which has to be cut off
           // before evaluation.
           for (int i = 1; i <= 40; ++i)
               defines += "#define M" + std::to_string(i) + " M" + std::to_string(i - 1) + " M" + std::to_string(i - 1) + "\n";
           return defines + "#if M40\n#endif\n";
       }()}},
     "a.rc", 42, "the macro 'M40' expands to more than"},
    {"MacroChainTooDeep",
     {{"a.rc", [] {
           std::string defines = "#define M0 1\n";
           for (int i = 1; i <= 5000; ++i) defines += "#define M" + std::to_string(i) + " M" + std::to_string(i - 1) + "\n";
           return defines + "STRINGTABLE { M5000 \"a\" }\n";
       }()}},
     "a.rc", 5002, "the macro 'M5000' is nested more than"},
    // Values outside their fields.
    {"ExtendedControlIdBeyond32Bits",
     {{"a.rc", "1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 0x100000000, 0, 0, 1, 1\nEND\n"}}, "a.rc", 3,
     "a control id 4294967296 is out of range"},
    {"ControlIdBeyondAWord", {{"a.rc", "1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 65536, 0, 0, 1, 1\nEND\n"}},
     "a.rc", 3, "out of range"},
    {"HelpIdBeyond32Bits", {{"a.rc", "1 DIALOGEX 0, 0, 10, 10, 0x100000000\nBEGIN\nEND\n"}}, "a.rc", 1,
     "a help id 4294967296 is out of range"},
    {"StyleBeyond32Bits", {{"a.rc", "1 DIALOG 0, 0, 10, 10\nSTYLE 0x100000000\nBEGIN\nEND\n"}}, "a.rc", 2,
     "does not fit in 32 bits"},
    {"StringNumberBeyondAWord", {{"a.rc", "STRINGTABLE { 65536 \"a\" }\n"}}, "a.rc", 1, "out of range"},
    // Bitmaps the program could not read.
    {"CompressedBitmap", {{"a.rc", "1 BITMAP \"x.bmp\"\n"}, {"x.bmp", Bmp(4, 4, 8, 1)}}, "a.rc", 1, "is compressed"},
    {"BitfieldsBitmap", {{"a.rc", "1 BITMAP \"x.bmp\"\n"}, {"x.bmp", Bmp(4, 4, 32, 3)}}, "a.rc", 1, "is compressed"},
    {"SixteenBitBitmap", {{"a.rc", "1 BITMAP \"x.bmp\"\n"}, {"x.bmp", Bmp(4, 4, 16, 0)}}, "a.rc", 1,
     "has 16 bits per pixel"},
    {"TwoPlaneBitmap", {{"a.rc", "1 BITMAP \"x.bmp\"\n"}, {"x.bmp", Bmp(4, 4, 24, 0, 2)}}, "a.rc", 1, "bits per pixel"},
    {"EmptyBitmap", {{"a.rc", "1 BITMAP \"x.bmp\"\n"}, {"x.bmp", Bmp(0, 4, 24, 0, 1, 0, 4)}}, "a.rc", 1, "0 x 4 pixels"},
    {"HugeBitmap", {{"a.rc", "1 BITMAP \"x.bmp\"\n"}, {"x.bmp", Bmp(40000, 1, 1, 0)}}, "a.rc", 1, "40000 x 1 pixels"},
    {"LargePalette", {{"a.rc", "1 BITMAP \"x.bmp\"\n"}, {"x.bmp", Bmp(4, 4, 8, 0, 1, 300)}}, "a.rc", 1,
     "more than 256 entries"},
    {"BitsCutShort", {{"a.rc", "1 BITMAP \"x.bmp\"\n"}, {"x.bmp", Bmp(100, 100, 24, 0, 1, 0, 1000)}}, "a.rc", 1,
     "cut short"},
};

class BrokenScript : public ::testing::TestWithParam<BrokenCase> {};

// The file is compared as a full path, so an error in an included file must carry the directory
// too. If nothing is thrown, FAIL ends the test; an exception of another type is not caught here
// and is reported by GoogleTest as a failure.
TEST_P(BrokenScript, ErrorNamesFileAndLine)
{
    const BrokenCase& c = GetParam();
    ScriptDirectory dir(c.files, 0);
    try {
        Compile(dir);
        FAIL() << "the script compiled";
    } catch (const rc::CompileError& error) {
        EXPECT_EQ(error.where.file, dir.path + "/" + c.file);
        EXPECT_EQ(error.where.line, c.line);
        EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenScript, ::testing::ValuesIn(kBrokenCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

// ---- The compiler as the build runs it ----

struct CompilerRun {
    // The program's exit status, or -1 if it could not be started or did not exit by itself, as
    // when a signal ends it. A crash therefore never passes for the 1 or 2 the tests expect.
    int status;
    // Standard output and standard error together, in the order they arrived.
    std::string errors;
};

// Hands the arguments to a shell as one string, without quoting, so the caller separates them with
// blanks and the paths must hold nothing the shell would interpret.
CompilerRun RunCompiler(const std::string& arguments)
{
    std::string command = std::string(KWT_RC_PATH) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    CompilerRun run{-1, ""};
    if (!pipe) return run;
    // Reads until the program closes its end. Only then does pclose wait for it; waiting first
    // could leave a program with much to say blocked on a full pipe.
    char chunk[512];
    while (size_t got = fread(chunk, 1, sizeof chunk, pipe)) run.errors.append(chunk, got);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(ResourceCompilerProgram, ErrorStopsTheBuildNamingFileAndLine)
{
    ScriptDirectory dir({{"bad.rc", "STRINGTABLE\nBEGIN\n  1 \"a\"\n  oops \"b\"\nEND\n"}});
    std::string output = dir.path + "/out.cpp";
    CompilerRun run = RunCompiler("-o " + output + " " + dir.script);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors.rfind(dir.script + ":4: error: ", 0), 0u) << run.errors;
    struct stat info;
    EXPECT_NE(stat(output.c_str(), &info), 0);  // nothing written
}

TEST(ResourceCompilerProgram, WritesTableAndDependencies)
{
    ScriptDirectory dir({{"good.rc", "#include <windows.h>\n1 BITMAP \"x.bmp\"\nSTRINGTABLE { 1 \"a\" }\n"},
                         {"x.bmp", TinyBmp()}});
    std::string output = dir.path + "/out.cpp";
    std::string depfile = dir.path + "/out.d";
    std::string arguments = "-I " KWT_SOURCE_DIR "/platform/include --table kTestTable --depfile " + depfile +
                            " -o " + output + " " + dir.script;
    CompilerRun run = RunCompiler(arguments);
    ASSERT_EQ(run.status, 0) << run.errors;
    std::string table = kwt::support::ReadFile(output);
    // One bitmap and one string: each kind is a pointer and a count, and the three kinds the
    // script lacks are a null pointer with 0.
    EXPECT_NE(table.find("const kwt::resources::ResourceTable kTestTable = {kBitmaps, 1, nullptr, 0, nullptr, 0, nullptr, 0, kStrings, 1};"),
              std::string::npos)
        << table;
    std::string dependencies = kwt::support::ReadFile(depfile);
    // The dependency file has the form make reads, the output's path as the target and then a
    // colon. Both the included header and the picture must follow, so that a change in either runs
    // the compiler again.
    EXPECT_EQ(dependencies.rfind(output + ":", 0), 0u);
    EXPECT_NE(dependencies.find(KWT_SOURCE_DIR "/platform/include/windows.h"), std::string::npos);
    EXPECT_NE(dependencies.find(dir.path + "/x.bmp"), std::string::npos);

    // An unchanged table is left alone, so the build does not compile it
    // again: the time it was written (set an hour back, so that a rewrite
    // shows whatever the file system's clock granularity) stays.
    struct timespec anHourAgo[2];
    ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &anHourAgo[0]), 0);
    anHourAgo[0].tv_sec -= 3600;
    anHourAgo[0].tv_nsec = 0;
    anHourAgo[1] = anHourAgo[0];
    ASSERT_EQ(utimensat(AT_FDCWD, output.c_str(), anHourAgo, 0), 0);
    ASSERT_EQ(RunCompiler(arguments).status, 0);
    struct stat after;
    ASSERT_EQ(stat(output.c_str(), &after), 0);
    // A rewrite would set the time to the present, about 3600 seconds later than the value stored
    // here.
    EXPECT_EQ(anHourAgo[1].tv_sec, after.st_mtime);
}

// A command line the program cannot use gives status 2, with nothing compiled. A well-formed one
// whose script cannot be opened gives 1, like any error in a script, and its message has no line
// number because no line was read.
TEST(ResourceCompilerProgram, UsageErrors)
{
    EXPECT_EQ(RunCompiler("").status, 2);
    EXPECT_EQ(RunCompiler("--bogus x.rc -o y.cpp").status, 2);
    CompilerRun missing = RunCompiler("-o /tmp/never.cpp /nonexistent/script.rc");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.errors.find("/nonexistent/script.rc: error: cannot open the file"), std::string::npos)
        << missing.errors;
}

}  // namespace
