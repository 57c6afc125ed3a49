// Drawing at a scale: every operation paints at scale s what it paints at
// scale 1, each logical pixel spread over its device pixels, and every
// logical read gives the scale-1 answer.
#include "canvas.h"
#include "emit.h"
#include "gdi/objects.h"
#include "support/window_system.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace {

using kwt::gdi::kScaleOne;
using kwt::gdi::ToDevice;
using kwt::gdi::ToLogical;

// Scales are integers counted in units of kScaleOne. The 3/2 entry is the demanding one: logical
// pixels are then alternately one and two device pixels wide, so a rounding slip that whole
// factors hide shows up. kScaleOne itself is listed too, so the reference is also compared with a
// second run at its own scale.
const int kScales[] = {kScaleOne, kScaleOne * 3 / 2, 2 * kScaleOne, 3 * kScaleOne};
const COLORREF kRed = RGB(220, 30, 40), kBlue = RGB(20, 40, 200), kPaper = RGB(250, 245, 230);

// A window-like surface at a scale, with a DC whose origin is not the corner.
struct ScaledScreen {
    static constexpr int kWidth = 29, kHeight = 21;   // logical
    // The origin is in logical pixels, so DC coordinates run from -3 to 25 across and from -2 to
    // 18 down at every scale. Scenes use negative coordinates to reach the surface's left and top
    // edges.
    static constexpr POINT kOrigin{3, 2};

    // The members are initialised in the order of their declaration, and each needs the one
    // before: surface points into pixels, and dc is made from surface. Reordering the fields, or
    // resizing pixels later, would leave the DC drawing through a bad pointer.
    explicit ScaledScreen(int scale)
        : scale(scale),
          pixels(size_t(ToDevice(kWidth, scale)) * size_t(ToDevice(kHeight, scale)), kwt::gdi::PixelFromColour(kPaper)),
          surface{pixels.data(), ToDevice(kWidth, scale), ToDevice(kHeight, scale), ToDevice(kWidth, scale), scale},
          dc(kwt::gdi::CreateSurfaceDC(surface, kOrigin, NULL))
    {
    }
    ~ScaledScreen() { kwt::gdi::DeleteSurfaceDC(dc); }

    // Takes device coordinates counted from the surface's corner, not from the DC's origin, and
    // reads the memory directly, so a check does not depend on GetPixel.
    uint32_t Device(int x, int y) const { return pixels[size_t(y) * size_t(surface.stride) + size_t(x)]; }

    int scale;
    std::vector<uint32_t> pixels;
    kwt::gdi::Surface surface;
    HDC dc;
};

// A memory DC with a bitmap compatible with `dc`, filled with a colour.
struct Scratch {
    // A new memory DC holds a monochrome bitmap, so a bitmap compatible with `memory` is
    // monochrome while one compatible with `dc` takes the colour format and scale of dc. This
    // works only while `memory` is declared before `bitmap`.
    Scratch(HDC dc, int width, int height, COLORREF fill, bool mono = false)
        : memory(CreateCompatibleDC(dc)),
          bitmap(mono ? CreateCompatibleBitmap(memory, width, height) : CreateCompatibleBitmap(dc, width, height)),
          previous(SelectObject(memory, bitmap))
    {
        RECT all{0, 0, width, height};
        FillWith(memory, all, fill);
    }
    // A bitmap cannot be deleted properly while a DC holds it, so the previous one goes back in
    // first.
    ~Scratch()
    {
        SelectObject(memory, previous);
        DeleteObject(bitmap);
        DeleteDC(memory);
    }
    HDC memory;
    HBITMAP bitmap;
    HGDIOBJ previous;
};

// The brush is selected only while `draw` runs, and the old one is put back before the deletion,
// so a scene leaves no dangling brush in its DC.
void WithBrush(HDC dc, COLORREF colour, const std::function<void()>& draw)
{
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ old = SelectObject(dc, brush);
    draw();
    SelectObject(dc, old);
    DeleteObject(brush);
}

// A small picture drawn with GDI in a compatible bitmap: stripes, a frame, dots.
void DrawSource(HDC memory)
{
    // The 11 x 9 picture is deliberately lopsided: columns 0 to 3 red, 4 to 6 blue, 7 to 10 white,
    // with two single dots and a bar in row 6. A copy that is shifted by one pixel or mirrored
    // therefore cannot look right by chance.
    FillWith(memory, RECT{0, 0, 4, 9}, kRed);
    FillWith(memory, RECT{4, 0, 7, 9}, kBlue);
    FillWith(memory, RECT{7, 0, 11, 9}, RGB(255, 255, 255));
    SetPixel(memory, 1, 1, RGB(0, 0, 0));
    SetPixel(memory, 8, 5, RGB(10, 200, 10));
    FillWith(memory, RECT{2, 6, 9, 7}, RGB(0, 0, 0));
}

struct Scene {
    const char* name;
    // Whether a fractional scale paints the scale-1 result too: not so for
    // thin lines (one constant device width) and blits of whole bitmaps (one
    // for one at the destination's device corner), which the tests further
    // down check at those scales.
    bool sampledAtFractionalScales;
    std::function<void(HDC dc)> draw;
};

