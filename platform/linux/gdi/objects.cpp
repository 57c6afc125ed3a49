// GDI objects: the handle table, stock objects, selection and deletion with
// Win32's ownership rules, and the object queries.
#include "gdi/objects.h"

#include <QGuiApplication>
#include <QPalette>

#include <cstring>
#include <unordered_map>

namespace kwt::gdi {

namespace {

// Keeps GDI objects and device contexts in two maps keyed by numbers from one counter, and answers
// the Win32 calls that create, select, query and delete them. Creation asks CreationFails first,
// then AddObject stores the record and returns its key as the handle; later calls turn the handle
// back into a record with FindObject or FindDC, which give null for an unknown number. Selecting a
// bitmap, brush, pen or font goes through Exchange, which keeps the object's selection count in
// step with the DC's slot, and DeleteObject relies on that count to refuse an object in use. The
// stock objects are made in the table's constructor, on the first call of Table.
struct HandleTable {
    uintptr_t next = 0x10000;
    std::unordered_map<uintptr_t, std::unique_ptr<GdiObject>> objects;
    std::unordered_map<uintptr_t, std::unique_ptr<DeviceContext>> dcs;
    HGDIOBJ stock[DEFAULT_GUI_FONT + 1] = {};
    HGDIOBJ stockBitmap = nullptr;
    int stockCount = 0;
    int creationsBeforeFailure = -1;   // none pending

    // Starts at 0x10000 and only grows, so a handle is never 0, the value FindObject and FindDC
    // take for no handle.
    uintptr_t Allocate()
    {
        uintptr_t value = next;
        next += 4;
        return value;
    }

    // Fills the map directly instead of calling AddObject: that would call Table() again while its
    // static is still being initialised by this constructor.
    HGDIOBJ AddStock(DWORD type, decltype(GdiObject::data) data)
    {
        auto object = std::make_unique<GdiObject>();
        object->type = type;
        object->stock = true;
        object->data = std::move(data);
        uintptr_t value = Allocate();
        objects.emplace(value, std::move(object));
        ++stockCount;
        return reinterpret_cast<HGDIOBJ>(value);
    }

    // As in LOGFONT, a positive height is the cell height and a negative one the character height.
    // The font stays unresolved here, so its metrics wait for first use.
    HGDIOBJ StockFont(LONG height, LONG weight, BYTE pitchAndFamily)
    {
        FontData font;
        font.logFont.lfHeight = height;
        font.logFont.lfWeight = weight;
        font.logFont.lfCharSet = ANSI_CHARSET;
        font.logFont.lfPitchAndFamily = pitchAndFamily;
        return AddStock(OBJ_FONT, std::move(font));
    }

