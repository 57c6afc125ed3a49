// GDI: device contexts, bitmaps, brushes, pens, fonts, regions, clipping,
// raster operations and text. Names, signatures, structure layouts and values
// are Win32's; only the subset the programs use is declared, and everything
// declared here works as Win32 documents it.
#pragma once

#include <windef.h>

// --- Colours -----------------------------------------------------------------

#define CLR_INVALID 0xFFFFFFFF

// --- Ternary raster operations (BitBlt, PatBlt) --------------------------------
// Bits 16..23 hold the truth table: bit ((P << 2) | (S << 1) | D) is the result
// for pattern bit P, source bit S and destination bit D.

#define SRCCOPY     0x00CC0020
// Table byte 0xEE is 1110 in both halves, so the pattern has no effect, and the result bit is 0
// only where source and destination are both 0: S | D.
#define SRCPAINT    0x00EE0086
// 0x88 sets only bits 3 and 7, which gives S & D. White mask pixels keep the destination and black
// ones clear it. A following SRCPAINT of an image with black surroundings then fills just the
// cleared area.
#define SRCAND      0x008800C6
// 0x66 is S ^ D, so drawing the same source twice at the same place restores the destination.
#define SRCINVERT   0x00660046
// 0x44 leaves a 1 only where the source is 1 and the destination 0: S & ~D.
#define SRCERASE    0x00440328
#define NOTSRCCOPY  0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY   0x00C000CA
// 0xBB is 1011 in both halves. Only S = 1 with D = 0 gives 0, hence ~S | D.
#define MERGEPAINT  0x00BB0226
#define PATCOPY     0x00F00021
// 0xFB has a single 0 at index 2 (P = 0, S = 1, D = 0), which makes it P | ~S | D. It reads the
// source, so PatBlt cannot use it despite the name.
#define PATPAINT    0x00FB0A09
#define PATINVERT   0x005A0049
#define DSTINVERT   0x00550009
#define BLACKNESS   0x00000042
#define WHITENESS   0x00FF0062

// --- Background modes ----------------------------------------------------------

#define TRANSPARENT 1
// The mode of a new DC: text is drawn over a box filled with the background colour. Set
// TRANSPARENT first to keep what lies behind the letters.
#define OPAQUE      2

// --- Stock objects ---------------------------------------------------------------

#define WHITE_BRUSH         0
#define LTGRAY_BRUSH        1
#define GRAY_BRUSH          2
#define DKGRAY_BRUSH        3
#define BLACK_BRUSH         4
#define NULL_BRUSH          5
#define HOLLOW_BRUSH        NULL_BRUSH
#define WHITE_PEN           6
#define BLACK_PEN           7
#define NULL_PEN            8
// The indexes skip 9 and 15, so stock objects cannot be walked as one unbroken range.
#define OEM_FIXED_FONT      10
#define ANSI_FIXED_FONT     11
#define ANSI_VAR_FONT       12
#define SYSTEM_FONT         13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT   16
#define DEFAULT_GUI_FONT    17

// --- Object types (GetObjectType, GetCurrentObject) -----------------------------

#define OBJ_PEN    1
#define OBJ_BRUSH  2
#define OBJ_DC     3
#define OBJ_FONT   6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
// Lets GetObjectType tell a memory DC from a display DC, which reports OBJ_DC.
#define OBJ_MEMDC  10

// --- Pens ---------------------------------------------------------------------------

#define PS_SOLID       0
#define PS_NULL        5
#define PS_INSIDEFRAME 6

// Only lopnWidth.x holds the pen width; the y member is unused.
typedef struct tagLOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

// --- Brushes ------------------------------------------------------------------------

#define BS_SOLID  0
#define BS_NULL   1
#define BS_HOLLOW BS_NULL

// lbHatch has no meaning for solid and hollow brushes. It is pointer-sized, so the structure takes
// 12 bytes in a 32-bit build and 16 in a 64-bit one.
typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

// --- Regions ------------------------------------------------------------------------

