// Menu templates: a four-byte header (version 0), then items in order, each
// a flag word, a command word unless the item is a popup, and a null-ended
// UTF-16 text; a popup's items follow it, and MF_END marks the last item of
// each level. Dialog templates: style, extended style, item count and the
// rectangle, then the menu, class and caption, the font when DS_SETFONT is
// set, and the items, each aligned to four bytes.
#include "resource_templates.h"

namespace {

constexpr uint16_t kMenuPopup = 0x0010;
constexpr uint16_t kMenuEnd = 0x0080;
constexpr uint32_t kDialogSetFont = 0x40;

struct Cursor {
    const std::string& bytes;
    size_t at = 0;
    bool ok = true;

    uint16_t Word()
    {
        if (at + 2 > bytes.size()) { ok = false; return 0; }
        uint16_t value = uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8;
        at += 2;
        return value;
    }
    uint32_t Dword() { uint32_t low = Word(); return low | uint32_t(Word()) << 16; }
    std::string Text()
    {
        std::string text;
        while (ok) {
            uint16_t unit = Word();
            if (!unit) break;
            text += unit < 0x100 ? char(unit) : '?';
        }
        return text;
    }
    TemplateName Name()
    {
        TemplateName name;
        uint16_t first = Word();
        if (first == 0xFFFF) {
            name.isNumber = true;
            name.number = Word();
        } else if (first) {
            at -= 2;
            name.text = Text();
        }
        return name;
    }
    void Align() { at = (at + 3) & ~size_t(3); }
};

bool ReadMenuItems(Cursor& in, std::vector<MenuEntry>& items)
{
    for (;;) {
        MenuEntry entry;
        uint16_t flags = in.Word();
        entry.flags = flags & ~kMenuEnd;
        if (!(flags & kMenuPopup)) entry.id = in.Word();
        entry.text = in.Text();
        if (!in.ok) return false;
        if ((flags & kMenuPopup) && !ReadMenuItems(in, entry.items)) return false;
        items.push_back(std::move(entry));
        if (flags & kMenuEnd) return true;
    }
}

}  // namespace

bool ReadMenuResource(const std::string& bytes, std::vector<MenuEntry>& menu)
{
    Cursor in{bytes};
    uint16_t version = in.Word(), headerSize = in.Word();
    if (!in.ok || version != 0) return false;
    in.at += headerSize;
    return ReadMenuItems(in, menu);
}

bool ReadDialogResource(const std::string& bytes, DialogResource& dialog)
{
    Cursor in{bytes};
    if (in.Word() == 1 && in.Word() == 0xFFFF) return false;  // DLGTEMPLATEEX
    in.at = 0;
    dialog.style = in.Dword();
    dialog.exStyle = in.Dword();
    int count = in.Word();
    dialog.x = int16_t(in.Word());
    dialog.y = int16_t(in.Word());
    dialog.cx = int16_t(in.Word());
    dialog.cy = int16_t(in.Word());
    dialog.menu = in.Name();
    dialog.windowClass = in.Name();
    dialog.caption = in.Text();
    if (dialog.style & kDialogSetFont) {
        dialog.pointSize = in.Word();
        dialog.faceName = in.Text();
    }
    for (int i = 0; i < count && in.ok; ++i) {
        in.Align();
        DialogItem item;
        item.style = in.Dword();
        item.exStyle = in.Dword();
        item.x = int16_t(in.Word());
        item.y = int16_t(in.Word());
        item.cx = int16_t(in.Word());
        item.cy = int16_t(in.Word());
        item.id = in.Word();
        item.windowClass = in.Name();
        item.text = in.Name();
        in.at += in.Word();  // creation data
        dialog.items.push_back(std::move(item));
    }
    return in.ok;
}