const Scene kScenes[] = {
    {"fills and frames", false,
     [](HDC dc) {
         FillWith(dc, RECT{1, 1, 17, 9}, kRed);
         HBRUSH blue = CreateSolidBrush(kBlue);
         RECT frame{3, 2, 20, 13};
         FrameRect(dc, &frame, blue);
         // One logical row high and wider than the surface: the row must become three device rows
         // at 3x, and its right end at 30 is cut at the DC's last column, 25.
         RECT thin{-2, 11, 30, 12};
         FillRect(dc, &thin, blue);
         DeleteObject(blue);
     }},
    {"pattern raster operations", true,
     [](HDC dc) {
         WithBrush(dc, kRed, [&] {
             PatBlt(dc, 0, 0, 11, 7, PATCOPY);
             // Overlaps the red block above in columns 5 to 10 and rows 3 to 6. Red XOR red gives
             // black there, while the rest mixes with the paper, so the result depends on what was
             // read from the destination.
             PatBlt(dc, 5, 3, 9, 9, PATINVERT);
             PatBlt(dc, 12, 12, -5, -4, PATCOPY);   // extents reaching up and left
         });
         // Inverting a pixel twice restores it, so a device pixel covered by two neighbouring
         // logical pixels would show up as not inverted at all.
         PatBlt(dc, 2, 8, 13, 3, DSTINVERT);
         PatBlt(dc, 17, 1, 3, 3, BLACKNESS);
         PatBlt(dc, 19, 2, 3, 3, WHITENESS);
     }},
    {"source raster operations, whole and odd offsets", false,
     [](HDC dc) {
         Scratch source(dc, 11, 9, kPaper);
         DrawSource(source.memory);
         BitBlt(dc, 0, 0, 11, 9, source.memory, 0, 0, SRCCOPY);
         BitBlt(dc, 13, 1, 7, 6, source.memory, 1, 3, SRCCOPY);   // odd source offsets
         // Source column 0 goes to column 5, even to odd. At 1.5x those two logical pixels have
         // different device widths, so copying device pixels straight across would put the
         // stripes' edges in the wrong place; the source has to be looked up by logical pixel.
         BitBlt(dc, 5, 7, 11, 9, source.memory, 0, 0, SRCAND);
         BitBlt(dc, 9, 10, 10, 8, source.memory, 1, 1, SRCPAINT);
         BitBlt(dc, 1, 12, 9, 5, source.memory, 2, 1, SRCINVERT);
         // MERGECOPY combines the source with the selected brush, so it needs the brush that
         // WithBrush provides: white parts of the source come out blue and black parts stay black.
         WithBrush(dc, kBlue, [&] { BitBlt(dc, 15, 8, 8, 8, source.memory, 3, 0, MERGECOPY); });
         // Nine columns starting at 20 would end at 29, but the DC ends at 26, so only the first
         // six source columns land. Clipping must not shift the ones that remain.
         BitBlt(dc, 20, 0, 9, 9, source.memory, 0, 0, NOTSRCCOPY);
     }},
    {"card composition: mask AND, face OR, highlight AND", false,
     [](HDC dc) {
         // In DC coordinates this is exactly the whole 29 x 21 surface, because the origin lies at
         // (3, 2).
         FillWith(dc, RECT{-3, -2, 26, 19}, RGB(0, 128, 0));
         // The mask is black where the card is and white at the four corners. ANDing it in clears
         // the card's shape and keeps the corners' background; ORing the face, whose corners are
         // black, then fills only the cleared part.
         Scratch mask(dc, 9, 12, RGB(0, 0, 0), true);
         ASSERT_TRUE(kwt::gdi::IsMonochromeBitmap(mask.bitmap));
         for (POINT corner : {POINT{0, 0}, POINT{8, 0}, POINT{0, 11}, POINT{8, 11}})
             SetPixel(mask.memory, corner.x, corner.y, RGB(255, 255, 255));
         Scratch face(dc, 9, 12, RGB(255, 255, 255));
         FillWith(face.memory, RECT{3, 4, 6, 8}, kRed);
         for (POINT corner : {POINT{0, 0}, POINT{8, 0}, POINT{0, 11}, POINT{8, 11}})
             SetPixel(face.memory, corner.x, corner.y, RGB(0, 0, 0));
         // The three cards overlap, so each mask has to clear the part of the card below before
         // the face is ORed in. Otherwise the two faces would mix.
         for (POINT at : {POINT{2, 1}, POINT{7, 4}, POINT{11, 6}}) {
             BitBlt(dc, at.x, at.y, 9, 12, mask.memory, 0, 0, SRCAND);
             BitBlt(dc, at.x, at.y, 9, 12, face.memory, 0, 0, SRCPAINT);
         }
         SetBkColor(dc, RGB(255, 255, 255));
         // When a monochrome source is drawn on a colour DC, black pixels take the DC's text
         // colour and white ones its background colour. The mask's body thus becomes 192 grey, and
         // the AND turns white into (192, 192, 192) and kRed (220, 30, 40) into (192, 0, 0). The
         // white corners change nothing.
         SetTextColor(dc, RGB(192, 192, 192));
         BitBlt(dc, 11, 6, 9, 12, mask.memory, 0, 0, SRCAND);
     }},
    {"colour to monochrome and back", false,
     [](HDC dc) {
         Scratch source(dc, 11, 9, kPaper);
         DrawSource(source.memory);
         Scratch mono(dc, 11, 9, RGB(0, 0, 0), true);
         // Going from colour to monochrome, the source DC's background colour decides: pixels
         // equal to it become white and others black. It must therefore be set on source.memory,
         // not on the destination.
         SetBkColor(source.memory, kBlue);   // blue becomes white
         BitBlt(mono.memory, 0, 0, 11, 9, source.memory, 0, 0, SRCCOPY);
         // On the way back the destination DC's colours count: the former blue stripe is drawn
         // yellow and the rest red.
         SetBkColor(dc, RGB(255, 255, 0));
         SetTextColor(dc, kRed);
         BitBlt(dc, 3, 4, 11, 9, mono.memory, 0, 0, SRCCOPY);
         BitBlt(dc, 15, 9, 8, 8, mono.memory, 3, 1, SRCINVERT);
     }},
    {"a scroll within one surface", false,
     [](HDC dc) {
         Scratch source(dc, 11, 9, kPaper);
         DrawSource(source.memory);
         BitBlt(dc, 0, 0, 11, 9, source.memory, 0, 0, SRCCOPY);
         // Source and destination overlap in the same pixels. This copy moves right and down and
         // the next one left and up, so a fixed copying order would overwrite source pixels before
         // reading them in one of the two.
         BitBlt(dc, 3, 1, 11, 9, dc, 0, 0, SRCCOPY);
         BitBlt(dc, 0, 0, 10, 8, dc, 1, 1, SRCCOPY);
     }},
    {"lines, pens and rectangles", false,
     [](HDC dc) {
         MoveToEx(dc, 1, 1, NULL);
         LineTo(dc, 20, 9);
         LineTo(dc, 20, 1);
         LineTo(dc, 4, 15);
         HPEN wide = CreatePen(PS_SOLID, 3, kRed);
         HGDIOBJ old = SelectObject(dc, wide);
         MoveToEx(dc, 2, 14, NULL);
         LineTo(dc, 17, 17);
         SelectObject(dc, old);
         DeleteObject(wide);
         // PS_INSIDEFRAME keeps the whole two-pixel outline inside the rectangle instead of
         // centring it on the edge, so the inner and outer borders both have to scale to exact
         // logical edges.
         HPEN frame = CreatePen(PS_INSIDEFRAME, 2, kBlue);
         old = SelectObject(dc, frame);
         WithBrush(dc, RGB(255, 255, 0), [&] { Rectangle(dc, 8, 3, 19, 12); });
         SelectObject(dc, old);
         DeleteObject(frame);
         // The old pen and brush are back, so this one has the DC's default thin black outline and
         // white inside.
         Rectangle(dc, 21, 10, 25, 18);
     }},
    {"clip regions and their edges", true,
     [](HDC dc) {
         HRGN clip = CreateRectRgn(1, 1, 9, 15);
         HRGN other = CreateRectRgn(5, 4, 21, 9);
         // The two rectangles share columns 5 to 8 and rows 4 to 8, and XOR removes that part. The
         // second rectangle is then moved to (7, 11)-(23, 16) and added, which gives a region of
         // several pieces with odd edges that fall between device pixels at 1.5x.
         CombineRgn(clip, clip, other, RGN_XOR);
         OffsetRgn(other, 2, 7);
         CombineRgn(clip, clip, other, RGN_OR);
         SelectClipRgn(dc, clip);
         FillWith(dc, RECT{0, 0, 26, 19}, kRed);
         WithBrush(dc, kBlue, [&] { PatBlt(dc, 3, 0, 5, 19, PATINVERT); });
         SetPixel(dc, 6, 6, RGB(0, 0, 0));   // inside the XOR's hole: clipped away
         SelectClipRgn(dc, NULL);
         DeleteObject(clip);
         DeleteObject(other);
     }},
    {"a bitmap made at scale 1 drawn on the scaled surface", true,
     [](HDC dc) {
         const uint8_t rows[] = {0xA5, 0x00, 0x3C, 0x00, 0xFF, 0x00, 0x81, 0x00, 0x66, 0x00};   // 8 x 5, rows padded
         // CreateBitmap takes no DC and so cannot learn the surface's scale. Source and
         // destination may then have different scales, and the blit has to map between them
         // through logical pixels.
         HBITMAP bits = CreateBitmap(8, 5, 1, 1, rows);
         HDC memory = CreateCompatibleDC(dc);
         HGDIOBJ old = SelectObject(memory, bits);
         SetBkColor(dc, kBlue);
         SetTextColor(dc, RGB(255, 255, 0));
         BitBlt(dc, 2, 3, 8, 5, memory, 0, 0, SRCCOPY);
         BitBlt(dc, 13, 7, 6, 4, memory, 1, 1, SRCCOPY);
         SelectObject(memory, old);
         DeleteDC(memory);
         DeleteObject(bits);
     }},
};

// Labels a failure, for example "clip regions and their edges at 1.5x".
std::string Where(const Scene& scene, int scale)
{
    return std::string(scene.name) + " at " + QString::number(double(scale) / kScaleOne).toStdString() + "x";
}

TEST(Scale, EveryOperationPaintsTheScaleOneResultSampledAtTheScale)
{
    for (const Scene& scene : kScenes) {
        ScaledScreen one(kScaleOne);
        scene.draw(one.dc);
        for (int scale : kScales) {
            if (scale % kScaleOne != 0 && !scene.sampledAtFractionalScales) continue;
            ScaledScreen scaled(scale);
            scene.draw(scaled.dc);
            int wrong = 0;
            std::string first;
            for (int y = 0; y < scaled.surface.height; ++y) {
                for (int x = 0; x < scaled.surface.width; ++x) {
                    uint32_t expected = one.Device(ToLogical(x, scale), ToLogical(y, scale));
                    if (scaled.Device(x, y) == expected) continue;
                    if (wrong++ == 0) first = "device " + std::to_string(x) + "," + std::to_string(y);
                }
            }
            EXPECT_EQ(wrong, 0) << Where(scene, scale) << ": first wrong pixel at " << first;
            // Logical reads: every pixel and the clip box as at scale 1.
            for (int y = -ScaledScreen::kOrigin.y; y < ScaledScreen::kHeight - ScaledScreen::kOrigin.y; ++y)
                for (int x = -ScaledScreen::kOrigin.x; x < ScaledScreen::kWidth - ScaledScreen::kOrigin.x; ++x)
                    ASSERT_EQ(GetPixel(scaled.dc, x, y), GetPixel(one.dc, x, y)) << Where(scene, scale) << " at " << x << "," << y;
            RECT box1, boxS;
            EXPECT_EQ(GetClipBox(one.dc, &box1), GetClipBox(scaled.dc, &boxS));
            EXPECT_TRUE(EqualRect(&box1, &boxS)) << Where(scene, scale);
        }
    }
}

