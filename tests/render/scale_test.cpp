// Cards composed on the table at 2x and 3x with the pictures the resources
// carry for those scales: inside the mask every device pixel is the
// generator's picture drawn for the scale, outside it the table colour, and
// nothing in between.
#include "render/images.h"
#include "render/paint.h"
#include "engine/cards.h"

#include "testing/testing.h"
#include "support/shading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using kwt::testing::Pixels;
// Scales are whole numbers in units of this value, so 2x is 2 * kScaleOne and 1.25x is kScaleOne *
// 5 / 4.
constexpr int kScaleOne = kwt::testing::ScaleOne;

constexpr COLORREF kTableColour = RGB(0, 128, 0);
constexpr int kWidth = 300, kHeight = 160;   // the table, logical pixels

// The program scale is shared by the whole process. The old value is saved before a test changes
// it and put back by the destructor, which also runs when a failed ASSERT leaves the test early.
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
    // Pixels are stored row by row, so (x, y) is at y * width + x. Nothing checks the range;
    // callers must stay inside the picture.
    return pixels.pixels[size_t(y) * size_t(pixels.width) + size_t(x)];
}

// A COLORREF keeps red in its lowest byte, so colours are converted before they are compared with
// pixels read from a surface.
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
    // The cards span x 7 to 79, 93 to 165 and 180 to 252, so none touches another, and the lowest
    // ends at y 157, inside the table's 160. The third row has card id 25 but expects card_back:
    // the face-down flag picks the picture, not the id.
    const Case cases[] = {
        {12, "card_12", CardVisible, {7, 5}},
        {51, "card_51", CardVisible, {93, 41}},
        {25, "card_back", CardVisible | CardFaceDown, {180, 57}},   // cards apart: the table shows round each
    };
    ProgramScaleGuard guard;
    for (int factor : {2, 3}) {
        const int scale = factor * kScaleOne;
        // The scale has to be set before the bitmaps are loaded, since it decides how many device
        // pixels they carry.
        kwt::testing::SetProgramScale(scale);
        HBITMAP mask = LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(CardMaskBitmapId));
        ASSERT_NE(mask, nullptr);
        std::vector<HBITMAP> faces;
        for (int i = 0; i < CardBitmapCount; ++i) faces.push_back(LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(CardFaceBitmapId + i)));
        BITMAP info{};
        GetObjectA(faces[0], sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 72) << "logically the 1x size";
        EXPECT_EQ(info.bmHeight, 100);
        // The table is filled by hand with the bitmaps, card size, back index and colour depth
        // that drawing is given here, without going through LoadCardImages.
        table = Table{};
        table.maskBitmap = mask;
        for (int i = 0; i < CardBitmapCount; ++i) table.cardBitmaps[i] = faces[size_t(i)];
        table.cardWidth = info.bmWidth;
        table.cardHeight = info.bmHeight;
        table.backIndex = CardBackIndex;
        table.displayColours = 0xFFFFFFFFu;

        // The buffer is in device pixels, 600 by 320 at 2x, and starts out entirely in the table
        // colour, so a pixel that still has that colour shows the table.
        Pixels surface{kWidth * factor, kHeight * factor,
                       std::vector<uint32_t>(size_t(kWidth * factor) * size_t(kHeight * factor), kTablePixel)};
        // The DC draws into surface itself, so the checks can read the buffer straight after
        // DrawCard. The buffer must outlive the DC.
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
                    // Logical positions are multiplied by the factor: at 3x the card at (93, 41)
                    // starts at device pixel (279, 123).
                    uint32_t got = At(surface, c.at.x * factor + x, c.at.y * factor + y);
                    // White in the mask means outside the card, where the table must show through.
                    // Elsewhere the pixel must equal the picture's exactly, with no tolerance, so
                    // a blended edge counts as wrong.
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
                // Integer division takes a device pixel back to its logical one: at 3x, device
                // columns 21, 22 and 23 all belong to logical column 7.
                int lx = x / factor, ly = y / factor;
                bool onAny = false;
                // The whole 72 by 100 rectangle is left out here, corners included, because the
                // loop above has already judged those pixels against the mask.
                for (const Case& c : cases)
                    onAny = onAny || (lx >= c.at.x && lx < c.at.x + 72 && ly >= c.at.y && ly < c.at.y + 100);
                if (!onAny) changed += At(surface, x, y) != kTablePixel;
            }
        EXPECT_EQ(changed, 0);
        // The highlight darkens the card and leaves the table round it alone.
        Card lit{};
        // The same card is drawn again on its old place, now highlighted, so the differences come
        // from the flag alone.
        lit.id = 12;
        lit.flags = CardVisible | CardHighlighted;
        lit.x = 7;
        lit.y = 5;
        DrawCard(dc, source, &lit);
        // The card's top left pixel lies in a rounded corner, outside the mask, and must not be
        // darkened.
        EXPECT_EQ(At(surface, 7 * factor, 5 * factor), kTablePixel);
        // Logical (36, 50) is the middle of a 72 by 100 card. It is compared with the picture's
        // own middle pixel and only has to differ.
        uint32_t centre = At(surface, (7 + 36) * factor, (5 + 50) * factor);
        EXPECT_NE(centre, At(Generated("card_12", factor), 36 * factor, 50 * factor));

        // The DCs go before the bitmaps, because GDI does not delete a bitmap that is still
        // selected into a DC.
        DeleteDC(source);
        kwt::testing::DeletePixelsDC(dc);
        DeleteObject(mask);
        for (HBITMAP face : faces) DeleteObject(face);
        // The table still holds the handles just deleted, so it is cleared before the next factor
        // or test can use them.
        table = Table{};
    }
}

