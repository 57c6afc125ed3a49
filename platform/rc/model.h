// The resources of one script, as the compiler parses them, before they are
// written out as the C++ records of platform/linux/resources/resources.h.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace rc {

struct Location {
    std::string file;
    int line = 0;
};

// Every error stops the compilation; it names the file and line it was found at.
struct CompileError : std::runtime_error {
    CompileError(Location where, const std::string& message)
        : std::runtime_error(message), where(std::move(where)) {}
    Location where;
};

// A resource name or a reference to one: a number, or a name when isName.
struct Name {
    bool isName = false;
    uint16_t number = 0;
    std::string name;
    bool IsNone() const { return !isName && number == 0; }
    bool operator==(const Name& other) const;  // names compare without regard to case
    std::string Describe() const;
};

// A picture of a bitmap drawn for another scale: "name@2x.bmp" beside "name.bmp".
struct ScaledFile {
    int factor = 2;
    std::string path;
    std::string bytes;
};

struct FileResource {
    Name id;
    std::string path;   // as resolved
    std::string bytes;  // the file's contents
    Location where;
    std::vector<ScaledFile> scaled;   // bitmaps only, by factor
};

struct StringEntry {
    uint32_t id = 0;
    std::string text;
    Location where;
};

struct MenuItem {
    bool separator = false;
    bool popup = false;
    std::string text;
    uint32_t id = 0;
    uint32_t flags = 0;  // MF_ values
    std::vector<MenuItem> items;
};

struct Menu {
    Name id;
    std::vector<MenuItem> items;
    Location where;
};

enum class ControlKind { Button, Edit, Static, ListBox, ScrollBar, ComboBox, Custom };

struct Control {
    ControlKind kind = ControlKind::Static;
    std::string className;
    Name textOrdinal;     // used when hasOrdinalText
    bool hasOrdinalText = false;
    std::string text;
    int32_t id = 0;  // as the program sees it: IDC_STATIC is -1
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    uint32_t helpId = 0;
};

struct Dialog {
    Name id;
    bool extended = false;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    uint32_t helpId = 0;
    Name menu;
    Name windowClass;
    std::string caption;
    bool hasFont = false;
    uint16_t pointSize = 0;
    uint16_t weight = 0;
    uint8_t italic = 0;
    uint8_t charset = 1;  // DEFAULT_CHARSET unless a DIALOGEX font says otherwise
    std::string faceName;
    std::vector<Control> controls;
    Location where;
};

struct Script {
    std::vector<FileResource> bitmaps;
    std::vector<FileResource> icons;
    std::vector<Menu> menus;
    std::vector<Dialog> dialogs;
    std::vector<StringEntry> strings;  // in id order once parsed
};

}  // namespace rc