TEST(Scale, LogicalReadsAreTheScaleOneAnswers)
{
    for (int scale : kScales) {
        ScaledScreen screen(scale);
        HDC memory = CreateCompatibleDC(screen.dc);
        HBITMAP bitmap = CreateCompatibleBitmap(screen.dc, 13, 7);
        ASSERT_NE(bitmap, nullptr);
        BITMAP info{};
        ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), int(sizeof info));
        EXPECT_EQ(info.bmWidth, 13);
        EXPECT_EQ(info.bmHeight, 7);
        // The row length is the logical one too: 13 pixels of 4 bytes make 52, although at 2x the
        // rows behind it hold 26 pixels.
        EXPECT_EQ(info.bmWidthBytes, 13 * 4);
        // Behind it: device pixels at the DC's scale.
        kwt::gdi::Surface pixels = kwt::gdi::BitmapSurface(bitmap);
        EXPECT_EQ(pixels.width, ToDevice(13, scale));
        EXPECT_EQ(pixels.height, ToDevice(7, scale));
        EXPECT_EQ(pixels.scale, scale);

        HGDIOBJ old = SelectObject(memory, bitmap);
        RECT box;
        EXPECT_EQ(GetClipBox(memory, &box), SIMPLEREGION);
        EXPECT_EQ(box.right, 13);
        EXPECT_EQ(box.bottom, 7);
        EXPECT_EQ(GetPixel(memory, 12, 6), RGB(0, 0, 0));
        // At 2x logical column 13 would start at device column 26, the first beyond the bitmap, so
        // the bounds must be right in both units.
        EXPECT_EQ(GetPixel(memory, 13, 6), CLR_INVALID);   // just outside the logical bitmap
        EXPECT_EQ(SetPixel(memory, 12, 6, kRed), kRed);
        EXPECT_EQ(GetPixel(memory, 12, 6), kRed);
        RECT changed;
        // Drawing in the memory DC must not be recorded as a change of the screen DC it was made
        // from.
        EXPECT_TRUE(kwt::gdi::TakeSurfaceDCChanges(screen.dc, &changed) == FALSE);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);

        // A surface DC's changes are logical rectangles.
        FillWith(screen.dc, RECT{1, 2, 5, 9}, kRed);
        ASSERT_TRUE(kwt::gdi::TakeSurfaceDCChanges(screen.dc, &changed));
        // Changes are counted from the surface's corner in logical pixels: left is 1 + 3 = 4 and
        // bottom 9 + 2 = 11 at every scale, not 8 and 22 at 2x.
        EXPECT_EQ(changed.left, 1 + ScaledScreen::kOrigin.x);
        EXPECT_EQ(changed.bottom, 9 + ScaledScreen::kOrigin.y);
    }
}

TEST(Scale, EdgesTileTheDeviceWithoutSeamOrOverlap)
{
    for (int scale : kScales) {
        // Negative coordinates are included because division that truncates towards zero would put
        // device pixels on both sides of 0 into logical pixel 0. The strict increase shows that
        // each logical pixel owns at least one device pixel, and the inner loop that it owns no
        // one else's.
        for (int x = -40; x < 400; ++x) {
            ASSERT_LT(ToDevice(x, scale), ToDevice(x + 1, scale)) << x;
            for (int p = ToDevice(x, scale); p < ToDevice(x + 1, scale); ++p) ASSERT_EQ(ToLogical(p, scale), x) << p;
        }
    }
    // Ratios become scale units and are held within limits at both ends: 0.5 gives kScaleOne and
    // 100.0 gives kScaleMost.
    EXPECT_EQ(kwt::gdi::ScaleFromRatio(1.25), 150);
    EXPECT_EQ(kwt::gdi::ScaleFromRatio(0.5), kScaleOne);     // never fewer device pixels than logical ones
    EXPECT_EQ(kwt::gdi::ScaleFromRatio(100.0), kwt::gdi::kScaleMost);
}

TEST(Scale, TextIsDrawnAtTheDeviceResolution)
{
    // The same text at 1x, sampled at 2x, is blockier than the text drawn at 2x:
    // somewhere a 2x2 block of device pixels is not one colour.
    ScaledScreen one(kScaleOne), two(2 * kScaleOne);
    RECT cell{0, 2, 24, 18};
    for (ScaledScreen* screen : {&one, &two}) {
        SetBkColor(screen->dc, RGB(255, 255, 0));
        RECT r = cell;
        ASSERT_GT(DrawTextA(screen->dc, "Kw8", -1, &r, DT_SINGLELINE | DT_NOPREFIX), 0);
    }
    bool finer = false;
    int outside = 0;
    for (int y = 0; y < two.surface.height; ++y) {
        for (int x = 0; x < two.surface.width; ++x) {
            // Goes from device to logical pixels first and then takes off the origin, which gives
            // coordinates comparable with `cell`.
            int lx = ToLogical(x, two.scale) - ScaledScreen::kOrigin.x, ly = ToLogical(y, two.scale) - ScaledScreen::kOrigin.y;
            bool inCell = lx >= cell.left && lx < cell.right && ly >= cell.top && ly < cell.bottom;
            if (!inCell && two.Device(x, y) != kwt::gdi::PixelFromColour(kPaper)) ++outside;
            // Even device coordinates are the corners of logical pixels at 2x. If the text were
            // merely doubled, each 2 x 2 block starting there would have one colour.
            if (inCell && x % 2 == 0 && y % 2 == 0) {
                uint32_t p = two.Device(x, y);
                if (two.Device(x + 1, y) != p || two.Device(x, y + 1) != p || two.Device(x + 1, y + 1) != p) finer = true;
            }
        }
    }
    EXPECT_TRUE(finer) << "the text at 2x is the 1x text doubled";
    EXPECT_EQ(outside, 0) << "text drawn outside its rectangle";
    // The opaque background covers exactly the device pixels of its logical cells.
    EXPECT_EQ(GetPixel(two.dc, 0, 2), GetPixel(one.dc, 0, 2));
}

TEST(Scale, ABitmapTooLargeAtItsScaleIsNotMade)
{
    // 8000 x 8000 fits at 1x; at 3x its device pixels pass the limit.
    ScaledScreen one(kScaleOne), three(3 * kScaleOne);
    // That is 64 million pixels at 1x; at 3x each side is 24000, which makes 576 million.
    HBITMAP fits = CreateCompatibleBitmap(one.dc, 8000, 8000);
    EXPECT_NE(fits, nullptr);
    DeleteObject(fits);
    EXPECT_EQ(CreateCompatibleBitmap(three.dc, 8000, 8000), nullptr);
}

// --- Pictures drawn for a scale --------------------------------------------------

using Bytes = std::vector<uint8_t>;

// A 24-bit bottom-up BMP file of the image.
Bytes BmpOf(const QImage& source)
{
    QImage image = source.convertToFormat(QImage::Format_RGB32);
    // BMP rows are padded to a multiple of four bytes: 6 pixels take 18 bytes and are stored in
    // 20.
    int rowBytes = (image.width() * 3 + 3) / 4 * 4;
    // The 54 bytes are the 14-byte file header and the 40-byte info header. Starting from zeros
    // also settles the fields not written below, such as the compression field, where 0 means
    // uncompressed, and the row padding.
    Bytes file(54 + size_t(rowBytes) * image.height(), 0);
    auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) file[at + i] = uint8_t(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, uint32_t(file.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(image.width()), 4);
    // A positive height marks the rows as stored from the bottom up, which the row calculation
    // below must match.
    put(22, uint32_t(image.height()), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < image.height(); ++y) {
        // The top row goes last: with 4 rows of 20 bytes, y = 0 starts at 54 + 3 * 20 = 114.
        size_t row = 54 + size_t(image.height() - 1 - y) * rowBytes;
        for (int x = 0; x < image.width(); ++x) {
            QRgb p = image.pixel(x, y);
            file[row + 3 * x] = uint8_t(qBlue(p));
            file[row + 3 * x + 1] = uint8_t(qGreen(p));
            file[row + 3 * x + 2] = uint8_t(qRed(p));
        }
    }
    return file;
}

