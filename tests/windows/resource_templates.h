// The binary menu and dialog templates a Windows resource compiler writes
// into a program (the formats LoadMenuIndirect and DialogBoxIndirect take),
// read back into plain records with UTF-16 texts narrowed to bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MenuEntry {
    uint16_t flags = 0;  // MF_ values as stored, MF_END removed
    uint16_t id = 0;     // 0 for popups
    std::string text;
    std::vector<MenuEntry> items;  // a popup's items
};

// A number (ordinal) or a string, as templates name classes, icons and menus.
struct TemplateName {
    bool isNumber = false;
    uint16_t number = 0;
    std::string text;
};

struct DialogItem {
    uint32_t style = 0, exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint16_t id = 0;
    TemplateName windowClass;  // predefined classes by atom: 0x80 Button ... 0x85 ComboBox
    TemplateName text;
};

struct DialogResource {
    uint32_t style = 0, exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    TemplateName menu, windowClass;
    std::string caption;
    uint16_t pointSize = 0;  // DS_SETFONT only
    std::string faceName;
    std::vector<DialogItem> items;
};

// Each returns false when the bytes end early or hold an extended template.
bool ReadMenuResource(const std::string& bytes, std::vector<MenuEntry>& menu);
bool ReadDialogResource(const std::string& bytes, DialogResource& dialog);