    // Indices not assigned here, such as DEFAULT_PALETTE, stay null, and StockObject returns that
    // null for them.
    HandleTable()
    {
        stock[WHITE_BRUSH] = AddStock(OBJ_BRUSH, BrushData{false, RGB(255, 255, 255)});
        stock[LTGRAY_BRUSH] = AddStock(OBJ_BRUSH, BrushData{false, RGB(192, 192, 192)});
        stock[GRAY_BRUSH] = AddStock(OBJ_BRUSH, BrushData{false, RGB(128, 128, 128)});
        stock[DKGRAY_BRUSH] = AddStock(OBJ_BRUSH, BrushData{false, RGB(64, 64, 64)});
        stock[BLACK_BRUSH] = AddStock(OBJ_BRUSH, BrushData{false, RGB(0, 0, 0)});
        stock[NULL_BRUSH] = AddStock(OBJ_BRUSH, BrushData{true, RGB(0, 0, 0)});
        stock[WHITE_PEN] = AddStock(OBJ_PEN, PenData{PS_SOLID, 0, RGB(255, 255, 255)});
        stock[BLACK_PEN] = AddStock(OBJ_PEN, PenData{PS_SOLID, 0, RGB(0, 0, 0)});
        stock[NULL_PEN] = AddStock(OBJ_PEN, PenData{PS_NULL, 0, RGB(0, 0, 0)});
        stock[OEM_FIXED_FONT] = StockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        stock[ANSI_FIXED_FONT] = StockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        stock[ANSI_VAR_FONT] = StockFont(-12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
        stock[SYSTEM_FONT] = StockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
        stock[DEVICE_DEFAULT_FONT] = StockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
        stock[SYSTEM_FIXED_FONT] = StockFont(16, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        stock[DEFAULT_GUI_FONT] = StockFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);

        // Kept outside `stock`, so GetStockObject cannot return it. The pixel count must equal
        // deviceWidth * deviceHeight, here 1.
        BitmapData one;
        one.width = 1;
        one.height = 1;
        one.deviceWidth = 1;
        one.deviceHeight = 1;
        one.monochrome = true;
        one.pixels.assign(1, kMonoBlack);
        stockBitmap = AddStock(OBJ_BITMAP, std::move(one));
    }
};

// Never destroyed: objects may still hold Qt fonts when the application
// object is gone, and handles stay valid to the very end of the process.
HandleTable& Table()
{
    static HandleTable* table = new HandleTable;
    return *table;
}

uintptr_t Key(const void* handle)
{
    return reinterpret_cast<uintptr_t>(handle);
}

}   // namespace

// `type` and the alternative held in `data` must agree: SelectObject chooses by `type`, and
// SelectBitmap then uses the BitmapData without a null check.
HGDIOBJ AddObject(DWORD type, decltype(GdiObject::data) data)
{
    auto object = std::make_unique<GdiObject>();
    object->type = type;
    object->data = std::move(data);
    HandleTable& table = Table();
    uintptr_t value = table.Allocate();
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<HGDIOBJ>(value);
}

// The map owns each record through a unique_ptr, so the pointer survives later insertions and
// rehashing, but not RemoveObject on its handle.
GdiObject* FindObject(HGDIOBJ handle)
{
    if (!handle) return nullptr;
    HandleTable& table = Table();
    auto it = table.objects.find(Key(handle));
    return it == table.objects.end() ? nullptr : it->second.get();
}

// Erases without looking at stock or selections; DeleteObject makes those checks before it calls
// this.
void RemoveObject(HGDIOBJ handle)
{
    Table().objects.erase(Key(handle));
}

// Takes ownership of the DC. Drawing its number from the objects' counter lets GetObjectType try
// both maps without ambiguity.
HDC AddDC(std::unique_ptr<DeviceContext> dc)
{
    HandleTable& table = Table();
    uintptr_t value = table.Allocate();
    table.dcs.emplace(value, std::move(dc));
    return reinterpret_cast<HDC>(value);
}

int& ParkedDCs()
{
    static int parked = 0;
    return parked;
}

DeviceContext* FindDC(HDC handle)
{
    if (!handle) return nullptr;
    HandleTable& table = Table();
    auto it = table.dcs.find(Key(handle));
    return it == table.dcs.end() ? nullptr : it->second.get();
}

void RemoveDC(HDC handle)
{
    Table().dcs.erase(Key(handle));
}

HGDIOBJ StockObject(int index)
{
    if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
    return Table().stock[index];
}

// Returns a copy of the handles, in no particular order, so a caller may create or delete objects
// while walking it without invalidating a map iterator.
std::vector<HGDIOBJ> AllBitmaps()
{
    std::vector<HGDIOBJ> bitmaps;
    for (const auto& [key, object] : Table().objects)
        if (object->type == OBJ_BITMAP && !object->stock) bitmaps.push_back(reinterpret_cast<HGDIOBJ>(key));
    return bitmaps;
}

HBITMAP StockBitmap()
{
    return reinterpret_cast<HBITMAP>(Table().stockBitmap);
}

// Each call uses up one count, so a creation function must ask once per attempt. After
// FailGdiObjectAfter(2) the answers are false, false, true; the counter then rests at -1 and later
// calls give false.
bool CreationFails()
{
    HandleTable& table = Table();
    if (table.creationsBeforeFailure < 0) return false;
    return table.creationsBeforeFailure-- == 0;
}

void FailGdiObjectAfter(int successes)
{
    Table().creationsBeforeFailure = successes < 0 ? -1 : successes;
}

// The table starts with 17 stock objects, which are subtracted. After creating one pen and one DC
// that is not parked: 18 - 17 + 1 - 0 = 2.
int GdiObjectsInUse()
{
    HandleTable& table = Table();
    return int(table.objects.size()) - table.stockCount + int(table.dcs.size()) - ParkedDCs();
}

// Reads the palette on every call, so a changed palette shows at the next query. `colour` is left
// untouched when the index is out of range.
bool SystemColour(int index, COLORREF* colour)
{
    if (index < 0 || index > COLOR_MENUBAR) return false;
    const QPalette palette = QGuiApplication::palette();
    auto of = [&palette](QPalette::ColorRole role, QPalette::ColorGroup group = QPalette::Active) {
        const QColor c = palette.color(group, role);
        return RGB(c.red(), c.green(), c.blue());
    };
    switch (index) {
    case COLOR_WINDOW: *colour = of(QPalette::Base); break;
    case COLOR_WINDOWTEXT:
    case COLOR_MENUTEXT: *colour = of(QPalette::WindowText); break;
    case COLOR_WINDOWFRAME:
    case COLOR_3DDKSHADOW: *colour = of(QPalette::Shadow); break;
    case COLOR_HIGHLIGHT:
    case COLOR_ACTIVECAPTION:
    case COLOR_GRADIENTACTIVECAPTION:
    case COLOR_MENUHILIGHT: *colour = of(QPalette::Highlight); break;
    case COLOR_INACTIVECAPTION:
    case COLOR_GRADIENTINACTIVECAPTION: *colour = of(QPalette::Highlight, QPalette::Inactive); break;
    case COLOR_HIGHLIGHTTEXT:
    case COLOR_CAPTIONTEXT: *colour = of(QPalette::HighlightedText); break;
    case COLOR_INACTIVECAPTIONTEXT: *colour = of(QPalette::HighlightedText, QPalette::Inactive); break;
    case COLOR_BTNFACE:
    case COLOR_SCROLLBAR:
    case COLOR_ACTIVEBORDER:
    case COLOR_INACTIVEBORDER: *colour = of(QPalette::Button); break;
    case COLOR_BTNSHADOW:
    case COLOR_APPWORKSPACE:
    case COLOR_BACKGROUND: *colour = of(QPalette::Dark); break;
    case COLOR_BTNHIGHLIGHT: *colour = of(QPalette::Light); break;
    case COLOR_3DLIGHT: *colour = of(QPalette::Midlight); break;
    case COLOR_BTNTEXT: *colour = of(QPalette::ButtonText); break;
    case COLOR_GRAYTEXT: *colour = of(QPalette::Text, QPalette::Disabled); break;
    case COLOR_INFOTEXT: *colour = of(QPalette::ToolTipText); break;
    case COLOR_INFOBK: *colour = of(QPalette::ToolTipBase); break;
    case COLOR_HOTLIGHT: *colour = of(QPalette::Link); break;
    case COLOR_MENU:
    case COLOR_MENUBAR: *colour = of(QPalette::Window); break;
    default: *colour = RGB(0, 0, 0); break;   // index 25, which has no colour of its own: black
    }
    return true;
}

}   // namespace kwt::gdi

using namespace kwt::gdi;

namespace {

// Moves the DC's slot for one kind of object to `object`, keeping the
// selection counts that guard deletion.
HGDIOBJ Exchange(HGDIOBJ& slot, HGDIOBJ object)
{
    HGDIOBJ previous = slot;
    // Counting the old object down before the new one up leaves the count unchanged when both are
    // the same (1, 0, 1). An empty slot finds no object and is skipped.
    if (GdiObject* old = FindObject(previous)) --old->selections;
    // Not checked for null: the caller must have found `object` in the table already.
    ++FindObject(object)->selections;
    slot = object;
    return previous;
}

HGDIOBJ SelectBitmap(HDC handle, DeviceContext& dc, HGDIOBJ object)
{
    BitmapData* bitmap = FindData<BitmapData>(object);
    // Every refusal comes before the first change, so a failed selection leaves the DC and both
    // bitmaps as they were.
    if (!dc.memory) return nullptr;
    if (!bitmap->monochrome && bitmap->bitsPixel != 32) return nullptr;   // not the display's depth
    // Must precede the selectedInto test, which would otherwise refuse a bitmap this same DC
    // already holds.
    if (object == dc.bitmap) return object;
    bool stock = FindObject(object)->stock;
    if (!stock && bitmap->selectedInto) return nullptr;   // one DC at a time
    // Frees the outgoing bitmap for other DCs. The stock bitmap never has selectedInto set, so it
    // passes through unchanged.
    if (BitmapData* old = FindData<BitmapData>(dc.bitmap)) {
        if (old->selectedInto == handle) old->selectedInto = nullptr;
    }
    if (!stock) bitmap->selectedInto = handle;
    HGDIOBJ previous = Exchange(dc.bitmap, object);
    AttachBitmap(dc, object);
    return previous;
}

// A null buffer asks for the full size. Otherwise a short buffer gets the leading bytes: size 8
// copies 8 bytes of a LOGPEN and returns 8. T must be trivially copyable.
template <class T>
int CopyOut(const T& value, int size, LPVOID buffer)
{
    if (!buffer) return int(sizeof(T));
    if (size <= 0) return 0;
    int count = size < int(sizeof(T)) ? size : int(sizeof(T));
    std::memcpy(buffer, &value, size_t(count));
    return count;
}

}   // namespace

HGDIOBJ WINAPI GetStockObject(int object)
{
    return StockObject(object);
}

// For a region the result is SelectClipRgn's return code cast to a handle, not a previous object
// to select back, and no selection is counted here.
HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object)
{
    DeviceContext* dc = FindDC(reinterpret_cast<HDC>(handle));
    GdiObject* target = FindObject(object);
    if (!dc || !target) return nullptr;
    switch (target->type) {
    case OBJ_BITMAP: return SelectBitmap(handle, *dc, object);
    case OBJ_BRUSH: return Exchange(dc->brush, object);
    case OBJ_PEN: return Exchange(dc->pen, object);
    case OBJ_FONT: return Exchange(dc->font, object);
    case OBJ_REGION: return reinterpret_cast<HGDIOBJ>(intptr_t(SelectClipRgn(handle, reinterpret_cast<HRGN>(object))));
    }
    return nullptr;
}