// At fractional scales the pictures are reduced from the next larger ones:
// every face must still be black exactly where its mask is white, or the
// table would show tinted pixels round the corners.
TEST(ScaledTable, AtFractionalScalesEveryReducedFaceIsBlackExactlyWhereItsMaskIsWhite)
{
    ProgramScaleGuard guard;
    // These are 1.25, 1.5, 1.75 and 2.5. The multiplication comes first; written as 5 / 4 *
    // kScaleOne, integer division would turn 1.25 into 1.
    for (int scale : {kScaleOne * 5 / 4, kScaleOne * 3 / 2, kScaleOne * 7 / 4, kScaleOne * 5 / 2}) {
        kwt::testing::SetProgramScale(scale);
        HBITMAP mask = LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(CardMaskBitmapId));
        ASSERT_NE(mask, nullptr);
        // This reads device pixels, unlike GetObjectA, which reports the logical size. The width
        // is therefore 72 taken to the scale, 108 at 1.5.
        const Pixels m = kwt::testing::BitmapPixels(mask);
        ASSERT_EQ(m.width, kwt::testing::ToDevice(72, scale));
        int corners = 0;
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) corners += At(m, x, y) == kWhitePixel;
        // Asks for more than three white pixels per corner on average. A mask without white would
        // leave the corners untested in the comparison below.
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
                    // The top byte is masked off, so 0xff000000 counts as black.
                    bool black = (At(f, x, y) & 0xFFFFFF) == 0;
                    // Either mismatch counts: a coloured pixel under white mask, or a pure black
                    // one inside the card.
                    wrong += off != black;
                }
            EXPECT_EQ(wrong, 0) << "face " << i << " at scale " << scale;
            DeleteObject(face);
        }
        DeleteObject(mask);
    }
}


// ---- Every scale, fractional ones included ----

struct ScaleRow {
    int scale;
    const char* name;
};
const ScaleRow kEveryScale[] = {
    {kScaleOne, "1"},          {kScaleOne * 5 / 4, "1.25"}, {kScaleOne * 3 / 2, "1.5"},
    {kScaleOne * 7 / 4, "1.75"}, {kScaleOne * 2, "2"},        {kScaleOne * 3, "3"},
};

// The deck's bitmaps loaded at a scale and set in the table, as the program
// loads them; freed again on destruction.
struct ScaledDeck {
    explicit ScaledDeck(int scale)
    {
        // The guard member is built before this body runs, so it has saved the old scale by now.
        // It is destroyed after the destructor's body, so the bitmaps are deleted before the old
        // scale returns.
        kwt::testing::SetProgramScale(scale);
        table = Table{};
        table.maskBitmap = LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(CardMaskBitmapId));
        for (int i = 0; i < CardBitmapCount; ++i)
            table.cardBitmaps[i] = LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(CardFaceBitmapId + i));
        table.cardWidth = 72;
        table.cardHeight = 100;
        table.backIndex = CardBackIndex;
        table.displayColours = 0xFFFFFFFFu;
    }
    ~ScaledDeck()
    {
        DeleteObject(table.maskBitmap);
        for (HBITMAP bitmap : table.cardBitmaps) DeleteObject(bitmap);
        table = Table{};
    }
    // A constructor cannot use ASSERT, so tests ask here whether all the bitmaps were found before
    // they draw. When one is missing, the destructor still runs and frees the others.
    bool Loaded() const
    {
        for (HBITMAP bitmap : table.cardBitmaps)
            if (!bitmap) return false;
        return table.maskBitmap != NULL;
    }
    ProgramScaleGuard guard;
};