// A picture 6 x 4 at a scale: its left half red, its right half blue, with a
// checkerboard of dark and light device pixels in the top-left logical pixel
// (detail only the picture for the scale has; not pure black and white,
// which reductions keep exact where they cover most of a pixel).
QRgb QtColour(COLORREF c)
{
    // The components are taken apart and put together again because COLORREF keeps red in its
    // lowest byte and QRgb keeps blue there.
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

QImage PictureAt(int factor)
{
    QImage image(6 * factor, 4 * factor, QImage::Format_RGB32);
    image.fill(QtColour(kBlue));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < 3 * factor; ++x) image.setPixel(x, y, QtColour(kRed));
    // Drawn last, over the red half. The pixel at (0, 0) is light and its neighbour at (1, 0)
    // dark; at factor 1 only the light one exists.
    for (int y = 0; y < factor; ++y)
        for (int x = 0; x < factor; ++x) image.setPixel(x, y, (x + y) % 2 ? qRgb(20, 20, 20) : qRgb(240, 240, 240));
    return image;
}

struct PictureSet {
    // The pictures point into the files' bytes, so `files` has to stay declared before `pictures`,
    // and the set must outlive the bitmaps made from it.
    PictureSet()
        : files{BmpOf(PictureAt(1)), BmpOf(PictureAt(2)), BmpOf(PictureAt(3))},
          pictures{{kScaleOne, files[0].data(), files[0].size()},
                   {2 * kScaleOne, files[1].data(), files[1].size()},
                   {3 * kScaleOne, files[2].data(), files[2].size()}}
    {
    }
    Bytes files[3];
    kwt::gdi::ScaledPicture pictures[3];
};

TEST(Scale, APictureComesFromTheVariantDrawnForTheScale)
{
    PictureSet set;
    for (int factor : {1, 2, 3}) {
        HBITMAP bitmap = kwt::gdi::CreateBitmapFromPictures(set.pictures, 3, factor * kScaleOne);
        ASSERT_NE(bitmap, nullptr);
        BITMAP info{};
        GetObjectA(bitmap, sizeof info, &info);
        // The logical size stays 6 x 4 whichever variant was chosen; only the surface behind it
        // grows.
        EXPECT_EQ(info.bmWidth, 6);
        EXPECT_EQ(info.bmHeight, 4);
        kwt::gdi::Surface s = kwt::gdi::BitmapSurface(bitmap);
        QImage expected = PictureAt(factor);
        ASSERT_EQ(s.width, expected.width());
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                ASSERT_EQ(s.pixels[size_t(y) * s.stride + x], expected.pixel(x, y) | 0xff000000u) << factor << "x at " << x << "," << y;
        DeleteObject(bitmap);
    }
}

TEST(Scale, AFractionalScaleReducesTheNextLargerPictureSmoothly)
{
    PictureSet set;
    HBITMAP bitmap = kwt::gdi::CreateBitmapFromPictures(set.pictures, 3, kScaleOne * 3 / 2);
    ASSERT_NE(bitmap, nullptr);
    kwt::gdi::Surface s = kwt::gdi::BitmapSurface(bitmap);
    ASSERT_EQ(s.width, 9);
    ASSERT_EQ(s.height, 6);
    // Inside the halves the colours stay pure; where the 2x picture's
    // checkerboard lies, device pixels mix its black and white.
    EXPECT_EQ(kwt::gdi::ColourFromPixel(s.pixels[5 * s.stride + 2]), kRed);
    EXPECT_EQ(kwt::gdi::ColourFromPixel(s.pixels[5 * s.stride + 7]), kBlue);
    COLORREF corner = kwt::gdi::ColourFromPixel(s.pixels[0]);
    EXPECT_GT(GetRValue(corner), 20);
    EXPECT_LT(GetRValue(corner), 240);
    EXPECT_EQ(GetRValue(corner), GetGValue(corner));   // a grey: the 2x picture's pixels averaged
    DeleteObject(bitmap);
    // Larger than every picture: the largest one enlarged.
    bitmap = kwt::gdi::CreateBitmapFromPictures(set.pictures, 3, 4 * kScaleOne);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(kwt::gdi::BitmapSurface(bitmap).width, 24);
    DeleteObject(bitmap);
}

TEST(Scale, AReducedPictureWithHardEdgesOnWhiteGetsNoPaleFringe)
{
    // 8 x 6 at 1x; at 2x a dark shape whose edges fall inside the device
    // pixels of 1.5x. With `soft`, a nearly white pixel marks a picture that
    // is antialiased on white, which keeps its blends.
    for (bool soft : {false, true}) {
        QImage one(8, 6, QImage::Format_RGB32), two(16, 12, QImage::Format_RGB32);
        one.fill(Qt::white);
        two.fill(Qt::white);
        // Scaled by 3/4, the shape's left edge falls at 2.25 and its bottom edge at 7.5, inside
        // device pixels that a plain average would blend with the white around them.
        for (int y = 3; y < 10; ++y)
            for (int x = 3; x < 12; ++x) two.setPixel(x, y, qRgb(40, 30, 60));
        if (soft) two.setPixel(15, 11, qRgb(230, 230, 230));
        Bytes files[2] = {BmpOf(one), BmpOf(two)};
        kwt::gdi::ScaledPicture pictures[2] = {{kScaleOne, files[0].data(), files[0].size()},
                                               {2 * kScaleOne, files[1].data(), files[1].size()}};
        HBITMAP bitmap = kwt::gdi::CreateBitmapFromPictures(pictures, 2, kScaleOne * 3 / 2);
        ASSERT_NE(bitmap, nullptr);
        kwt::gdi::Surface s = kwt::gdi::BitmapSurface(bitmap);
        int pale = 0;
        for (int i = 0; i < s.width * s.height; ++i) {
            COLORREF c = kwt::gdi::ColourFromPixel(s.pixels[i]);
            // Pale means not quite white but with every component at 128 or more. A bottom-edge
            // pixel that is half shape and half white would count: its lowest component would be
            // about (30 + 255) / 2 = 142.
            if (c != RGB(255, 255, 255) && std::min({GetRValue(c), GetGValue(c), GetBValue(c)}) >= 128) ++pale;
        }
        if (soft) EXPECT_GT(pale, 0) << "an antialiased picture keeps its blends";
        else EXPECT_EQ(pale, 0) << "pale pixels round a shape drawn with hard edges on white";
        DeleteObject(bitmap);
    }
}

TEST(Scale, AMalformedOrMisfitPictureFailsTheLoad)
{
    PictureSet set;
    Bytes wrongSize = BmpOf(PictureAt(1).scaled(13, 8));   // not 2x the 1x picture's size
    // Sixty bytes keep the 54-byte headers intact and leave only 6 bytes of pixels, so the size in
    // the header is plausible but the data is missing.
    Bytes cut(set.files[1].begin(), set.files[1].begin() + 60);
    for (const Bytes* bad : {&wrongSize, &cut}) {
        kwt::gdi::ScaledPicture pictures[2] = {set.pictures[0], {2 * kScaleOne, bad->data(), bad->size()}};
        // The bad picture is the one meant for 2x, and the load must fail rather than fall back on
        // the sound 1x picture. At 1x the same list still works.
        EXPECT_EQ(kwt::gdi::CreateBitmapFromPictures(pictures, 2, 2 * kScaleOne), nullptr);
        HBITMAP sound = kwt::gdi::CreateBitmapFromPictures(pictures, 2, kScaleOne);
        EXPECT_NE(sound, nullptr) << "the 1x picture is sound";
        DeleteObject(sound);   // it keeps the pictures, which go with this scope
    }
    EXPECT_EQ(kwt::gdi::CreateBitmapFromPictures(nullptr, 0, kScaleOne), nullptr);
}

// A file packed as the resource compiler stores bitmaps.
Bytes Packed(const Bytes& file)
{
    const std::string packed = rc::PackPicture(std::string(file.begin(), file.end()));
    return Bytes(packed.begin(), packed.end());
}