#define ERROR         0
// An empty region is a success, distinct from ERROR. Code that looks for "nothing left" must
// compare with NULLREGION, not with zero.
#define NULLREGION    1
#define SIMPLEREGION  2
#define COMPLEXREGION 3
#define RGN_ERROR     ERROR

#define RGN_AND  1
#define RGN_OR   2
#define RGN_XOR  3
// The order of the sources matters here: the result is source1 without source2. RGN_COPY takes
// source1 alone.
#define RGN_DIFF 4
#define RGN_COPY 5

// --- Fonts --------------------------------------------------------------------------

#define FW_DONTCARE   0
#define FW_THIN       100
#define FW_EXTRALIGHT 200
#define FW_ULTRALIGHT FW_EXTRALIGHT
#define FW_LIGHT      300
#define FW_NORMAL     400
#define FW_REGULAR    FW_NORMAL
#define FW_MEDIUM     500
#define FW_SEMIBOLD   600
#define FW_DEMIBOLD   FW_SEMIBOLD
#define FW_BOLD       700
#define FW_EXTRABOLD  800
#define FW_ULTRABOLD  FW_EXTRABOLD
#define FW_HEAVY      900
#define FW_BLACK      FW_HEAVY

#define ANSI_CHARSET     0
#define DEFAULT_CHARSET  1
#define SYMBOL_CHARSET   2
#define OEM_CHARSET      255

#define OUT_DEFAULT_PRECIS   0
#define OUT_STRING_PRECIS    1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS    3
#define OUT_TT_PRECIS        4
#define OUT_DEVICE_PRECIS    5
#define OUT_RASTER_PRECIS    6
#define OUT_TT_ONLY_PRECIS   7
#define OUT_OUTLINE_PRECIS   8

#define CLIP_DEFAULT_PRECIS   0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS    2

#define DEFAULT_QUALITY        0
#define DRAFT_QUALITY          1
#define PROOF_QUALITY          2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY    4

#define DEFAULT_PITCH  0
#define FIXED_PITCH    1
#define VARIABLE_PITCH 2

// Families sit in the high four bits, so one can be ORed with a pitch in the low two: FIXED_PITCH
// | FF_MODERN is 0x31.
#define FF_DONTCARE   0x00
#define FF_ROMAN      0x10
#define FF_SWISS      0x20
#define FF_MODERN     0x30
#define FF_SCRIPT     0x40
#define FF_DECORATIVE 0x50

// --- DrawText formats -----------------------------------------------------------------

#define DT_TOP        0x00000000
#define DT_LEFT       0x00000000
#define DT_CENTER     0x00000001
#define DT_RIGHT      0x00000002
// DT_VCENTER and DT_BOTTOM take effect only together with DT_SINGLELINE.
#define DT_VCENTER    0x00000004
#define DT_BOTTOM     0x00000008
#define DT_SINGLELINE 0x00000020
#define DT_NOCLIP     0x00000100
// Measures without drawing: the rectangle is changed to fit the text, so pass a copy if the
// original is still needed.
#define DT_CALCRECT   0x00000400
// Without this flag an ampersand is not drawn but underlines the character after it, and two in a
// row draw one.
#define DT_NOPREFIX   0x00000800

// --- Device capabilities ----------------------------------------------------------------

#define HORZSIZE   4
#define VERTSIZE   6
#define HORZRES    8
#define VERTRES    10
#define BITSPIXEL  12
#define PLANES     14
#define NUMCOLORS  24
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// --- Device-independent bitmap headers (as stored in .bmp files) --------------------------

#define BI_RGB 0

#pragma pack(push, 2)
// The two-byte packing keeps this at the 14 bytes of the file format, 2 + 4 + 2 + 2 + 4. With
// default alignment bfSize would move from offset 2 to 4, and every later field would be read from
// the wrong place.
typedef struct tagBITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
} BITMAPFILEHEADER, *PBITMAPFILEHEADER, *LPBITMAPFILEHEADER;
#pragma pack(pop)

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    // A positive height means the rows are stored bottom-up, a negative one top-down, so take the
    // absolute value before computing sizes.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    // May be 0 for BI_RGB. The size then follows from the rows, each padded to 4 bytes: 5 pixels
    // at 24 bits take 15 bytes, stored as 16.
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    // Zero means the full table for the bit depth, such as 256 entries at 8 bits.
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;

