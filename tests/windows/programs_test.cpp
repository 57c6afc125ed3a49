// The three programs of the Windows build, as Windows sees their files: 32-bit
// GUI programs that need nothing but the system's own libraries and call the
// ANSI entry points, carrying the resources of their script. The resources are
// compared one by one with what our own resource compiler makes of the same
// script for the Linux build, so both builds of a program show the same menus,
// dialogs and pictures.
#include "pe_image.h"
#include "resource_templates.h"

#include "resources/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include <lz4.h>

extern const kwt::resources::ResourceTable kBramblesResources;
extern const kwt::resources::ResourceTable kOldHarborResources;
extern const kwt::resources::ResourceTable kLanternResources;

namespace {

struct Program {
    const char* name;
    const kwt::resources::ResourceTable* linuxResources;
    const char* title;
    const char* optionsCaption;
    bool hasTablePicture;  // bitmap 1002
};

void PrintTo(const Program& program, std::ostream* out)
{
    *out << program.name;
}

const Program kPrograms[] = {
    {"brambles", &kBramblesResources, "Brambles Solitaire", "Brambles Solitaire Options", false},
    {"oldharbor", &kOldHarborResources, "Old Harbor Solitaire", "Old Harbor Solitaire Options", false},
    {"lantern", &kLanternResources, "Lantern Night Solitaire", "Lantern Night Solitaire Options", true},
};

// Libraries every Windows installation has; a program that imports anything
// else (the MinGW C++ runtime, winpthread, Qt) does not start on a plain system.
const char* const kSystemLibraries[] = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll", "advapi32.dll",
    "comctl32.dll", "comdlg32.dll", "shell32.dll", "ole32.dll", "winmm.dll",
};

constexpr uint16_t kMachineI386 = 0x014C;
constexpr uint16_t kPe32Magic = 0x010B;
constexpr uint16_t kSubsystemWindowsGui = 2;
constexpr uint16_t kExecutableImage = 0x0002;
constexpr uint16_t kMachine32Bit = 0x0100;
constexpr uint16_t kDll = 0x2000;
constexpr uint16_t kMenuSeparator = 0x0800;
constexpr uint32_t kStaticTypeMask = 0x1F;
constexpr uint32_t kStaticIcon = 0x03;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string ProgramPath(const Program& program)
{
    return std::string(KWT_WINDOWS_BUILD_DIR) + "/games/" + program.name + "/" + program.name + ".exe";
}

const ImportedLibrary* FindLibrary(const PeImage& image, const char* name)
{
    for (const ImportedLibrary& library : image.imports)
        if (Lower(library.name) == name) return &library;
    return nullptr;
}

class WindowsProgram : public testing::TestWithParam<Program> {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(ReadPeImage(ProgramPath(GetParam()), image, error)) << ProgramPath(GetParam()) << ": " << error;
    }

    const std::string* Resource(uint16_t type, uint16_t id) const
    {
        auto found = image.resources.find({type, id});
        return found == image.resources.end() ? nullptr : &found->second;
    }

    std::set<uint16_t> ResourceIds(uint16_t type) const
    {
        std::set<uint16_t> ids;
        for (const auto& [key, bytes] : image.resources)
            if (key.first == type) ids.insert(key.second);
        return ids;
    }

    PeImage image;
};

TEST_P(WindowsProgram, IsA32BitWindowsGuiProgram)
{
    EXPECT_EQ(image.machine, kMachineI386);
    EXPECT_EQ(image.magic, kPe32Magic);
    EXPECT_EQ(image.subsystem, kSubsystemWindowsGui);
    EXPECT_TRUE(image.characteristics & kExecutableImage);
    EXPECT_TRUE(image.characteristics & kMachine32Bit);
    EXPECT_FALSE(image.characteristics & kDll);
}

TEST_P(WindowsProgram, NeedsOnlyTheSystemsLibraries)
{
    for (const ImportedLibrary& library : image.imports) {
        EXPECT_NE(std::find_if(std::begin(kSystemLibraries), std::end(kSystemLibraries),
                               [&](const char* name) { return Lower(library.name) == name; }),
                  std::end(kSystemLibraries))
            << library.name << " is not part of Windows";
    }
    for (const char* name : {"user32.dll", "gdi32.dll", "kernel32.dll"})
        EXPECT_NE(FindLibrary(image, name), nullptr) << name;
}