// Stored packed, the pictures give the very pixels of the files at every
// scale; a block that is cut short, of another size than it says, not a
// block at all or without the zeros that break its text runs fails the load,
// as a malformed file does. (An LZ4 block has no checksum: damage that keeps
// its structure shows as other pixels, as in a damaged file.)
TEST(Scale, APackedPictureLoadsAsItsFileAndAMalformedOneFails)
{
    PictureSet set;
    Bytes packed[3] = {Packed(set.files[0]), Packed(set.files[1]), Packed(set.files[2])};
    kwt::gdi::ScaledPicture pictures[3];
    for (int i = 0; i < 3; ++i)
        pictures[i] = {set.pictures[i].pictureScale, packed[i].data(), packed[i].size(), set.files[i].size()};
    for (int scale : {kScaleOne, 2 * kScaleOne, 3 * kScaleOne, kScaleOne * 3 / 2}) {
        HBITMAP fromFiles = kwt::gdi::CreateBitmapFromPictures(set.pictures, 3, scale);
        HBITMAP fromPacked = kwt::gdi::CreateBitmapFromPictures(pictures, 3, scale);
        ASSERT_NE(fromFiles, nullptr);
        ASSERT_NE(fromPacked, nullptr) << "scale " << scale;
        kwt::gdi::Surface a = kwt::gdi::BitmapSurface(fromFiles), b = kwt::gdi::BitmapSurface(fromPacked);
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        for (int y = 0; y < a.height; ++y)
            ASSERT_EQ(0, memcmp(a.pixels + size_t(y) * a.stride, b.pixels + size_t(y) * b.stride, a.width * 4u))
                << "scale " << scale << ", row " << y;
        DeleteObject(fromFiles);
        DeleteObject(fromPacked);
    }

    const Bytes cut(packed[1].begin(), packed[1].begin() + packed[1].size() / 2);
    const Bytes notPacked = set.files[1];
    // The zero that follows the first run of three printable characters, gone.
    Bytes runUnbroken = packed[1];
    for (size_t i = 0, run = 0; i < runUnbroken.size(); ++i) {
        const uint8_t c = runUnbroken[i];
        run = (c == '\t' || (c >= 0x20 && c < 0x7f)) ? run + 1 : 0;
        if (run == 3) {
            runUnbroken.erase(runUnbroken.begin() + long(i) + 1);
            break;
        }
    }
    ASSERT_NE(runUnbroken.size(), packed[1].size()) << "the packed picture has no run of three printable characters";
    struct Case {
        const char* what;
        const Bytes* bytes;
        size_t unpackedSize;
    } cases[] = {
        {"cut short", &cut, set.files[1].size()},
        {"larger than it unpacks to", &packed[1], set.files[1].size() + 1},
        {"smaller than it unpacks to", &packed[1], set.files[1].size() - 1},
        {"not packed", &notPacked, set.files[1].size()},
        {"a text run unbroken", &runUnbroken, set.files[1].size()},
        {"beyond any picture's size", &packed[1], size_t(1) << 40},
    };
    for (const Case& c : cases) {
        kwt::gdi::ScaledPicture bad[2] = {pictures[0], {2 * kScaleOne, c.bytes->data(), c.bytes->size(), c.unpackedSize}};
        EXPECT_EQ(kwt::gdi::CreateBitmapFromPictures(bad, 2, 2 * kScaleOne), nullptr) << c.what;
        HBITMAP sound = kwt::gdi::CreateBitmapFromPictures(bad, 2, kScaleOne);
        EXPECT_NE(sound, nullptr) << c.what << ": the 1x picture is sound";
        DeleteObject(sound);
    }
}

// Pictures checked ahead (as a program's are while it sets itself up) are
// not checked again by the first bitmap made of each, which still gets its
// size and pixels from them; a damaged one still fails its bitmap, and a
// bitmap made once more of a picture checks it anew. The pictures checked
// are the 1x one and the one chosen for the scale of the check.
TEST(Scale, PicturesCheckedAheadAreCheckedOnceAndADamagedOneStillFails)
{
    PictureSet set;
    Bytes packed[3] = {Packed(set.files[0]), Packed(set.files[1]), Packed(set.files[2])};
    std::vector<kwt::gdi::ScaledPicture> sound;
    for (int i = 0; i < 3; ++i)
        sound.push_back({set.pictures[i].pictureScale, packed[i].data(), packed[i].size(), set.files[i].size()});
    const Bytes cut(packed[1].begin(), packed[1].begin() + packed[1].size() / 2);
    const Bytes otherOne = Packed(BmpOf(PictureAt(1).mirrored(true, false)));
    const std::vector<kwt::gdi::ScaledPicture> damaged = {
        {kScaleOne, otherOne.data(), otherOne.size(), set.files[0].size()},
        {2 * kScaleOne, cut.data(), cut.size(), set.files[1].size()}};

    const int before = kwt::gdi::PictureChecks();
    kwt::gdi::CheckPicturesAhead({sound, damaged}, 2 * kScaleOne);
    // On their thread: the 1x and 2x pictures of each list, once.
    ASSERT_TRUE(kwt::support::PumpUntil([&] { return kwt::gdi::PictureChecks() - before == 4; }));
    EXPECT_EQ(kwt::gdi::CreateBitmapFromPictures(damaged.data(), damaged.size(), 2 * kScaleOne), nullptr);
    HBITMAP bitmap = kwt::gdi::CreateBitmapFromPictures(sound.data(), sound.size(), 2 * kScaleOne);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(kwt::gdi::PictureChecks() - before, 4) << "the bitmaps made no check of their own";
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 6);
    EXPECT_EQ(info.bmHeight, 4);
    kwt::gdi::Surface s = kwt::gdi::BitmapSurface(bitmap);
    const QImage expected = PictureAt(2);
    ASSERT_EQ(s.width, expected.width());
    ASSERT_EQ(s.height, expected.height());
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            ASSERT_EQ(s.pixels[size_t(y) * s.stride + x], expected.pixel(x, y) | 0xff000000u) << x << "," << y;

    HBITMAP again = kwt::gdi::CreateBitmapFromPictures(sound.data(), sound.size(), 2 * kScaleOne);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(kwt::gdi::PictureChecks() - before, 6) << "a second bitmap checks the pictures itself";
    DeleteObject(again);
    DeleteObject(bitmap);
}

// Restores the program's scale after a test that changes it.
struct ProgramScaleGuard {
    ProgramScaleGuard() : saved(kwt::gdi::ProgramScale()) {}
    ~ProgramScaleGuard() { kwt::gdi::SetProgramScale(saved); }
    int saved;
};

TEST(Scale, AProgramScaleChangeRemakesTheBitmapsThatFollowIt)
{
    // Declared before the picture set and therefore destroyed after it. Restoring the scale may
    // remake bitmaps, so `picture`, which needs the set's bytes, has to be deleted before the test
    // ends.
    ProgramScaleGuard guard;
    kwt::gdi::SetProgramScale(kScaleOne);
    PictureSet set;
    HBITMAP picture = kwt::gdi::CreateBitmapFromPictures(set.pictures, 3, kwt::gdi::ProgramScale());
    HBITMAP blank = CreateBitmap(6, 4, 1, 1, NULL);
    HBITMAP drawn = CreateBitmap(6, 4, 1, 32, NULL);
    HBITMAP fixed = kwt::gdi::CreateColourBitmap(1, 1, std::vector<uint32_t>{0xff0000}.data(), 1);   // made for 1x
    HDC memory = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(memory, drawn);
    FillWith(memory, RECT{0, 0, 3, 4}, kRed);

    kwt::gdi::SetProgramScale(2 * kScaleOne);
    // Surfaces are fetched after the change, because the remade bitmaps have new pixels and a
    // surface taken earlier would describe the old ones.
    kwt::gdi::Surface p = kwt::gdi::BitmapSurface(picture);
    EXPECT_EQ(p.scale, 2 * kScaleOne);
    EXPECT_EQ(p.pixels[1], 0xff141414u) << "the 2x picture's checkerboard";
    EXPECT_EQ(kwt::gdi::BitmapSurface(blank).width, 12);
    kwt::gdi::Surface d = kwt::gdi::BitmapSurface(drawn);
    EXPECT_EQ(d.width, 12);
    // Logical column 2 covers device columns 4 and 5, so 5 is the last red one and 6, the start of
    // logical column 3, is still black.
    EXPECT_EQ(kwt::gdi::ColourFromPixel(d.pixels[5]), kRed);       // resampled: logical 2 is red
    EXPECT_EQ(kwt::gdi::ColourFromPixel(d.pixels[6]), RGB(0, 0, 0));
    EXPECT_EQ(kwt::gdi::BitmapSurface(fixed).scale, kScaleOne);
    // The DC that holds the resampled bitmap draws on its new pixels.
    EXPECT_EQ(GetPixel(memory, 2, 3), kRed);
    FillWith(memory, RECT{5, 3, 6, 4}, kBlue);
    // Logical pixel (5, 3) covers device columns 10 and 11 in rows 6 and 7; this is its last one,
    // and the last of the bitmap.
    EXPECT_EQ(kwt::gdi::ColourFromPixel(kwt::gdi::BitmapSurface(drawn).pixels[7 * 12 + 11]), kBlue);

    SelectObject(memory, old);
    DeleteDC(memory);
    for (HBITMAP b : {picture, blank, drawn, fixed}) DeleteObject(b);
}

