/*
 * Gives a test a bitmap to draw on through a DC and then compare pixel by pixel. The constructor
 * selects a new bitmap into a new DC, keeps the object that was there and fills the bitmap; the
 * destructor undoes this. Reading and filling bypass the DC and go to the bitmap's own pixels, and
 * the text picture and the pixel count are both built on At.
 */
#include "canvas.h"

Canvas::Canvas(int w, int h, COLORREF fill, bool monochrome)
    : dc(CreateCompatibleDC(NULL)),
      bitmap(monochrome ? CreateBitmap(w, h, 1, 1, NULL) : CreateBitmap(w, h, 1, 32, NULL)),
      previous(SelectObject(dc, bitmap)),
      width(w),
      height(h)
{
    Fill(fill);
}

Canvas::~Canvas()
{
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

COLORREF Canvas::At(int x, int y) const
{
    kwt::gdi::Surface s = kwt::gdi::BitmapSurface(bitmap);
    return kwt::gdi::ColourFromPixel(s.pixels[size_t(y) * size_t(s.stride) + size_t(x)]);
}

void Canvas::Fill(COLORREF colour)
{
    // Straight into the bitmap, whatever the DC's clip.
    kwt::gdi::Surface s = kwt::gdi::BitmapSurface(bitmap);
    uint32_t pixel = kwt::gdi::IsMonochromeBitmap(bitmap) ? (colour == RGB(255, 255, 255) ? kwt::gdi::kMonoWhite : kwt::gdi::kMonoBlack)
                                                : kwt::gdi::PixelFromColour(colour);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) s.pixels[size_t(y) * size_t(s.stride) + size_t(x)] = pixel;
}

std::vector<std::string> Canvas::Picture(const RECT& area, const std::map<COLORREF, char>& legend) const
{
    std::vector<std::string> rows;
    for (int y = area.top; y < area.bottom; ++y) {
        std::string row;
        for (int x = area.left; x < area.right; ++x) {
            auto it = legend.find(At(x, y));
            row += it == legend.end() ? '?' : it->second;
        }
        rows.push_back(row);
    }
    return rows;
}

int Canvas::CountOther(COLORREF colour, RECT* box) const
{
    int count = 0;
    // Starts inside out, so the first differing pixel sets all four sides. Right and bottom are
    // exclusive: a single pixel at (2, 1) gives {2, 1, 3, 2}.
    RECT b{width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (At(x, y) == colour) continue;
            ++count;
            if (x < b.left) b.left = x;
            if (y < b.top) b.top = y;
            if (x + 1 > b.right) b.right = x + 1;
            if (y + 1 > b.bottom) b.bottom = y + 1;
        }
    }
    if (box) *box = count ? b : RECT{0, 0, 0, 0};
    return count;
}

void FillWith(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}