// A table surface of logical size at a scale, filled with the table colour.
struct ScaledSurface {
    ScaledSurface(int width, int height, int scale)
        : scale(scale),
          pixels{kwt::testing::ToDevice(width, scale), kwt::testing::ToDevice(height, scale),
                 std::vector<uint32_t>(size_t(kwt::testing::ToDevice(width, scale)) *
                                           size_t(kwt::testing::ToDevice(height, scale)),
                                       kTablePixel)},
          dc(kwt::testing::CreatePixelsDC(pixels, scale)),
          source(CreateCompatibleDC(dc))
    {
    }
    ~ScaledSurface()
    {
        DeleteDC(source);
        kwt::testing::DeletePixelsDC(dc);
    }
    // Takes logical coordinates; the DC was made with the scale and turns them into device pixels.
    void Draw(int id, DWORD flags, int x, int y)
    {
        Card card{};
        card.id = id;
        card.flags = flags;
        card.x = x;
        card.y = y;
        DrawCard(dc, source, &card);
    }
    // The device pixels of a logical rectangle.
    Pixels Crop(int x, int y, int width, int height) const
    {
        // Both edges are converted and then subtracted, so that the crop follows the edges as they
        // fall on the device. At 1.5, x 9 and width 72 give edges of 13.5 and 121.5, which round
        // the same way and leave 108 columns.
        const int left = kwt::testing::ToDevice(x, scale), top = kwt::testing::ToDevice(y, scale);
        Pixels crop{kwt::testing::ToDevice(x + width, scale) - left, kwt::testing::ToDevice(y + height, scale) - top, {}};
        for (int row = 0; row < crop.height; ++row)
            for (int column = 0; column < crop.width; ++column) crop.pixels.push_back(At(pixels, left + column, top + row));
        return crop;
    }
    int scale;
    // Members are initialised in the order they are declared, whatever the constructor's list
    // says: dc needs pixels, and source needs dc, so this order must stay.
    Pixels pixels;
    HDC dc;
    HDC source;
};

struct CardRow {
    int id;
    DWORD flags;
    const char* picture;
};
const CardRow kSampleCards[] = {
    {0, CardVisible, "card_00"},                      // two of diamonds: pips, indices
    {23, CardVisible, "card_23"},                     // queen of hearts: a court card's frames
    {51, CardVisible, "card_51"},                     // ace of spades
    {7, CardVisible | CardFaceDown, "card_back"},     // the back's lattice
};

// The picture drawn for the next whole scale at or above this one, reduced to
// the device size by averaging the area under each device pixel: what a good
// filter makes of it.
Pixels Reference(const char* stem, int scale, int width, int height)
{
    // Rounds up to a whole factor: 1.25 and 1.5 use the 2x picture, 2 stays at 2, and 1 stays at
    // 1, whose file has no @ suffix.
    const int factor = std::max(1, (scale + kScaleOne - 1) / kScaleOne);
    const Pixels large = factor == 1 ? kwt::testing::ReadPicture(std::string(KWT_PICTURES_DIR) + "/" + stem + ".bmp")
                                     : Generated(stem, factor);
    Pixels reduced{width, height, {}};
    // A picture that could not be read gives a result with a size but no pixels. Callers must
    // compare the pixel counts before they index into it.
    if (large.width == 0) return reduced;
    // The number of source pixels under one device pixel each way. At 1.25 a card is 90 wide and
    // its 2x picture 144, so fx is 1.6.
    const double fx = double(large.width) / width, fy = double(large.height) / height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double sum[3] = {0, 0, 0}, total = 0;
            // With fx 1.6, device column 1 covers source columns 1.6 to 3.2, so columns 1, 2 and 3
            // weigh 0.4, 1 and 0.2. The test against the picture's size keeps a rounding error at
            // the far edge from reading past the end.
            for (int sy = int(y * fy); sy < (y + 1) * fy && sy < large.height; ++sy) {
                double wy = std::min((y + 1) * fy, sy + 1.0) - std::max(y * fy, double(sy));
                for (int sx = int(x * fx); sx < (x + 1) * fx && sx < large.width; ++sx) {
                    double w = wy * (std::min((x + 1) * fx, sx + 1.0) - std::max(x * fx, double(sx)));
                    uint32_t p = At(large, sx, sy);
                    for (int c = 0; c < 3; ++c) sum[c] += w * ((p >> (16 - 8 * c)) & 0xff);
                    total += w;
                }
            }
            uint32_t p = 0xff000000u;
            // Dividing by the summed weights makes it an average, and each channel goes back to
            // the bits it came from, under a full top byte.
            for (int c = 0; c < 3; ++c) p |= uint32_t(std::lround(sum[c] / total)) << (16 - 8 * c);
            reduced.pixels.push_back(p);
        }
    return reduced;
}