// ---- Pictures decoded when first used, one copy shared ----

// Loading reads only the pictures' headers: the size is known at once, the
// pixels are decoded when a bitmap is first selected or read, at the scale
// then in use, once for every bitmap of the same pictures and scale.
TEST(Scale, APictureIsDecodedAtItsFirstUseOnceForEveryBitmapThatShowsIt)
{
    ProgramScaleGuard guard;
    for (int factor : {1, 2, 3}) {
        kwt::gdi::SetProgramScale(factor * kScaleOne);
        PictureSet set;
        const int decodes = kwt::gdi::PictureDecodes();
        const size_t held = kwt::gdi::DecodedPictureBytes();
        HBITMAP first = kwt::gdi::CreateBitmapFromPictures(set.pictures, 3, kwt::gdi::ProgramScale());
        HBITMAP second = kwt::gdi::CreateBitmapFromPictures(set.pictures, 3, kwt::gdi::ProgramScale());
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        BITMAP info{};
        GetObjectA(first, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 6);
        EXPECT_EQ(info.bmHeight, 4);
        EXPECT_EQ(kwt::gdi::PictureDecodes(), decodes) << factor << "x: nothing decoded before the first use";
        EXPECT_EQ(kwt::gdi::DecodedPictureBytes(), held);

        HDC memory = CreateCompatibleDC(NULL);
        HGDIOBJ old = SelectObject(memory, first);
        EXPECT_EQ(kwt::gdi::PictureDecodes(), decodes + 1);
        EXPECT_EQ(GetPixel(memory, 4, 2), kBlue);
        kwt::gdi::Surface a = kwt::gdi::BitmapSurface(first), b = kwt::gdi::BitmapSurface(second);
        EXPECT_EQ(kwt::gdi::PictureDecodes(), decodes + 1) << factor << "x: the second bitmap shares the first's pixels";
        EXPECT_EQ(a.pixels, b.pixels);
        EXPECT_EQ(a.width, 6 * factor);
        const QImage expected = PictureAt(factor);
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                ASSERT_EQ(b.pixels[size_t(y) * b.stride + x], expected.pixel(x, y) | 0xff000000u)
                    << factor << "x at " << x << "," << y;
        EXPECT_EQ(kwt::gdi::DecodedPictureBytes(), held + size_t(a.width) * a.height * 4) << "one copy held";

        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(first);
        DeleteObject(second);
        EXPECT_EQ(kwt::gdi::DecodedPictureBytes(), held) << factor << "x: the copy goes with its last bitmap";
    }
}

// Drawing on a bitmap that shares a picture's pixels gives it a copy of its
// own first: the other bitmaps of the picture keep showing the picture, by
// every kind of drawing.
TEST(Scale, DrawingOnASharedPictureChangesOnlyTheBitmapDrawnOn)
{
    const std::vector<std::pair<const char*, std::function<void(HDC)>>> drawings = {
        {"fill", [](HDC dc) { FillWith(dc, RECT{0, 0, 2, 2}, kPaper); }},
        {"pixel", [](HDC dc) { SetPixel(dc, 0, 0, kPaper); }},
        {"blit onto itself", [](HDC dc) { BitBlt(dc, 0, 0, 2, 2, dc, 4, 2, SRCCOPY); }},
        {"text",
         [](HDC dc) {
             SetTextColor(dc, kPaper);
             SetBkMode(dc, TRANSPARENT);
             RECT all{0, 0, 6, 4};
             DrawTextA(dc, "W", -1, &all, DT_LEFT | DT_TOP | DT_SINGLELINE);
         }},
    };
    for (const auto& [what, draw] : drawings) {
        PictureSet set;
        HBITMAP drawn = kwt::gdi::CreateBitmapFromPictures(set.pictures, 3, kScaleOne);
        HBITMAP other = kwt::gdi::CreateBitmapFromPictures(set.pictures, 3, kScaleOne);
        const std::vector<uint32_t> before(kwt::gdi::BitmapSurface(other).pixels,
                                           kwt::gdi::BitmapSurface(other).pixels + 24);
        HDC memory = CreateCompatibleDC(NULL);
        HGDIOBJ old = SelectObject(memory, drawn);
        draw(memory);
        kwt::gdi::Surface mine = kwt::gdi::BitmapSurface(drawn), theirs = kwt::gdi::BitmapSurface(other);
        EXPECT_NE(mine.pixels, theirs.pixels) << what;
        EXPECT_NE(std::vector<uint32_t>(mine.pixels, mine.pixels + 24), before) << what << " drew nothing";
        EXPECT_EQ(std::vector<uint32_t>(theirs.pixels, theirs.pixels + 24), before) << what;
        // A bitmap made afterwards still shows the picture.
        HBITMAP later = kwt::gdi::CreateBitmapFromPictures(set.pictures, 3, kScaleOne);
        kwt::gdi::Surface fresh = kwt::gdi::BitmapSurface(later);
        EXPECT_EQ(std::vector<uint32_t>(fresh.pixels, fresh.pixels + 24), before) << what;
        SelectObject(memory, old);
        DeleteDC(memory);
        for (HBITMAP b : {drawn, other, later}) DeleteObject(b);
    }
}

// A change of the program's scale decodes nothing of the bitmaps that are
// not in use; each is decoded at the new scale when next used. One held by a
// DC is decoded at once, the DC drawing on the new pixels.
TEST(Scale, AScaleChangeDecodesAPictureWhenItIsNextUsed)
{
    ProgramScaleGuard guard;
    kwt::gdi::SetProgramScale(kScaleOne);
    PictureSet set;
    HBITMAP idle = kwt::gdi::CreateBitmapFromPictures(set.pictures, 3, kwt::gdi::ProgramScale());
    HBITMAP held = kwt::gdi::CreateBitmapFromPictures(set.pictures, 3, kwt::gdi::ProgramScale());
    HDC memory = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(memory, held);
    ASSERT_EQ(kwt::gdi::BitmapSurface(idle).scale, kScaleOne);

    int decodes = kwt::gdi::PictureDecodes();
    kwt::gdi::SetProgramScale(2 * kScaleOne);
    EXPECT_EQ(kwt::gdi::PictureDecodes(), decodes + 1) << "only the bitmap a DC holds";
    EXPECT_EQ(GetPixel(memory, 4, 2), kBlue);
    kwt::gdi::Surface h = kwt::gdi::BitmapSurface(held);
    EXPECT_EQ(h.scale, 2 * kScaleOne);
    EXPECT_EQ(h.pixels[1], 0xff141414u) << "the 2x picture's checkerboard";
    kwt::gdi::Surface i = kwt::gdi::BitmapSurface(idle);
    EXPECT_EQ(kwt::gdi::PictureDecodes(), decodes + 1) << "the idle bitmap shares the held one's 2x pixels";
    EXPECT_EQ(i.pixels, h.pixels);

    // Back at 1x, then used: decoded from the 1x picture again.
    decodes = kwt::gdi::PictureDecodes();
    SelectObject(memory, old);
    kwt::gdi::SetProgramScale(kScaleOne);
    EXPECT_EQ(kwt::gdi::PictureDecodes(), decodes);
    kwt::gdi::Surface back = kwt::gdi::BitmapSurface(idle);
    EXPECT_EQ(back.width, 6);
    EXPECT_EQ(back.pixels[0], PictureAt(1).pixel(0, 0) | 0xff000000u);
    EXPECT_EQ(kwt::gdi::PictureDecodes(), decodes + 1);

    DeleteDC(memory);
    DeleteObject(idle);
    DeleteObject(held);
}

