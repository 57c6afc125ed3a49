// The compiled resources of a program, as the resource compiler (platform/rc)
// emits them and the layer reads them.
//
// A program's resource script becomes one ResourceTable of plain constant
// records; the program's HINSTANCE names its table (module.h). Bitmaps and
// icons are the bytes of the files the script names (BMP and ICO files),
// bitmaps compressed (their pictures are most of a program's size);
// menus and dialog templates are parsed into the records below, with every
// default the resource language implies already applied, so that their users
// read finished values: a control's style includes WS_CHILD, WS_VISIBLE and
// the defaults of its statement, a dialog with a FONT has DS_SETFONT, one
// with a CAPTION has WS_CAPTION.
//
// This header is included by generated sources; it uses only the Win32 types.
#pragma once

#include <windef.h>

#include <cstddef>

namespace kwt::resources {

// A resource's name or a reference to one: a number, or a string when name is
// set. Names are kept as written; lookups compare them without regard to case.
// Both empty (number 0, no name) means "none" where a reference is optional.
struct ResourceId {
    WORD number;
    const char* name;
};

// A bitmap's picture drawn for a larger scale (2 or 3 times the size),
// stored as BinaryResource stores its file.
struct ScaledResource {
    int factor;
    const unsigned char* data;
    size_t size;
    size_t unpackedSize;
};

// The bytes of a file a BITMAP or ICON statement names, and for bitmaps the
// pictures drawn for larger scales that lay beside the file. A bitmap's file
// is stored compressed (one LZ4 block, with a zero byte after every run of
// three printable characters so that no words show in the program file, in
// `size` bytes) and unpacks to `unpackedSize` bytes; an icon's file is
// stored as it is (unpackedSize 0). gdi::DecodePicture reads either.
struct BinaryResource {
    ResourceId id;
    const unsigned char* data;
    size_t size;
    size_t unpackedSize;
    const ScaledResource* scaled;
    int scaledCount;
};

struct StringResource {
    UINT id;
    const char* text;   // escapes resolved; may hold any byte but a null
    size_t length;
};

// One item of a menu or of a popup. Separators have no text and the flag
// MF_SEPARATOR; popups have MF_POPUP and their own items; the option
// keywords become MF_GRAYED, MF_DISABLED (INACTIVE), MF_CHECKED,
// MF_MENUBREAK, MF_MENUBARBREAK and MF_HELP. Texts keep their '&' mnemonics
// and any "\t" before an accelerator's name.
struct MenuItemTemplate {
    const char* text;   // null for a separator
    UINT id;            // the command; 0 for popups and separators
    UINT flags;         // MF_ values, as AppendMenu takes them
    const MenuItemTemplate* items;
    int itemCount;
};

struct MenuTemplate {
    ResourceId id;
    const MenuItemTemplate* items;   // the menu bar's items
    int itemCount;
};

// The predefined window classes of dialog controls. CONTROL statements with
// another class name are ControlCustom and keep the name as written.
enum ControlClass {
    ControlButton,
    ControlEdit,
    ControlStatic,
    ControlListBox,
    ControlScrollBar,
    ControlComboBox,
    ControlCustom,
};

struct DialogControl {
    ControlClass kind;
    const char* className;   // "Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox", or the custom name
    ResourceId text;         // the caption; for an icon (SS_ICON) the icon resource it names
    int id;                  // as the script gives it: IDC_STATIC is -1
    DWORD style;             // complete: WS_CHILD | WS_VISIBLE, the statement's defaults, the script's flags
    DWORD exStyle;
    short x, y, cx, cy;   // dialog units
    DWORD helpId;         // DIALOGEX only
};

struct DialogTemplate {
    ResourceId id;
    bool extended;   // written as DIALOGEX
    DWORD style;     // complete, DS_SETFONT and WS_CAPTION included where implied
    DWORD exStyle;
    short x, y, cx, cy;       // dialog units
    DWORD helpId;             // DIALOGEX only
    ResourceId menu;          // none: no menu
    ResourceId windowClass;   // none: the dialog class
    const char* caption;      // "" when the script gives none
    WORD pointSize;           // the FONT statement; faceName "" when there is none
    WORD weight;              // DIALOGEX fonts; 0 otherwise (FW_DONTCARE)
    BYTE italic;
    BYTE charset;
    const char* faceName;
    const DialogControl* controls;
    int controlCount;
};

struct ResourceTable {
    const BinaryResource* bitmaps;
    int bitmapCount;
    const BinaryResource* icons;
    int iconCount;
    const MenuTemplate* menus;
    int menuCount;
    const DialogTemplate* dialogs;
    int dialogCount;
    const StringResource* strings;   // sorted by id
    int stringCount;
};

// The table linked into the program. kwt_add_resources() emits it for the
// program's script; a program without one gets an empty table (module.cpp).
const ResourceTable* ProgramResources();

// Lookups in the table of a module (module.h), by a Win32 resource name:
// MAKEINTRESOURCE(number), "#number", or a string compared without regard to
// case. Null for an unknown module or a missing resource, with the last error
// set as FindResource sets it.
const BinaryResource* FindBitmapResource(HINSTANCE instance, LPCSTR name);
const BinaryResource* FindIconResource(HINSTANCE instance, LPCSTR name);
const MenuTemplate* FindMenuTemplate(HINSTANCE instance, LPCSTR name);
const DialogTemplate* FindDialogTemplate(HINSTANCE instance, LPCSTR name);
const StringResource* FindStringResource(HINSTANCE instance, UINT id);

// The name a ResourceId stands for, as LoadIcon and friends take it:
// MAKEINTRESOURCE(number) or the string.
inline LPCSTR ResourceName(const ResourceId& id)
{
    return id.name ? id.name : MAKEINTRESOURCEA(id.number);
}

inline bool IsNoResource(const ResourceId& id)
{
    return !id.name && id.number == 0;
}

}   // namespace kwt::resources