// The largest difference among the three colour channels, from 0 to 255; the top byte is ignored.
// Channels that differ by 8, 0 and 15 give 15.
int ChannelDistance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift : {0, 8, 16}) most = std::max(most, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return most;
}

// Rows (or columns) that repeat the one before exactly while the reference
// shows them plainly different: a picture stretched by repeating pixels.
int RepeatedLines(const Pixels& drawn, const Pixels& reference, bool columns)
{
    const int lines = columns ? drawn.width : drawn.height, length = columns ? drawn.height : drawn.width;
    // Swaps the coordinates for columns, so that one loop serves both directions.
    const auto at = [&](const Pixels& p, int line, int i) { return columns ? At(p, line, i) : At(p, i, line); };
    int repeated = 0;
    for (int line = 1; line < lines; ++line) {
        bool same = true;
        int referenceDifferent = 0;
        for (int i = 0; i < length; ++i) {
            same = same && at(drawn, line, i) == at(drawn, line - 1, i);
            referenceDifferent += ChannelDistance(at(reference, line, i), at(reference, line - 1, i)) > 48;
        }
        // A repeat counts only if at least three places in the reference differ by more than 48
        // from the line before. Plain areas such as a card's blank margin repeat rightly and are
        // passed over, while a 1x picture doubled by copying lines would be caught at its details.
        repeated += same && referenceDifferent >= 3;
    }
    return repeated;
}

TEST(EveryScale, ACardShowsTheSamePixelsWhereverItLies)
{
    for (const ScaleRow& row : kEveryScale) {
        SCOPED_TRACE(std::string("scale ") + row.name);
        ScaledDeck deck(row.scale);
        ASSERT_TRUE(deck.Loaded());
        for (const CardRow& c : kSampleCards) {
            SCOPED_TRACE(c.picture);
            // At 640 by 330 logical pixels this holds two rows of eight cards.
            ScaledSurface surface(8 * 80, 3 * 110, row.scale);
            Pixels first;
            int differing = 0;
            std::string where;
            // Every position modulo four logical pixels, both ways, and a few farther out.
            for (int i = 0; i < 16; ++i) {
                // Steps of 79 and 107 exceed the card's 72 by 100, so the cards never overlap and
                // their corners show the bare table. Position 0 is (3, 5) and position 9 is (83,
                // 113). Four is enough of a cycle because four logical pixels are a whole number
                // of device pixels at quarter scales: 5 at 1.25, 7 at 1.75.
                const int x = 3 + (i % 8) * 79 + i / 8, y = 5 + (i / 8) * 107 + i % 4;
                surface.Draw(c.id, c.flags, x, y);
                const Pixels drawn = surface.Crop(x, y, 72, 100);
                if (i == 0) {
                    // The first position is the model that the other fifteen are compared with.
                    first = drawn;
                    continue;
                }
                // Fractional positions may make a card one device pixel
                // wider or taller; none of the sample scales does.
                ASSERT_EQ(drawn.width, first.width) << "at " << x << "," << y;
                ASSERT_EQ(drawn.height, first.height) << "at " << x << "," << y;
                // The counter goes up only when the pixels differ, and the place is noted only the
                // first time.
                if (drawn.pixels != first.pixels && differing++ == 0) where = std::to_string(x) + "," + std::to_string(y);
            }
            EXPECT_EQ(differing, 0) << "positions where the card shows other pixels, first at " << where;
        }
    }
}