// Pictures that are damaged after they were loaded (their data must not
// change while a bitmap keeps them) cannot be decoded: the bitmap keeps its
// size, a DC holding it draws nothing, and the next use once they are sound
// again decodes them.
TEST(Scale, APictureThatCannotBeDecodedDrawsNothing)
{
    PictureSet set;
    Bytes packed = Packed(set.files[0]);
    const Bytes sound = packed;
    kwt::gdi::ScaledPicture pictures[1] = {{kScaleOne, packed.data(), packed.size(), set.files[0].size()}};
    HBITMAP bitmap = kwt::gdi::CreateBitmapFromPictures(pictures, 1, kScaleOne);
    ASSERT_NE(bitmap, nullptr);
    packed[packed.size() / 2] ^= 0x5A;
    HDC memory = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 6);
    EXPECT_EQ(GetPixel(memory, 4, 2), CLR_INVALID);
    FillWith(memory, RECT{0, 0, 6, 4}, kRed);   // touches nothing
    RECT box{};
    EXPECT_EQ(GetClipBox(memory, &box), NULLREGION);
    EXPECT_EQ(kwt::gdi::BitmapSurface(bitmap).pixels, nullptr);

    packed = sound;
    SelectObject(memory, old);
    SelectObject(memory, bitmap);
    EXPECT_EQ(GetPixel(memory, 4, 2), kBlue);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

// ---- Fractional scales: thin lines and whole bitmaps ----

const int kLineScales[] = {kScaleOne,          kScaleOne * 5 / 4, kScaleOne * 3 / 2, kScaleOne * 7 / 4,
                           2 * kScaleOne,      kScaleOne * 5 / 2, 3 * kScaleOne};

std::string AtScale(int scale)
{
    return QString::number(double(scale) / kScaleOne).toStdString() + "x";
}

// A surface of logical size at a scale with a DC on it (origin at its corner).
struct Board {
    Board(int width, int height, int scale, COLORREF fill = kPaper)
        : scale(scale),
          pixels(size_t(ToDevice(width, scale)) * size_t(ToDevice(height, scale)), kwt::gdi::PixelFromColour(fill)),
          surface{pixels.data(), ToDevice(width, scale), ToDevice(height, scale), ToDevice(width, scale), scale},
          dc(kwt::gdi::CreateSurfaceDC(surface, POINT{0, 0}, NULL))
    {
    }
    ~Board() { kwt::gdi::DeleteSurfaceDC(dc); }
    COLORREF Device(int x, int y) const
    {
        return kwt::gdi::ColourFromPixel(pixels[size_t(y) * size_t(surface.stride) + size_t(x)]);
    }
    // The device pixels of a logical rectangle, rows top down.
    std::vector<uint32_t> Crop(const RECT& logical, int* width = nullptr) const
    {
        const RECT d = kwt::gdi::ToDeviceRect(logical, scale);
        std::vector<uint32_t> crop;
        for (int y = d.top; y < d.bottom; ++y)
            for (int x = d.left; x < d.right; ++x) crop.push_back(pixels[size_t(y) * size_t(surface.stride) + size_t(x)]);
        if (width) *width = d.right - d.left;
        return crop;
    }
    int scale;
    std::vector<uint32_t> pixels;
    kwt::gdi::Surface surface;
    HDC dc;
};

// The length of the run of `colour` from device pixel (x, y) in steps of (dx, dy).
int RunOf(const Board& board, int x, int y, int dx, int dy, COLORREF colour)
{
    int length = 0;
    while (x >= 0 && y >= 0 && x < board.surface.width && y < board.surface.height && board.Device(x, y) == colour) {
        ++length;
        x += dx;
        y += dy;
    }
    return length;
}

TEST(Scale, ThinOutlinesAreOneDeviceWidthAlongTheirRectanglesDeviceEdgesWhereverTheyLie)
{
    for (int scale : kLineScales) {
        const int width = kwt::gdi::LineWidth(scale);
        EXPECT_GE(width, 1);
        EXPECT_EQ(width, scale % kScaleOne == 0 ? scale / kScaleOne : std::max(1, scale / kScaleOne)) << AtScale(scale);
        for (bool rectangle : {false, true}) {   // FrameRect, or Rectangle with a thin pen and a brush
            SCOPED_TRACE(AtScale(scale) + (rectangle ? " Rectangle" : " FrameRect"));
            Board board(70, 14, scale);
            HBRUSH blue = CreateSolidBrush(kBlue);
            HBRUSH red = CreateSolidBrush(kRed);
            HPEN pen = CreatePen(PS_SOLID, 0, kBlue);
            HGDIOBJ oldPen = SelectObject(board.dc, pen), oldBrush = SelectObject(board.dc, red);
            std::vector<RECT> frames;
            for (int i = 0; i < 8; ++i) frames.push_back(RECT{1 + 8 * i + i % 3, 1 + i % 4, 7 + 8 * i + i % 3, 9 + i % 4});
            for (const RECT& r : frames) {
                if (rectangle) Rectangle(board.dc, r.left, r.top, r.right, r.bottom);
                else FrameRect(board.dc, &r, blue);
            }
            for (const RECT& r : frames) {
                const RECT d = kwt::gdi::ToDeviceRect(r, scale);
                const int middleX = (d.left + d.right) / 2, middleY = (d.top + d.bottom) / 2;
                EXPECT_EQ(RunOf(board, d.left, middleY, 1, 0, kBlue), width) << "left side at " << r.left;
                EXPECT_EQ(RunOf(board, d.right - 1, middleY, -1, 0, kBlue), width) << "right side at " << r.left;
                EXPECT_EQ(RunOf(board, middleX, d.top, 0, 1, kBlue), width) << "top at " << r.left;
                EXPECT_EQ(RunOf(board, middleX, d.bottom - 1, 0, -1, kBlue), width) << "bottom at " << r.left;
                for (POINT corner : {POINT{d.left, d.top}, POINT{d.right - 1, d.top}, POINT{d.left, d.bottom - 1},
                                     POINT{d.right - 1, d.bottom - 1}})
                    EXPECT_EQ(board.Device(corner.x, corner.y), kBlue) << "a corner open at " << r.left;
                // Inside the outline: the brush (Rectangle) or untouched, every device pixel.
                const COLORREF inside = rectangle ? kRed : kPaper;
                int wrong = 0;
                for (int y = d.top + width; y < d.bottom - width; ++y)
                    for (int x = d.left + width; x < d.right - width; ++x) wrong += board.Device(x, y) != inside;
                EXPECT_EQ(wrong, 0) << "device pixels inside the outline at " << r.left;
            }
            // Nothing outside the rectangles' device pixels.
            int outside = 0;
            for (int y = 0; y < board.surface.height; ++y)
                for (int x = 0; x < board.surface.width; ++x) {
                    bool in = false;
                    for (const RECT& r : frames) {
                        const RECT d = kwt::gdi::ToDeviceRect(r, scale);
                        in = in || (x >= d.left && x < d.right && y >= d.top && y < d.bottom);
                    }
                    if (!in) outside += board.Device(x, y) != kPaper;
                }
            EXPECT_EQ(outside, 0);
            SelectObject(board.dc, oldBrush);
            SelectObject(board.dc, oldPen);
            DeleteObject(pen);
            DeleteObject(red);
            DeleteObject(blue);
        }
    }
}

TEST(Scale, ThinPenLinesAreOneDeviceWidthWithinTheirLogicalPixels)
{
    for (int scale : kLineScales) {
        SCOPED_TRACE(AtScale(scale));
        const int width = kwt::gdi::LineWidth(scale);
        Board board(40, 40, scale);
        HPEN pen = CreatePen(PS_SOLID, 0, kBlue);
        HGDIOBJ old = SelectObject(board.dc, pen);
        for (int i = 0; i < 8; ++i) {
            MoveToEx(board.dc, 2, 2 + 4 * i + i % 3, NULL);   // across, at rows of every fraction
            LineTo(board.dc, 20, 2 + 4 * i + i % 3);
            MoveToEx(board.dc, 22 + 2 * i, 2, NULL);          // down
            LineTo(board.dc, 22 + 2 * i, 38);
        }
        for (int i = 0; i < 8; ++i) {
            const int y = 2 + 4 * i + i % 3, x = 22 + 2 * i;
            EXPECT_EQ(RunOf(board, ToDevice(10, scale), ToDevice(y, scale), 0, 1, kBlue), width) << "row " << y;
            EXPECT_EQ(ToDevice(y, scale) + width <= ToDevice(y + 1, scale), true);
            EXPECT_EQ(RunOf(board, ToDevice(x, scale), ToDevice(30, scale), 1, 0, kBlue), width) << "column " << x;
        }
        SelectObject(board.dc, old);
        DeleteObject(pen);
    }
}

// A picture whose every row and column differs from the next: a smooth
// gradient, drawn at each factor.
QImage GradientAt(int factor)
{
    QImage image(7 * factor, 5 * factor, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(40 + 24 * x / factor, 60 + 30 * y / factor, 210 - 20 * x / factor));
    return image;
}