// The programs are built without UNICODE: every window and drawing function
// they call is the ANSI one, as on Linux, where our layer has only those.
TEST_P(WindowsProgram, CallsTheAnsiEntryPoints)
{
    for (const char* name : {"user32.dll", "gdi32.dll"}) {
        const ImportedLibrary* library = FindLibrary(image, name);
        ASSERT_NE(library, nullptr) << name;
        for (const std::string& function : library->functions) {
            size_t n = function.size();
            EXPECT_FALSE(n > 1 && function[n - 1] == 'W' && std::islower(uint8_t(function[n - 2])))
                << name << " " << function;
        }
        const std::vector<std::string>& functions = library->functions;
        if (std::string(name) == "user32.dll") {
            for (const char* ansi : {"CreateWindowExA", "DefWindowProcA", "DialogBoxParamA", "WinHelpA"})
                EXPECT_NE(std::find(functions.begin(), functions.end(), ansi), functions.end()) << ansi;
        }
    }
}

TEST_P(WindowsProgram, CarriesTheResourcesOfItsScript)
{
    std::set<uint16_t> bitmaps = {1001};
    for (uint16_t id = 2000; id <= 2053; ++id) bitmaps.insert(id);
    if (GetParam().hasTablePicture) bitmaps.insert(1002);
    EXPECT_EQ(ResourceIds(ResourceBitmap), bitmaps);
    EXPECT_EQ(ResourceIds(ResourceGroupIcon), std::set<uint16_t>{1004});
    EXPECT_EQ(ResourceIds(ResourceMenu), std::set<uint16_t>{1000});
    EXPECT_EQ(ResourceIds(ResourceDialog), (std::set<uint16_t>{1005, 3000}));
    EXPECT_FALSE(ResourceIds(ResourceIcon).empty());
    EXPECT_EQ(image.namedResources, 0);

    DialogResource options;
    ASSERT_NE(Resource(ResourceDialog, 1005), nullptr);
    ASSERT_TRUE(ReadDialogResource(*Resource(ResourceDialog, 1005), options));
    EXPECT_EQ(options.caption, GetParam().optionsCaption);
}

bool Printable(unsigned char c)
{
    return c == '\t' || (c >= 0x20 && c < 0x7f);
}

// The file a bitmap of our table unpacks to: our compiler stores it as one
// LZ4 block with a zero byte after every run of three printable characters.
// Empty when the bytes are not so stored.
std::string UnpackedFile(const kwt::resources::BinaryResource& bitmap)
{
    std::string stream;
    for (size_t i = 0, run = 0; i < bitmap.size; ++i) {
        stream += char(bitmap.data[i]);
        run = Printable(bitmap.data[i]) ? run + 1 : 0;
        if (run == 3) {
            if (++i == bitmap.size || bitmap.data[i] != 0) return std::string();
            run = 0;
        }
    }
    std::string file(bitmap.unpackedSize, '\0');
    const int size = LZ4_decompress_safe(stream.data(), file.data(), int(stream.size()), int(file.size()));
    if (size < 0 || size_t(size) != file.size()) return std::string();
    return file;
}