// Blue comes first here, whereas COLORREF keeps red in its lowest byte, so the two cannot be cast
// into each other.
typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

// --- Device contexts -------------------------------------------------------------------

HDC WINAPI CreateCompatibleDC(HDC dc);
// For DCs from CreateCompatibleDC; those from GetDC go back through ReleaseDC. Select the original
// objects back in first.
BOOL WINAPI DeleteDC(HDC dc);
int WINAPI GetDeviceCaps(HDC dc, int index);

// --- Objects ------------------------------------------------------------------------------

HGDIOBJ WINAPI GetStockObject(int object);
// Returns the object that was selected before, which the caller keeps and selects back before
// deleting its own. A bitmap can be selected only into memory DCs, and into one at a time.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
// Fails for a pen, brush, font or bitmap that is still selected into a DC, and the object then
// stays allocated.
BOOL WINAPI DeleteObject(HGDIOBJ object);
int WINAPI GetObjectA(HANDLE object, int size, LPVOID buffer);
#define GetObject GetObjectA
DWORD WINAPI GetObjectType(HGDIOBJ object);
HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);

// --- Bitmaps ------------------------------------------------------------------------------

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// Follows the bitmap currently selected in the DC. A new memory DC holds a 1 by 1 monochrome one,
// so pass the window's DC to get a colour bitmap.
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);

// --- Brushes, pens and simple drawing -------------------------------------------------------

HBRUSH WINAPI CreateSolidBrush(COLORREF colour);
HPEN WINAPI CreatePen(int style, int width, COLORREF colour);

// FillRect and FrameRect belong to USER in Win32; they draw with GDI brushes.
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// Draws a border one unit wide with the brush, not the pen. As with FillRect, the right and bottom
// edges lie outside the painted area.
int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);

BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous);
// Draws from the current position up to, but not including, the end point, then makes that point
// the current position.
BOOL WINAPI LineTo(HDC dc, int x, int y);
BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);

COLORREF WINAPI GetPixel(HDC dc, int x, int y);
COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF colour);

// --- Colours and modes ------------------------------------------------------------------------

COLORREF WINAPI SetBkColor(HDC dc, COLORREF colour);
COLORREF WINAPI GetBkColor(HDC dc);
COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour);
COLORREF WINAPI GetTextColor(HDC dc);
int WINAPI SetBkMode(HDC dc, int mode);
int WINAPI GetBkMode(HDC dc);

// --- Regions and clipping -----------------------------------------------------------------------

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
HRGN WINAPI CreateRectRgnIndirect(const RECT* rect);
BOOL WINAPI SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// dest must be an existing region, since its contents are replaced and no handle is created. It
// may also be one of the sources.
int WINAPI CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode);
BOOL WINAPI EqualRgn(HRGN region1, HRGN region2);
int WINAPI GetRgnBox(HRGN region, LPRECT rect);
BOOL WINAPI PtInRegion(HRGN region, int x, int y);
BOOL WINAPI RectInRegion(HRGN region, const RECT* rect);
int WINAPI OffsetRgn(HRGN region, int x, int y);

// The DC works on a copy, so the caller still owns the region and may delete it at once. NULL
// removes the clipping.
int WINAPI SelectClipRgn(HDC dc, HRGN region);
int WINAPI GetClipBox(HDC dc, LPRECT rect);

// --- Fonts and text ---------------------------------------------------------------------------------

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font);
#define CreateFontIndirect CreateFontIndirectA

// DrawText belongs to USER in Win32; it draws with the DC's font and colours.
int WINAPI DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);
#define DrawText DrawTextA