BOOL WINAPI DeleteObject(HGDIOBJ object)
{
    GdiObject* target = FindObject(object);
    if (!target) return FALSE;
    if (target->stock) return TRUE;             // stock objects are never deleted
    if (target->selections > 0) return FALSE;   // still selected into a DC
    // Must run before the record is freed, since a window may still be showing this bitmap's
    // pixels.
    if (BitmapData* bitmap = std::get_if<BitmapData>(&target->data)) EndShowing(*bitmap);
    RemoveObject(object);
    return TRUE;
}

int WINAPI GetObjectA(HANDLE object, int size, LPVOID buffer)
{
    GdiObject* target = FindObject(object);
    if (!target) return 0;
    if (const BitmapData* b = std::get_if<BitmapData>(&target->data)) {
        // Reports the logical size, not the device size, so the program's scale does not show
        // here. bmBits stays null.
        BITMAP info{};
        const int bits = b->monochrome ? 1 : b->bitsPixel;
        info.bmWidth = b->width;
        info.bmHeight = b->height;
        // A monochrome row 17 pixels wide takes (17 + 15) / 16 * 2 = 4 bytes; a 32-bit row of 3
        // pixels takes (96 + 15) / 16 * 2 = 12.
        info.bmWidthBytes = (b->width * bits + 15) / 16 * 2;   // rows padded to WORDs
        info.bmPlanes = 1;
        info.bmBitsPixel = WORD(bits);
        // Win32 fills no part of a BITMAP: a buffer too small for it gets nothing.
        if (buffer && size < int(sizeof info)) return 0;
        return CopyOut(info, size, buffer);
    }
    if (const PenData* p = std::get_if<PenData>(&target->data)) {
        // LOGPEN holds the width in a POINT, of which only x is used.
        LOGPEN info{UINT(p->style), POINT{p->width, 0}, p->colour};
        return CopyOut(info, size, buffer);
    }
    if (const BrushData* b = std::get_if<BrushData>(&target->data)) {
        LOGBRUSH info{UINT(b->hollow ? BS_NULL : BS_SOLID), b->colour, 0};
        return CopyOut(info, size, buffer);
    }
    if (const FontData* f = std::get_if<FontData>(&target->data)) return CopyOut(f->logFont, size, buffer);
    return 0;
}

