// Cards composed on the table at 2x and 3x with the pictures the resources
// carry for those scales: inside the mask every device pixel is the
// generator's picture drawn for the scale, outside it the table colour, and
// nothing in between.
#include "gdi_internal.h"
#include "render/images.h"
#include "render/paint.h"
#include "engine/cards.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <string>
#include <vector>

namespace {

using kwt::gdi::kScaleOne;

constexpr COLORREF kTableColour = RGB(0, 128, 0);
constexpr int kWidth = 300, kHeight = 160;   // the table, logical pixels

struct ProgramScaleGuard {
    ProgramScaleGuard() : saved(kwt::gdi::ProgramScale()) {}
    ~ProgramScaleGuard() { kwt::gdi::SetProgramScale(saved); }
    int saved;
};

QImage Generated(const char* stem, int factor)
{
    return QImage(QDir(KWT_PICTURES_DIR).filePath(QString("%1@%2x.bmp").arg(stem).arg(factor)));
}

struct Case {
    int cardId;
    const char* picture;   // the generator's picture of the card as drawn
    DWORD flags;
    POINT at;
};

TEST(ScaledTable, CardsComposeToTheGeneratorsPictureForTheScaleWithTheTableRoundThem)
{
    const Case cases[] = {
        {12, "card_12", CardVisible, {7, 5}},
        {51, "card_51", CardVisible, {93, 41}},
        {25, "card_back", CardVisible | CardFaceDown, {180, 57}},   // cards apart: the table shows round each
    };
    ProgramScaleGuard guard;
    for (int factor : {2, 3}) {
        const int scale = factor * kScaleOne;
        kwt::gdi::SetProgramScale(scale);
        HBITMAP mask = LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(CardMaskBitmapId));
        ASSERT_NE(mask, nullptr);
        std::vector<HBITMAP> faces;
        for (int i = 0; i < CardBitmapCount; ++i) faces.push_back(LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(CardFaceBitmapId + i)));
        BITMAP info{};
        GetObjectA(faces[0], sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 72) << "logically the 1x size";
        EXPECT_EQ(info.bmHeight, 100);
        table = Table{};
        table.maskBitmap = mask;
        for (int i = 0; i < CardBitmapCount; ++i) table.cardBitmaps[i] = faces[size_t(i)];
        table.cardWidth = info.bmWidth;
        table.cardHeight = info.bmHeight;
        table.backIndex = CardBackIndex;
        table.displayColours = 0xFFFFFFFFu;

        std::vector<uint32_t> pixels(size_t(kWidth * factor) * size_t(kHeight * factor),
                                     kwt::gdi::PixelFromColour(kTableColour));
        kwt::gdi::Surface surface{pixels.data(), kWidth * factor, kHeight * factor, kWidth * factor, scale};
        HDC dc = kwt::gdi::CreateSurfaceDC(surface, POINT{0, 0}, NULL);
        HDC source = CreateCompatibleDC(dc);
        const QImage maskPicture = Generated("card_mask", factor);
        ASSERT_EQ(maskPicture.width(), 72 * factor);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.picture) + " at " + std::to_string(factor) + "x");
            Card card{};
            card.id = c.cardId;
            card.flags = c.flags;
            card.x = c.at.x;
            card.y = c.at.y;
            DrawCard(dc, source, &card);
            const QImage expected = Generated(c.picture, factor);
            ASSERT_EQ(expected.size(), maskPicture.size());
            int wrong = 0, outsideWrong = 0;
            for (int y = 0; y < expected.height(); ++y)
                for (int x = 0; x < expected.width(); ++x) {
                    uint32_t got = pixels[size_t(c.at.y * factor + y) * size_t(surface.stride) + size_t(c.at.x * factor + x)];
                    if (maskPicture.pixel(x, y) == qRgb(255, 255, 255)) outsideWrong += got != kwt::gdi::PixelFromColour(kTableColour);
                    else wrong += got != (expected.pixel(x, y) | 0xff000000u);
                }
            EXPECT_EQ(wrong, 0) << "card pixels that are not the picture's";
            EXPECT_EQ(outsideWrong, 0) << "pixels round the card that are not the table's";
        }
        // Every device pixel off the cards is still the table's.
        int changed = 0;
        for (int y = 0; y < kHeight * factor; ++y)
            for (int x = 0; x < kWidth * factor; ++x) {
                int lx = x / factor, ly = y / factor;
                bool onAny = false;
                for (const Case& c : cases)
                    onAny = onAny || (lx >= c.at.x && lx < c.at.x + 72 && ly >= c.at.y && ly < c.at.y + 100);
                if (!onAny) changed += pixels[size_t(y) * size_t(surface.stride) + size_t(x)] != kwt::gdi::PixelFromColour(kTableColour);
            }
        EXPECT_EQ(changed, 0);
        // The highlight darkens the card and leaves the table round it alone.
        Card lit{};
        lit.id = 12;
        lit.flags = CardVisible | CardHighlighted;
        lit.x = 7;
        lit.y = 5;
        DrawCard(dc, source, &lit);
        EXPECT_EQ(pixels[size_t(5 * factor) * size_t(surface.stride) + size_t(7 * factor)], kwt::gdi::PixelFromColour(kTableColour));
        uint32_t centre = pixels[size_t((5 + 50) * factor) * size_t(surface.stride) + size_t((7 + 36) * factor)];
        EXPECT_NE(centre, Generated("card_12", factor).pixel(36 * factor, 50 * factor) | 0xff000000u);

        DeleteDC(source);
        kwt::gdi::DeleteSurfaceDC(dc);
        DeleteObject(mask);
        for (HBITMAP face : faces) DeleteObject(face);
        table = Table{};
    }
}

// At fractional scales the pictures are reduced from the next larger ones:
// every face must still be black exactly where its mask is white, or the
// table would show tinted pixels round the corners.
TEST(ScaledTable, AtFractionalScalesEveryReducedFaceIsBlackExactlyWhereItsMaskIsWhite)
{
    ProgramScaleGuard guard;
    for (int scale : {kScaleOne * 5 / 4, kScaleOne * 3 / 2, kScaleOne * 7 / 4, kScaleOne * 5 / 2}) {
        kwt::gdi::SetProgramScale(scale);
        HBITMAP mask = LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(CardMaskBitmapId));
        ASSERT_NE(mask, nullptr);
        kwt::gdi::Surface m = kwt::gdi::BitmapSurface(mask);
        ASSERT_EQ(m.width, kwt::gdi::ToDevice(72, scale));
        int corners = 0;
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) corners += m.pixels[size_t(y) * m.stride + x] == kwt::gdi::kMonoWhite;
        EXPECT_GT(corners, 4 * 3) << "rounded corners at " << scale;
        for (int i = 0; i < CardBitmapCount; ++i) {
            HBITMAP face = LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(CardFaceBitmapId + i));
            ASSERT_NE(face, nullptr);
            kwt::gdi::Surface f = kwt::gdi::BitmapSurface(face);
            ASSERT_EQ(f.width, m.width);
            ASSERT_EQ(f.height, m.height);
            int wrong = 0;
            for (int y = 0; y < f.height; ++y)
                for (int x = 0; x < f.width; ++x) {
                    bool off = m.pixels[size_t(y) * m.stride + x] == kwt::gdi::kMonoWhite;
                    bool black = (f.pixels[size_t(y) * f.stride + x] & 0xFFFFFF) == 0;
                    wrong += off != black;
                }
            EXPECT_EQ(wrong, 0) << "face " << i << " at scale " << scale;
            DeleteObject(face);
        }
        DeleteObject(mask);
    }
}

}   // namespace