struct GradientSet {
    GradientSet()
        : files{BmpOf(GradientAt(1)), BmpOf(GradientAt(2)), BmpOf(GradientAt(3))},
          pictures{{kScaleOne, files[0].data(), files[0].size()},
                   {2 * kScaleOne, files[1].data(), files[1].size()},
                   {3 * kScaleOne, files[2].data(), files[2].size()}}
    {
    }
    Bytes files[3];
    kwt::gdi::ScaledPicture pictures[3];
};

bool RepeatsALine(const std::vector<uint32_t>& pixels, int width)
{
    const int height = int(pixels.size()) / width;
    for (int y = 1; y < height; ++y)
        if (std::equal(pixels.begin() + (y - 1) * width, pixels.begin() + y * width, pixels.begin() + y * width))
            return true;
    for (int x = 1; x < width; ++x) {
        bool same = true;
        for (int y = 0; y < height; ++y) same = same && pixels[size_t(y * width + x)] == pixels[size_t(y * width + x - 1)];
        if (same) return true;
    }
    return false;
}

TEST(Scale, AWholePictureShowsTheSamePixelsWhereverItLiesAndIsSmoothAtBothSizes)
{
    GradientSet set;
    ProgramScaleGuard guard;
    for (int scale : kLineScales) {
        SCOPED_TRACE(AtScale(scale));
        kwt::gdi::SetProgramScale(scale);
        HBITMAP picture = kwt::gdi::CreateBitmapFromPictures(set.pictures, 3, scale);
        ASSERT_NE(picture, nullptr);
        HDC memory = CreateCompatibleDC(NULL);
        HGDIOBJ old = SelectObject(memory, picture);
        const kwt::gdi::Surface own = kwt::gdi::BitmapSurface(picture);
        const std::vector<uint32_t> ownPixels(own.pixels, own.pixels + size_t(own.width) * size_t(own.height));
        Board board(9 * 8, 8, scale);
        std::map<int, std::vector<uint32_t>> bySize;   // the pixels at each device width
        for (int i = 0; i < 8; ++i) {
            const RECT place{1 + 9 * i, 1 + i % 3, 8 + 9 * i, 6 + i % 3};
            BitBlt(board.dc, place.left, place.top, 7, 5, memory, 0, 0, SRCCOPY);
            int width = 0;
            const std::vector<uint32_t> shown = board.Crop(place, &width);
            EXPECT_LE(std::abs(width - own.width), 1);
            EXPECT_FALSE(RepeatsALine(shown, width)) << "a repeated row or column at " << place.left;
            if (width == own.width && int(shown.size()) == own.width * own.height) {
                EXPECT_EQ(shown, ownPixels) << "the bitmap's own pixels at " << place.left;
            }
            auto [entry, fresh] = bySize.emplace(width * 1000 + int(shown.size()) / width, shown);
            if (!fresh) {
                EXPECT_EQ(shown, entry->second) << "other pixels at " << place.left;
            }
        }
        if (scale % kScaleOne != 0) {
            EXPECT_GT(bySize.size(), size_t(1)) << "every place gave one size";
        }
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(picture);
    }
}

// A dark shape on pure white, keyed with white as a table picture is: the
// mask made from the picture by a colour-to-monochrome copy, then the mask
// and the picture composed at every place. Mask and picture must agree on
// every device pixel at both sizes, or the XOR leaves light stray colours.
QImage ShapeAt(int factor)
{
    QImage image(9 * factor, 6 * factor, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (2 * x + 3 * y > 8 * factor && x + y < 12 * factor) image.setPixel(x, y, qRgb(50, 40, 30));
    return image;
}

TEST(Scale, AKeyedPictureAndTheMaskMadeFromItComposeWithoutStrayColoursWhereverTheyLie)
{
    const Bytes files[3] = {BmpOf(ShapeAt(1)), BmpOf(ShapeAt(2)), BmpOf(ShapeAt(3))};
    const kwt::gdi::ScaledPicture pictures[3] = {{kScaleOne, files[0].data(), files[0].size()},
                                                 {2 * kScaleOne, files[1].data(), files[1].size()},
                                                 {3 * kScaleOne, files[2].data(), files[2].size()}};
    const COLORREF table = RGB(0, 128, 0), white = RGB(255, 255, 255);
    ProgramScaleGuard guard;
    for (int scale : kLineScales) {
        SCOPED_TRACE(AtScale(scale));
        kwt::gdi::SetProgramScale(scale);
        HBITMAP picture = kwt::gdi::CreateBitmapFromPictures(pictures, 3, scale);
        ASSERT_NE(picture, nullptr);
        Board board(12 * 8, 10, scale, table);
        HDC source = CreateCompatibleDC(board.dc), maskDC = CreateCompatibleDC(board.dc);
        HBITMAP mask = CreateBitmap(9, 6, 1, 1, NULL);
        HGDIOBJ oldSource = SelectObject(source, picture), oldMask = SelectObject(maskDC, mask);
        SetBkColor(source, white);
        BitBlt(maskDC, 0, 0, 9, 6, source, 0, 0, SRCCOPY);
        for (int i = 0; i < 8; ++i) {
            const int x = 1 + 12 * i + i % 2, y = 1 + i % 4;
            SetBkColor(board.dc, white);
            SetTextColor(board.dc, RGB(0, 0, 0));
            BitBlt(board.dc, x, y, 9, 6, maskDC, 0, 0, SRCAND);
            BitBlt(board.dc, x, y, 9, 6, source, 0, 0, SRCINVERT);
            BitBlt(board.dc, x, y, 9, 6, maskDC, 0, 0, SRCINVERT);
        }
        int stray = 0, shape = 0;
        for (int y = 0; y < board.surface.height; ++y)
            for (int x = 0; x < board.surface.width; ++x) {
                const COLORREF c = board.Device(x, y);
                if (c == table) continue;
                ++shape;
                stray += GetRValue(c) > 60 || GetGValue(c) > 60 || GetBValue(c) > 60;
            }
        EXPECT_EQ(stray, 0) << "device pixels neither the table nor the shape";
        EXPECT_GT(shape, 8 * 10) << "the shapes are drawn";
        SelectObject(maskDC, oldMask);
        SelectObject(source, oldSource);
        DeleteDC(maskDC);
        DeleteDC(source);
        DeleteObject(mask);
        DeleteObject(picture);
    }
}

// Blits of a picture at the other device size read one resampled copy, made
// at the first and shared by every bitmap of that picture at the scale; a
// bitmap drawn on has its own pixels resampled for the blit.
TEST(Scale, APicturesOtherSizeIsMadeOnceAndShared)
{
    GradientSet set;
    ProgramScaleGuard guard;
    const int scale = kScaleOne * 5 / 4;
    kwt::gdi::SetProgramScale(scale);
    HBITMAP first = kwt::gdi::CreateBitmapFromPictures(set.pictures, 3, scale);
    HBITMAP second = kwt::gdi::CreateBitmapFromPictures(set.pictures, 3, scale);
    ASSERT_TRUE(first && second);
    auto* a = kwt::gdi::FindData<kwt::gdi::BitmapData>(first);
    auto* b = kwt::gdi::FindData<kwt::gdi::BitmapData>(second);
    std::vector<uint32_t> scratchA, scratchB;
    const int width = a->deviceWidth + 1, height = a->deviceHeight;
    const uint32_t* once = kwt::gdi::PixelsAtDeviceSize(*a, width, height, scratchA);
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(kwt::gdi::PixelsAtDeviceSize(*a, width, height, scratchA), once) << "made again";
    EXPECT_EQ(kwt::gdi::PixelsAtDeviceSize(*b, width, height, scratchB), once) << "not shared";
    EXPECT_TRUE(scratchA.empty() && scratchB.empty());
    EXPECT_EQ(kwt::gdi::PixelsAtDeviceSize(*a, a->deviceWidth, a->deviceHeight, scratchA), kwt::gdi::BitmapPixels(*a));

    HDC memory = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(memory, second);
    SetPixel(memory, 0, 0, RGB(1, 2, 3));   // drawn on: no longer the picture
    SelectObject(memory, old);
    DeleteDC(memory);
    const uint32_t* own = kwt::gdi::PixelsAtDeviceSize(*b, width, height, scratchB);
    EXPECT_EQ(own, scratchB.data());
    EXPECT_NE(own, once);
    DeleteObject(first);
    DeleteObject(second);
}

}   // namespace