DWORD WINAPI GetObjectType(HGDIOBJ object)
{
    if (GdiObject* target = FindObject(object)) return target->type;
    if (DeviceContext* dc = FindDC(reinterpret_cast<HDC>(object))) return dc->memory ? OBJ_MEMDC : OBJ_DC;
    return 0;
}

// Hands out the slot's handle without touching selection counts. Any other type, regions included,
// gives null.
HGDIOBJ WINAPI GetCurrentObject(HDC handle, UINT type)
{
    DeviceContext* dc = FindDC(handle);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_BITMAP: return dc->bitmap;
    case OBJ_BRUSH: return dc->brush;
    case OBJ_PEN: return dc->pen;
    case OBJ_FONT: return dc->font;
    }
    return nullptr;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF colour)
{
    if (CreationFails()) return nullptr;
    // The mask drops the top byte, so 0x02FF8040 is stored as 0x00FF8040.
    return reinterpret_cast<HBRUSH>(AddObject(OBJ_BRUSH, BrushData{false, colour & 0xFFFFFF}));
}

HPEN WINAPI CreatePen(int style, int width, COLORREF colour)
{
    // Asked before the style check, so a rejected style also uses up one count of a pending
    // failure.
    if (CreationFails()) return nullptr;
    if (style != PS_SOLID && style != PS_NULL && style != PS_INSIDEFRAME) return nullptr;
    // Width 0 is valid and draws like width 1, so a negative width ends up as a thin pen.
    if (width < 0) width = 0;
    return reinterpret_cast<HPEN>(AddObject(OBJ_PEN, PenData{style, width, colour & 0xFFFFFF}));
}