TEST(EveryScale, ACardIsASmoothReductionWithNoRepeatedRowsOrColumns)
{
    for (const ScaleRow& row : kEveryScale) {
        SCOPED_TRACE(std::string("scale ") + row.name);
        ScaledDeck deck(row.scale);
        ASSERT_TRUE(deck.Loaded());
        for (const CardRow& c : kSampleCards) {
            SCOPED_TRACE(c.picture);
            ScaledSurface surface(200, 130, row.scale);
            for (int x : {9, 10, 11, 12}) {   // odd and even places: half device pixels at 1.5
                // Odd places are moved 90 to the right, so x 9 draws at 99 and x 10 at 10; the
                // rightmost card, at 101, ends at 173 of 200.
                surface.Draw(c.id, c.flags, x + 90 * (x % 2), 13 + x % 3);
                const Pixels drawn = surface.Crop(x + 90 * (x % 2), 13 + x % 3, 72, 100);
                // The reference takes its size from the crop, so the two can be compared pixel by
                // pixel.
                const Pixels reference = Reference(c.picture, row.scale, drawn.width, drawn.height);
                // Also stops here if the reference picture could not be read, as it then has no
                // pixels.
                ASSERT_EQ(reference.pixels.size(), drawn.pixels.size());
                EXPECT_EQ(RepeatedLines(drawn, reference, false), 0) << "repeated rows at x " << x;
                EXPECT_EQ(RepeatedLines(drawn, reference, true), 0) << "repeated columns at x " << x;
                // Close to the good filter's picture on the card (its edge
                // and corners left aside, where the table shows).
                long total = 0, count = 0;
                const int margin = kwt::testing::ToDevice(2, row.scale);
                for (int y = margin; y < drawn.height - margin; ++y)
                    for (int px = margin; px < drawn.width - margin; ++px, ++count)
                        total += ChannelDistance(At(drawn, px, y), At(reference, px, y));
                // A mean is used because another good filter may differ at single edges; 6 of 255
                // on average leaves room for that but not for a picture that is wrong as a whole.
                EXPECT_LT(double(total) / double(count), 6.0) << "mean distance from the reference at x " << x;
            }
        }
    }
}

TEST(EveryScale, AShadedCardKeepsEveryPixelsHue)
{
    for (const ScaleRow& row : kEveryScale) {
        SCOPED_TRACE(std::string("scale ") + row.name);
        ScaledDeck deck(row.scale);
        ASSERT_TRUE(deck.Loaded());
        ScaledSurface surface(100, 120, row.scale);
        for (int id = 0; id <= CardBitmapCount - 1; ++id) {
            // The loop runs over bitmaps, not cards. The back is no card's face, so it is reached
            // by drawing card 0 face down.
            const DWORD faceDown = id == CardBackIndex ? CardFaceDown : 0;
            const int cardId = id == CardBackIndex ? 0 : id;
            surface.Draw(cardId, CardVisible | faceDown, 5, 7);
            // Crop copies the pixels, so the plain card is kept when the shaded one is drawn over
            // it at the same place.
            const Pixels plain = surface.Crop(5, 7, 72, 100);
            surface.Draw(cardId, CardVisible | CardHighlighted | faceDown, 5, 7);
            const Pixels shaded = surface.Crop(5, 7, 72, 100);
            int wrong = 0;
            std::string first;
            for (size_t i = 0; i < plain.pixels.size(); ++i) {
                // Only a pixel that is table colour in both drawings is skipped; one that changes
                // from or to it is still judged.
                if (plain.pixels[i] == kTablePixel && shaded.pixels[i] == kTablePixel) continue;   // a corner
                const kwt::support::ChromaOf before(plain.pixels[i] & 0xFFFFFF), after(shaded.pixels[i] & 0xFFFFFF);
                // Hue means little for a nearly grey pixel, so such a pixel only has to stay
                // greyish. A coloured one must keep enough chroma to count as coloured, and its
                // hue may move by no more than kHueBound.
                bool kept = before.chroma < kwt::support::kGreyishChroma
                                ? after.chroma < kwt::support::kGreyishChroma
                                : after.chroma >= kwt::support::kGreyishChroma &&
                                      kwt::support::HueDistance(before.hue, after.hue) <= kwt::support::kHueBound;
                if (kept) continue;
                if (wrong++ == 0) {
                    char text[96];
                    // The index is turned back into column and row within the crop, in device
                    // pixels: in a crop 72 wide, index 150 is 6,2.
                    std::snprintf(text, sizeof text, "#%06x shaded #%06x at %zu,%zu", plain.pixels[i] & 0xFFFFFF,
                                  shaded.pixels[i] & 0xFFFFFF, i % size_t(plain.width), i / size_t(plain.width));
                    first = text;
                }
            }
            EXPECT_EQ(wrong, 0) << "bitmap " << id << ": pixels that change hue, first " << first;
        }
    }
}

}   // namespace
