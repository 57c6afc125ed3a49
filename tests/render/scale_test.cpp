// Cards composed on the table at 2x and 3x with the pictures the resources
// carry for those scales: inside the mask every device pixel is the
// generator's picture drawn for the scale, outside it the table colour, and
// nothing in between.
#include "render/images.h"
#include "render/paint.h"
#include "engine/cards.h"

#include "testing/testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kwt::testing::Pixels;
constexpr int kScaleOne = kwt::testing::ScaleOne;

constexpr COLORREF kTableColour = RGB(0, 128, 0);
constexpr int kWidth = 300, kHeight = 160;   // the table, logical pixels

struct ProgramScaleGuard {
    ProgramScaleGuard() : saved(kwt::testing::ProgramScale()) {}
    ~ProgramScaleGuard() { kwt::testing::SetProgramScale(saved); }
    int saved;
};

// The generator's picture, read with Qt's decoder rather than the layer's.
Pixels Generated(const char* stem, int factor)
{
    return kwt::testing::ReadPicture(std::string(KWT_PICTURES_DIR) + "/" + stem + "@" + std::to_string(factor) + "x.bmp");
}

uint32_t At(const Pixels& pixels, int x, int y)
{
    return pixels.pixels[size_t(y) * size_t(pixels.width) + size_t(x)];
}

const uint32_t kTablePixel = kwt::testing::DevicePixel(kTableColour);
const uint32_t kWhitePixel = kwt::testing::DevicePixel(RGB(255, 255, 255));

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
        kwt::testing::SetProgramScale(scale);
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

        Pixels surface{kWidth * factor, kHeight * factor,
                       std::vector<uint32_t>(size_t(kWidth * factor) * size_t(kHeight * factor), kTablePixel)};
        HDC dc = kwt::testing::CreatePixelsDC(surface, scale);
        HDC source = CreateCompatibleDC(dc);
        const Pixels maskPicture = Generated("card_mask", factor);
        ASSERT_EQ(maskPicture.width, 72 * factor);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.picture) + " at " + std::to_string(factor) + "x");
            Card card{};
            card.id = c.cardId;
            card.flags = c.flags;
            card.x = c.at.x;
            card.y = c.at.y;
            DrawCard(dc, source, &card);
            const Pixels expected = Generated(c.picture, factor);
            ASSERT_EQ(expected.width, maskPicture.width);
            ASSERT_EQ(expected.height, maskPicture.height);
            int wrong = 0, outsideWrong = 0;
            for (int y = 0; y < expected.height; ++y)
                for (int x = 0; x < expected.width; ++x) {
                    uint32_t got = At(surface, c.at.x * factor + x, c.at.y * factor + y);
                    if (At(maskPicture, x, y) == kWhitePixel) outsideWrong += got != kTablePixel;
                    else wrong += got != At(expected, x, y);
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
                if (!onAny) changed += At(surface, x, y) != kTablePixel;
            }
        EXPECT_EQ(changed, 0);
        // The highlight darkens the card and leaves the table round it alone.
        Card lit{};
        lit.id = 12;
        lit.flags = CardVisible | CardHighlighted;
        lit.x = 7;
        lit.y = 5;
        DrawCard(dc, source, &lit);
        EXPECT_EQ(At(surface, 7 * factor, 5 * factor), kTablePixel);
        uint32_t centre = At(surface, (7 + 36) * factor, (5 + 50) * factor);
        EXPECT_NE(centre, At(Generated("card_12", factor), 36 * factor, 50 * factor));

        DeleteDC(source);
        kwt::testing::DeletePixelsDC(dc);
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
        kwt::testing::SetProgramScale(scale);
        HBITMAP mask = LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(CardMaskBitmapId));
        ASSERT_NE(mask, nullptr);
        const Pixels m = kwt::testing::BitmapPixels(mask);
        ASSERT_EQ(m.width, kwt::testing::ToDevice(72, scale));
        int corners = 0;
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) corners += At(m, x, y) == kWhitePixel;
        EXPECT_GT(corners, 4 * 3) << "rounded corners at " << scale;
        for (int i = 0; i < CardBitmapCount; ++i) {
            HBITMAP face = LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(CardFaceBitmapId + i));
            ASSERT_NE(face, nullptr);
            const Pixels f = kwt::testing::BitmapPixels(face);
            ASSERT_EQ(f.width, m.width);
            ASSERT_EQ(f.height, m.height);
            int wrong = 0;
            for (int y = 0; y < f.height; ++y)
                for (int x = 0; x < f.width; ++x) {
                    bool off = At(m, x, y) == kWhitePixel;
                    bool black = (At(f, x, y) & 0xFFFFFF) == 0;
                    wrong += off != black;
                }
            EXPECT_EQ(wrong, 0) << "face " << i << " at scale " << scale;
            DeleteObject(face);
        }
        DeleteObject(mask);
    }
}

}   // namespace