// The longest run of printable characters in the bytes.
size_t LongestTextRun(const unsigned char* bytes, size_t size)
{
    size_t longest = 0, run = 0;
    for (size_t i = 0; i < size; ++i) {
        run = Printable(bytes[i]) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// BITMAP statements store the file without its 14-byte file header; ours
// stores the whole file, compressed to a fraction of its size, with no run of
// printable characters long enough to read as a word.
TEST_P(WindowsProgram, BitmapsAreTheFilesOurCompilerTakes)
{
    const kwt::resources::ResourceTable& table = *GetParam().linuxResources;
    ASSERT_GT(table.bitmapCount, 0);
    std::set<uint16_t> linuxIds;
    for (int i = 0; i < table.bitmapCount; ++i) {
        const kwt::resources::BinaryResource& bitmap = table.bitmaps[i];
        ASSERT_EQ(bitmap.id.name, nullptr);
        linuxIds.insert(bitmap.id.number);
        const std::string* windows = Resource(ResourceBitmap, bitmap.id.number);
        ASSERT_NE(windows, nullptr) << "bitmap " << bitmap.id.number;
        const std::string file = UnpackedFile(bitmap);
        ASSERT_GT(file.size(), 14u) << "bitmap " << bitmap.id.number;
        EXPECT_LT(bitmap.size, file.size() / 2) << "bitmap " << bitmap.id.number;
        EXPECT_LT(LongestTextRun(bitmap.data, bitmap.size), 4u) << "bitmap " << bitmap.id.number;
        EXPECT_EQ(*windows, file.substr(14)) << "bitmap " << bitmap.id.number;
    }
    EXPECT_EQ(ResourceIds(ResourceBitmap), linuxIds);
}

// An ICON statement splits the file: a group entry per image (the file's
// directory entry with the image's resource number in place of its offset)
// and each image as a resource of its own.
TEST_P(WindowsProgram, IconsHoldTheImagesOfTheirFiles)
{
    const kwt::resources::ResourceTable& table = *GetParam().linuxResources;
    ASSERT_EQ(table.iconCount, 1);
    const kwt::resources::BinaryResource& icon = table.icons[0];
    std::string file(reinterpret_cast<const char*>(icon.data), icon.size);
    const std::string* group = Resource(ResourceGroupIcon, icon.id.number);
    ASSERT_NE(group, nullptr);

    auto word = [](const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8); };
    auto dword = [&](const std::string& s, size_t at) { return word(s, at) | uint32_t(word(s, at + 2)) << 16; };
    ASSERT_GE(file.size(), 6u);
    int count = word(file, 4);
    ASSERT_GT(count, 0);
    ASSERT_EQ(group->size(), 6u + 14u * count);
    EXPECT_EQ(group->substr(0, 6), file.substr(0, 6));
    for (int i = 0; i < count; ++i) {
        size_t entry = 6 + 16 * i, groupEntry = 6 + 14 * i;
        EXPECT_EQ(group->substr(groupEntry, 12), file.substr(entry, 12)) << "image " << i;
        const std::string* image = Resource(ResourceIcon, word(*group, groupEntry + 12));
        ASSERT_NE(image, nullptr) << "image " << i;
        EXPECT_EQ(*image, file.substr(dword(file, entry + 12), dword(file, entry + 8))) << "image " << i;
    }
}

void ExpectSameMenu(const kwt::resources::MenuItemTemplate* items, int count, const std::vector<MenuEntry>& windows,
                    const std::string& where)
{
    ASSERT_EQ(int(windows.size()), count) << where;
    for (int i = 0; i < count; ++i) {
        const kwt::resources::MenuItemTemplate& ours = items[i];
        const MenuEntry& theirs = windows[i];
        std::string at = where + "/" + (ours.text ? ours.text : "separator");
        if (ours.flags & kMenuSeparator) {
            // The binary template has no separator flag: an item without text or command.
            EXPECT_EQ(theirs.text, "") << at;
            EXPECT_EQ(theirs.id, 0) << at;
            EXPECT_EQ(theirs.flags, ours.flags & ~kMenuSeparator) << at;
            continue;
        }
        EXPECT_EQ(theirs.text, ours.text) << at;
        EXPECT_EQ(theirs.id, ours.id) << at;
        EXPECT_EQ(theirs.flags, ours.flags) << at;
        ExpectSameMenu(ours.items, ours.itemCount, theirs.items, at);
    }
}

TEST_P(WindowsProgram, MenuIsTheOneOurCompilerMakes)
{
    const kwt::resources::ResourceTable& table = *GetParam().linuxResources;
    ASSERT_EQ(table.menuCount, 1);
    const std::string* bytes = Resource(ResourceMenu, table.menus[0].id.number);
    ASSERT_NE(bytes, nullptr);
    std::vector<MenuEntry> menu;
    ASSERT_TRUE(ReadMenuResource(*bytes, menu));
    ExpectSameMenu(table.menus[0].items, table.menus[0].itemCount, menu, "menu");
}

uint16_t ClassAtom(kwt::resources::ControlClass kind)
{
    switch (kind) {
    case kwt::resources::ControlButton: return 0x80;
    case kwt::resources::ControlEdit: return 0x81;
    case kwt::resources::ControlStatic: return 0x82;
    case kwt::resources::ControlListBox: return 0x83;
    case kwt::resources::ControlScrollBar: return 0x84;
    case kwt::resources::ControlComboBox: return 0x85;
    case kwt::resources::ControlCustom: break;
    }
    return 0;
}

bool IsIconStatic(const kwt::resources::DialogControl& control)
{
    return control.kind == kwt::resources::ControlStatic && (control.style & kStaticTypeMask) == kStaticIcon;
}

void ExpectSameName(const kwt::resources::ResourceId& ours, const TemplateName& theirs, const std::string& where)
{
    if (ours.name) {
        EXPECT_FALSE(theirs.isNumber) << where;
        EXPECT_EQ(theirs.text, ours.name) << where;
    } else if (ours.number) {
        EXPECT_TRUE(theirs.isNumber) << where;
        EXPECT_EQ(theirs.number, ours.number) << where;
    } else {
        EXPECT_FALSE(theirs.isNumber) << where;
        EXPECT_EQ(theirs.text, "") << where;
    }
}

// Styles are compared whole: the defaults each statement implies (WS_CHILD,
// WS_VISIBLE, WS_GROUP, WS_TABSTOP, the control's own style) must come out as
// the Windows resource compiler sets them, or a dialog looks or behaves
// differently on the two systems.
TEST_P(WindowsProgram, DialogsAreTheOnesOurCompilerMakes)
{
    const kwt::resources::ResourceTable& table = *GetParam().linuxResources;
    ASSERT_EQ(table.dialogCount, 2);
    for (int d = 0; d < table.dialogCount; ++d) {
        const kwt::resources::DialogTemplate& ours = table.dialogs[d];
        std::string where = "dialog " + std::to_string(ours.id.number);
        const std::string* bytes = Resource(ResourceDialog, ours.id.number);
        ASSERT_NE(bytes, nullptr) << where;
        DialogResource theirs;
        ASSERT_TRUE(ReadDialogResource(*bytes, theirs)) << where;

        EXPECT_EQ(theirs.style, ours.style) << where << std::hex << " styles " << theirs.style << " " << ours.style;
        EXPECT_EQ(theirs.exStyle, ours.exStyle) << where;
        EXPECT_EQ(theirs.x, ours.x) << where;
        EXPECT_EQ(theirs.y, ours.y) << where;
        EXPECT_EQ(theirs.cx, ours.cx) << where;
        EXPECT_EQ(theirs.cy, ours.cy) << where;
        ExpectSameName(ours.menu, theirs.menu, where + " menu");
        ExpectSameName(ours.windowClass, theirs.windowClass, where + " class");
        EXPECT_EQ(theirs.caption, ours.caption) << where;
        EXPECT_EQ(theirs.pointSize, ours.pointSize) << where;
        EXPECT_EQ(theirs.faceName, ours.faceName) << where;

        ASSERT_EQ(int(theirs.items.size()), ours.controlCount) << where;
        for (int c = 0; c < ours.controlCount; ++c) {
            const kwt::resources::DialogControl& control = ours.controls[c];
            const DialogItem& item = theirs.items[c];
            std::string at = where + " control " + std::to_string(c) + " (" + control.className + " " +
                             std::to_string(control.id) + ")";
            EXPECT_EQ(item.style, control.style) << at << std::hex << " styles " << item.style << " " << control.style;
            EXPECT_EQ(item.exStyle, control.exStyle) << at;
            EXPECT_EQ(item.id, uint16_t(control.id)) << at;
            EXPECT_EQ(item.x, control.x) << at;
            EXPECT_EQ(item.y, control.y) << at;
            // An icon static takes its icon's size, so the compiler drops the
            // width and height an ICON statement may give.
            if (!IsIconStatic(control)) {
                EXPECT_EQ(item.cx, control.cx) << at;
                EXPECT_EQ(item.cy, control.cy) << at;
            }
            // A predefined class may be stored by its atom or by its name
            // (CONTROL statements); both name the same class.
            if (item.windowClass.isNumber) {
                EXPECT_EQ(item.windowClass.number, ClassAtom(control.kind)) << at;
            } else {
                EXPECT_EQ(Lower(item.windowClass.text), Lower(control.className)) << at;
            }
            ExpectSameName(control.text, item.text, at + " text");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, WindowsProgram, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

}  // namespace
