// The generated pictures against what the painter and the resource scripts
// rely on: the mask and every card cut from the same outline (a card is drawn
// by AND with the mask, then OR with the face, so a face must be black exactly
// where the mask is white), the card order by id, the file formats, and the
// splash, icon and table pictures' sizes and transparency.
#include "support/shading.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <set>
#include <vector>

namespace {

// Size of a card at 1x, in pixels. The scaled pictures are checked against multiples of it, and
// the mask vector is indexed as y * kWidth + x, so both must change together with the generated
// pictures.
constexpr int kWidth = 72, kHeight = 100;

// Joins the name to the picture folder without looking at the disk; a missing file shows only
// later, as an empty byte array or a null image.
QString PicturePath(const QString& name)
{
    return QDir(KWT_PICTURES_DIR).filePath(name);
}

// Index 0 to 51 is a face, padded to two digits, and 52 is the back: 7 gives card_07.bmp, 52 gives
// card_back.bmp.
QString CardName(int index)
{
    return index == 52 ? QString("card_back.bmp") : QString("card_%1.bmp").arg(index, 2, 10, QChar('0'));
}

// A file that cannot be opened reads the same as an empty one, so callers that pick fields out of
// the bytes check the size first.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Reads a little-endian number of up to four bytes by starting at the highest one: 48 00 00 00
// (hex) gives 0x48, which is 72. The cast to unsigned char keeps bytes from 0x80 up from being
// sign-extended. The caller must make sure that offset + size lies within the bytes.
unsigned Little(const QByteArray& bytes, int offset, int size)
{
    unsigned value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | unsigned(static_cast<unsigned char>(bytes[offset + i]));
    return value;
}

// The fields mean something only when valid is true. Width and height are signed, so a bitmap
// stored top-down, with a negative height, fails the comparisons with the expected size.
struct BmpHeader { bool valid; int width, height, bitsPerPixel, compression; };

BmpHeader ReadBmpHeader(const QString& path)
{
    const QByteArray bytes = ReadAll(path);
    // 54 bytes are the 14-byte file header and the 40-byte BITMAPINFOHEADER; a bitmap with another
    // kind of info header counts as invalid. The size is tested first because the read at offset
    // 14 has no bounds check of its own.
    if (bytes.size() < 54 || !bytes.startsWith("BM") || Little(bytes, 14, 4) != 40) return {false, 0, 0, 0, 0};
    return {true, int(Little(bytes, 18, 4)), int(Little(bytes, 22, 4)), int(Little(bytes, 28, 2)),
            int(Little(bytes, 30, 4))};
}

// The mask as booleans: true where the mask is white (off the card).
std::vector<bool> LoadMask()
{
    // A mask that is missing or of the wrong size gives an empty vector, since a null image has
    // width 0. Callers must therefore assert the size before they index it.
    const QImage mask(PicturePath("card_mask.bmp"));
    std::vector<bool> white;
    if (mask.width() != kWidth || mask.height() != kHeight) return white;
    // Filled row by row, so pixel (3, 2) is element 2 * 72 + 3 = 147. Both sides of the comparison
    // carry full alpha, so no masking is needed here.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) white.push_back(mask.pixel(x, y) == qRgb(255, 255, 255));
    return white;
}

// Takes strong red only: (200, 30, 30) counts, while a pink pixel blended with the white card,
// such as (255, 128, 128), does not.
bool IsRedInk(QRgb pixel)
{
    return qRed(pixel) > 150 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
}

// Judges by the darkest channel, so red ink counts as well as black: (220, 0, 0) has a minimum of
// 0. A faint grey such as (230, 230, 230) is still paper.
bool IsInk(QRgb pixel)
{
    return std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 200;
}

// Separate shapes of ink inside a rectangle, counting pixels that touch at a
// corner as one shape.
int CountShapes(const QImage& image, const QRect& area)
{
    // Covers the whole image, so that image coordinates index it directly. The area must lie
    // inside the image, as nothing below checks that.
    std::vector<bool> seen(size_t(image.width() * image.height()));
    int shapes = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            // Ink not yet reached from an earlier shape starts a new one; the flood fill below
            // then marks the rest of that shape, so the scan does not count it again.
            if (seen[size_t(y * image.width() + x)] || !IsInk(image.pixel(x, y))) continue;
            ++shapes;
            std::vector<QPoint> stack{QPoint(x, y)};
            // Marked when pushed, not when popped, so a pixel enters the stack only once even if
            // several neighbours reach it.
            seen[size_t(y * image.width() + x)] = true;
            while (!stack.empty()) {
                const QPoint at = stack.back();
                stack.pop_back();
                // Visits the eight neighbours and the pixel itself, which is already marked and so
                // falls through. Counting corners as contact keeps a thin diagonal stroke in one
                // piece.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QPoint next(at.x() + dx, at.y() + dy);
                        // Must come before the index is computed, because a negative coordinate
                        // would turn into a huge size_t. It also cuts shapes at the border: two
                        // parts joined only outside the area count as two.
                        if (!area.contains(next)) continue;
                        const size_t index = size_t(next.y() * image.width() + next.x());
                        if (seen[index] || !IsInk(image.pixel(next))) continue;
                        seen[index] = true;
                        stack.push_back(next);
                    }
            }
        }
    return shapes;
}

// Checks the header from the raw bytes, because QImage would hide how the file is stored, then the
// decoded pixels for shape and symmetry.
TEST(CardMask, IsOneBitAndWhiteExactlyInTheFourRoundedCorners)
{
    const BmpHeader header = ReadBmpHeader(PicturePath("card_mask.bmp"));
    ASSERT_TRUE(header.valid);
    EXPECT_EQ(header.width, kWidth);
    EXPECT_EQ(header.height, kHeight);
    EXPECT_EQ(header.bitsPerPixel, 1);
    EXPECT_EQ(header.compression, 0);

    const std::vector<bool> white = LoadMask();
    ASSERT_EQ(white.size(), size_t(kWidth * kHeight));
    const auto at = [&white](int x, int y) { return bool(white[size_t(y * kWidth + x)]); };
    int count = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (!at(x, y)) continue;
            ++count;
            // Only corner pixels, and the four corners are alike.
            const bool nearCorner = (x < 8 || x >= kWidth - 8) && (y < 8 || y >= kHeight - 8);
            EXPECT_TRUE(nearCorner) << "white mask pixel at " << x << "," << y;
            // Mirrors a white pixel left to right and top to bottom: (1, 0) needs (70, 0) and (1,
            // 99) to be white too. As those are checked in their turn, the four corners must
            // match.
            EXPECT_TRUE(at(kWidth - 1 - x, y) && at(x, kHeight - 1 - y)) << "corners differ at " << x << "," << y;
        }
    EXPECT_TRUE(at(0, 0) && at(kWidth - 1, 0) && at(0, kHeight - 1) && at(kWidth - 1, kHeight - 1));
    // The corners being alike, this asks for at least three white pixels in each. The four
    // outermost pixels alone would give only 4.
    EXPECT_GE(count, 4 * 3) << "corners are not rounded";
    // The card reaches every edge between the corners.
    EXPECT_FALSE(at(kWidth / 2, 0) || at(kWidth / 2, kHeight - 1) || at(0, kHeight / 2) || at(kWidth - 1, kHeight / 2));
}

TEST(CardPictures, AreBlackExactlyWhereTheMaskIsWhite)
{
    const std::vector<bool> white = LoadMask();
    ASSERT_EQ(white.size(), size_t(kWidth * kHeight));
    for (int index = 0; index <= 52; ++index) {
        SCOPED_TRACE(CardName(index).toStdString());
        const BmpHeader header = ReadBmpHeader(PicturePath(CardName(index)));
        ASSERT_TRUE(header.valid);
        EXPECT_EQ(header.bitsPerPixel, 24);
        const QImage card(PicturePath(CardName(index)));
        ASSERT_EQ(card.size(), QSize(kWidth, kHeight));
        int offCardWrong = 0, onCardBlack = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Drops the alpha byte, since an opaque black pixel reads as 0xFF000000 and would
                // not equal 0.
                const QRgb pixel = card.pixel(x, y) & 0xFFFFFF;
                // Counts mismatches instead of reporting them one by one, so a badly cut card
                // gives one message and not thousands.
                if (white[size_t(y * kWidth + x)]) offCardWrong += pixel != 0;
                else onCardBlack += pixel == 0;
            }
        EXPECT_EQ(offCardWrong, 0) << "pixels off the card that would tint the table";
        // Black ink on the card therefore has to be slightly off black: 0x010101 passes, 0x000000
        // does not.
        EXPECT_EQ(onCardBlack, 0) << "pure black pixels on the card";
        // A thin dark edge: the outermost card pixel of every row and column is dark.
        for (int y = 6; y < kHeight - 6; ++y)
            EXPECT_LT(qGray(card.pixel(0, y)), 140) << "no edge at row " << y;
        // The edge is sampled along the left column and the bottom row. Six pixels at either end
        // are left out, where the outline curves away round the corner.
        for (int x = 6; x < kWidth - 6; ++x)
            EXPECT_LT(qGray(card.pixel(x, kHeight - 1)), 140) << "no edge at column " << x;
        if (index < 52) {
            // A point just inside the top edge, halfway across. The back, index 52, is exempt
            // because its pattern need not be white there.
            EXPECT_EQ(card.pixel(kWidth / 2, 2) & 0xFFFFFF, 0xFFFFFFu) << "faces are white cards";
        }
    }
}

// A selected card is shaded by AND with the grey: every pixel of every card
// at every scale the generator draws must keep its hue under it, the blended
// pixels along pips, letters and the edge included.
TEST(CardPictures, KeepTheirHuesWhenShadedAtEveryScale)
{
    for (int factor : {1, 2, 3}) {
        const QString suffix = factor == 1 ? QString() : QString("@%1x").arg(factor);
        for (int index = 0; index <= 52; ++index) {
            QString name = CardName(index);
            name.insert(name.size() - 4, suffix);
            const QImage card(PicturePath(name));
            ASSERT_EQ(card.width(), kWidth * factor) << name.toStdString();
            int wrong = 0;
            QString first;
            for (int y = 0; y < card.height(); ++y)
                for (int x = 0; x < card.width(); ++x) {
                    const QRgb pixel = card.pixel(x, y);
                    if (kwt::support::ShadingKeepsHue(pixel & 0xFFFFFF)) continue;
                    // The old count is tested before it is raised, so only the first bad pixel is
                    // described, as its colour in hex and its position; later ones just add to the
                    // count.
                    if (wrong++ == 0)
                        first = QString("#%1 at %2,%3").arg(pixel & 0xFFFFFF, 6, 16, QChar('0')).arg(x).arg(y);
                }
            EXPECT_EQ(wrong, 0) << name.toStdString() << ": pixels whose hue the shading changes, first " << first.toStdString();
        }
    }
}

TEST(CardPictures, AreAllDifferent)
{
    std::map<QByteArray, int> seen;
    for (int index = 0; index <= 52; ++index) {
        const QImage card(PicturePath(CardName(index)));
        ASSERT_FALSE(card.isNull()) << CardName(index).toStdString();
        // Compares decoded pixels, not file bytes. In this format a row has no padding, so equal
        // pictures give equal arrays.
        const QImage rgb = card.convertToFormat(QImage::Format_RGB32);
        const QByteArray pixels(reinterpret_cast<const char*>(rgb.constBits()), int(rgb.sizeInBytes()));
        // emplace leaves an existing entry alone, so on a repeat `where` points at the earlier
        // card and the message can name both.
        const auto [where, fresh] = seen.emplace(pixels, index);
        EXPECT_TRUE(fresh) << CardName(index).toStdString() << " repeats " << CardName(where->second).toStdString();
    }
}

// Card id: suit id / 13 (diamonds, hearts red; clubs, spades black), face id %
// 13 from two up. The corner index shows the colour; two to ten show that many pips.
TEST(CardPictures, FollowTheCardIdOrder)
{
    const QRect index(3, 3, 11, 24);  // clear of the card's edge
    // Columns 15 to 56 and rows 4 to 95. That leaves 15 columns free on either side, which keeps
    // the corner indices out of the pip count.
    const QRect pips(15, 4, 42, 92);
    for (int id = 0; id < 52; ++id) {
        SCOPED_TRACE(CardName(id).toStdString());
        const QImage card(PicturePath(CardName(id)));
        ASSERT_FALSE(card.isNull());
        int red = 0, dark = 0;
        for (int y = index.top(); y <= index.bottom(); ++y)
            for (int x = index.left(); x <= index.right(); ++x) {
                const QRgb pixel = card.pixel(x, y);
                red += IsRedInk(pixel);
                dark += qRed(pixel) < 80 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
            }
        // Ids 0 to 25 are the red suits. Id 20, for example, has suit 1 and must show red ink and
        // nothing nearly black in its index; id 30 has suit 2 and must show the reverse.
        if (id / 13 < 2) {
            EXPECT_GT(red, 20);
            EXPECT_EQ(dark, 0);
        } else {
            EXPECT_EQ(red, 0);
            EXPECT_GT(dark, 20);
        }
        const int face = id % 13;
        // Faces 0 to 8 are two to ten: id 30 gives 30 % 13 = 4, so six pips. Pips that touched,
        // even at a corner, would merge and lower the count.
        if (face <= 8) {
            EXPECT_EQ(CountShapes(card, pips), face + 2) << "pips";
        } else if (face == 12 && id / 13 != 3) {
            // Face 12 is the ace, with a single pip. Id 51, the ace of suit 3, is left out of this
            // count, as are faces 9 to 11; for them this test checks only the index colour.
            EXPECT_EQ(CountShapes(card, pips), 1) << "one large pip";
        }
    }
}

TEST(CardPictures, IndexTheirCorners)
{
    // The index in the top left corner is repeated upside down in the bottom right.
    for (int id = 0; id < 52; ++id) {
        const QImage card = QImage(PicturePath(CardName(id))).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(card.isNull());
        // Mirroring both ways is a half turn: pixel (x, y) of the turned card is (71 - x, 99 - y)
        // of the original, which brings the bottom right index to the top left.
        const QImage turned = card.mirrored(true, true);
        const QRect index(2, 2, 11, 24);
        int differ = 0, ink = 0;
        for (int y = index.top(); y <= index.bottom(); ++y)
            for (int x = index.left(); x <= index.right(); ++x) {
                ink += IsInk(card.pixel(x, y));
                differ += IsInk(card.pixel(x, y)) != IsInk(turned.pixel(x, y));
            }
        // Without a minimum of ink, two blank corners would agree and pass.
        EXPECT_GT(ink, 30) << CardName(id).toStdString();
        // Ink is compared, not exact colour, and one pixel in eight may differ: 80 ink pixels
        // allow 10 differences, which leaves room for blended outlines.
        EXPECT_LE(differ, ink / 8) << CardName(id).toStdString();
    }
}

TEST(CardScript, NumbersEveryCardBitmap)
{
    const QByteArray script = ReadAll(PicturePath("cards.rc"));
    ASSERT_FALSE(script.isEmpty());
    std::map<int, QString> numbered;
    // Matches a line made up only of a number, BITMAP and a quoted name. The multiline option
    // makes ^ and $ hold at line ends, and the closing \s* also takes a carriage return.
    const QRegularExpression line(R"(^\s*(\d+)\s+BITMAP\s+"([^"]+)\"\s*$)", QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(QString::fromLatin1(script)); match.hasNext();) {
        const QRegularExpressionMatch next = match.next();
        // emplace refuses a number it already holds, so a resource id used twice fails here
        // instead of replacing the first name.
        EXPECT_TRUE(numbered.emplace(next.captured(1).toInt(), next.captured(2)).second) << "twice: " << next.captured(1).toStdString();
    }
    // The mask, 52 faces and the back. This is asserted before the lookups below, where operator[]
    // would add an empty name for an absent id.
    ASSERT_EQ(numbered.size(), size_t(54));
    EXPECT_EQ(numbered[2000], "card_mask.bmp");
    for (int index = 0; index <= 52; ++index) {
        // Ids follow the card index: 2001 is card_00.bmp and 2053, from 2001 + 52, is the back.
        EXPECT_EQ(numbered[2001 + index], CardName(index)) << 2001 + index;
        EXPECT_TRUE(QFile::exists(PicturePath(numbered[2001 + index])));
    }
}

TEST(SplashPictures, AreColourPicturesOfTheSplashSize)
{
    for (const char* name : {"splash_brambles.bmp", "splash_oldharbor.bmp", "splash_lantern.bmp"}) {
        SCOPED_TRACE(name);
        const BmpHeader header = ReadBmpHeader(PicturePath(name));
        ASSERT_TRUE(header.valid);
        EXPECT_EQ(header.width, 359);
        EXPECT_EQ(header.height, 216);
        EXPECT_EQ(header.bitsPerPixel, 24);
        const QImage splash(PicturePath(name));
        ASSERT_EQ(splash.size(), QSize(359, 216));
        std::set<QRgb> colours;
        // Every third pixel both ways gives 120 x 72 = 8640 samples, plenty to find 200 colours in
        // a real picture without reading all of it.
        for (int y = 0; y < splash.height(); y += 3)
            for (int x = 0; x < splash.width(); x += 3) colours.insert(splash.pixel(x, y));
        EXPECT_GT(colours.size(), size_t(200)) << "a picture, not a fill";
    }
    EXPECT_NE(ReadAll(PicturePath("splash_brambles.bmp")), ReadAll(PicturePath("splash_oldharbor.bmp")));
    EXPECT_NE(ReadAll(PicturePath("splash_oldharbor.bmp")), ReadAll(PicturePath("splash_lantern.bmp")));
}

TEST(Icons, HoldTheir32And16PixelDesignsAtEveryScaleWithTransparentSurroundings)
{
    for (const char* name : {"icon_brambles.ico", "icon_oldharbor.ico", "icon_lantern.ico"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = ReadAll(PicturePath(name));
        // The 6-byte icon header and two 16-byte directory entries; fewer bytes could not hold
        // even the two 1x sizes.
        ASSERT_GE(bytes.size(), 6 + 2 * 16);
        EXPECT_EQ(Little(bytes, 0, 2), 0u);
        EXPECT_EQ(Little(bytes, 2, 2), 1u) << "an icon, not a cursor";
        // 32 and 16 at 1x, then 16 at 2x and 3x, 32 at 2x and 3x.
        ASSERT_EQ(Little(bytes, 4, 2), 6u);
        std::vector<int> sizes;
        for (int entry = 0; entry < 6; ++entry) {
            const int at = 6 + 16 * entry;
            const int size = int(Little(bytes, at, 1));
            sizes.push_back(size);
            EXPECT_EQ(int(Little(bytes, at + 1, 1)), size);
            // The directory entry holds the image's length at byte 8 and its place in the file at
            // byte 12. The bounds assertion after this must stay ahead of the reads at offset.
            const unsigned length = Little(bytes, at + 8, 4), offset = Little(bytes, at + 12, 4);
            ASSERT_LE(offset + length, unsigned(bytes.size()));
            // Each entry is a DIB whose height counts the colour and mask rows.
            EXPECT_EQ(Little(bytes, int(offset), 4), 40u);
            EXPECT_EQ(int(Little(bytes, int(offset) + 4, 4)), size);
            // The colour rows and the mask rows are stacked in one DIB, so a 32-pixel image states
            // a height of 64.
            EXPECT_EQ(int(Little(bytes, int(offset) + 8, 4)), 2 * size);
        }
        // 32 comes twice because the 16-pixel design at 2x has the same size as the 32-pixel
        // design at 1x; the order tells them apart.
        EXPECT_EQ(sizes, (std::vector<int>{32, 16, 32, 48, 64, 96}));

        QImageReader reader(PicturePath(name));
        // The byte checks above need only the file. Decoding needs Qt's ICO plugin, so where that
        // is absent the test is skipped, not failed.
        if (!reader.canRead()) GTEST_SKIP() << "no icon reader in this Qt";
        int images = 0;
        // The reader starts at the first image, so the read comes before the first jump.
        do {
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull());
            ++images;
            EXPECT_EQ(qAlpha(image.pixel(0, image.height() - 1)), 0) << "corner shows through";
            EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
        } while (reader.jumpToNextImage());
        EXPECT_EQ(images, 6);
    }
}

TEST(TablePicture, IsADarkSilhouetteOnPureWhite)
{
    const BmpHeader header = ReadBmpHeader(PicturePath("lantern_picture.bmp"));
    ASSERT_TRUE(header.valid);
    EXPECT_EQ(header.bitsPerPixel, 24);
    const QImage picture(PicturePath("lantern_picture.bmp"));
    ASSERT_EQ(picture.size(), QSize(175, 148));
    int white = 0, dark = 0, fringe = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y) & 0xFFFFFF;
            // Mid-tones count as neither white nor dark, so the two totals need not add up to the
            // whole picture.
            if (pixel == 0xFFFFFF) ++white;
            else if (qGray(pixel) < 60) ++dark;
            // Nearly white pixels would show as a pale halo on the table.
            if (pixel != 0xFFFFFF && std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) >= 200) ++fringe;
        }
    const int all = picture.width() * picture.height();
    // Of 175 x 148 = 25900 pixels, more than 10360 must be pure white and more than 4316 dark.
    EXPECT_GT(white, all * 4 / 10) << "the table shows round the picture";
    EXPECT_GT(dark, all / 6) << "the silhouette is dark";
    EXPECT_EQ(fringe, 0);
    EXPECT_EQ(picture.pixel(picture.width() - 1, 0) & 0xFFFFFF, 0xFFFFFFu) << "sky is transparent";
}

// Every bitmap drawn again for 2x and 3x screens: the same design at the size,
// finer than the 1x picture enlarged, cut to the mask drawn at that size.
TEST(ScaledPictures, AreTheSameDesignDrawnFinerAtTwiceAndThriceTheSize)
{
    QStringList names = {"card_mask.bmp", "splash_brambles.bmp", "splash_oldharbor.bmp", "splash_lantern.bmp",
                         "lantern_picture.bmp"};
    for (int index = 0; index <= 52; ++index) names << CardName(index);
    for (int factor : {2, 3}) {
        const QString suffix = QString("@%1x.bmp").arg(factor);
        const QImage mask(PicturePath(QString("card_mask") + suffix));
        ASSERT_EQ(mask.size(), QSize(kWidth * factor, kHeight * factor));
        for (const QString& name : names) {
            SCOPED_TRACE((name + " at " + QString::number(factor) + "x").toStdString());
            const QString scaledName = QString(name).replace(".bmp", suffix);
            const BmpHeader one = ReadBmpHeader(PicturePath(name)), scaled = ReadBmpHeader(PicturePath(scaledName));
            ASSERT_TRUE(scaled.valid);
            EXPECT_EQ(scaled.width, one.width * factor);
            EXPECT_EQ(scaled.height, one.height * factor);
            EXPECT_EQ(scaled.bitsPerPixel, one.bitsPerPixel);
            const QImage small(PicturePath(name)), large(PicturePath(scaledName));
            // The same design: each block of factor x factor device pixels
            // averages close to the 1x pixel, over the whole picture.
            double difference = 0;
            bool finer = false;
            for (int y = 0; y < small.height(); ++y)
                for (int x = 0; x < small.width(); ++x) {
                    int sum[3] = {0, 0, 0};
                    // The block's top left pixel stands for the block. A plain enlargement repeats
                    // one colour through each block, so a single differing pixel proves finer
                    // drawing.
                    const QRgb first = large.pixel(x * factor, y * factor);
                    for (int dy = 0; dy < factor; ++dy)
                        for (int dx = 0; dx < factor; ++dx) {
                            const QRgb p = large.pixel(x * factor + dx, y * factor + dy);
                            sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p);
                            finer = finer || p != first;
                        }
                    const QRgb s = small.pixel(x, y);
                    const int n = factor * factor;
                    // Averages each channel over the block, 4 pixels at 2x or 9 at 3x, and adds
                    // its distance from the 1x pixel.
                    difference += std::abs(sum[0] / n - qRed(s)) + std::abs(sum[1] / n - qGreen(s)) +
                                  std::abs(sum[2] / n - qBlue(s));
                }
            // The mean distance per channel, on a scale of 255. For a 72 x 100 card the sum must
            // stay below 3 * 7200 * 16 = 345600, which allows for softened edges but not for
            // another picture.
            EXPECT_LT(difference / (3.0 * small.width() * small.height()), 16.0) << "not the 1x design";
            EXPECT_TRUE(finer) << "only the 1x picture enlarged";
            // Only the faces and the back are cut to the mask. The mask's own name also starts
            // with "card_", so it has to be excluded by name.
            if (!name.startsWith("card_") || name == "card_mask.bmp") continue;
            int offCardWrong = 0, onCardBlack = 0;
            for (int y = 0; y < large.height(); ++y)
                for (int x = 0; x < large.width(); ++x) {
                    const QRgb pixel = large.pixel(x, y) & 0xFFFFFF;
                    if (mask.pixel(x, y) == qRgb(255, 255, 255)) offCardWrong += pixel != 0;
                    else onCardBlack += pixel == 0;
                }
            EXPECT_EQ(offCardWrong, 0) << "pixels off the card that would tint the table";
            EXPECT_EQ(onCardBlack, 0) << "pure black pixels on the card";
        }
    }
}

TEST(PictureGenerator, DrawsTheSameBytesEveryTime)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QProcess generator;
    generator.start(KWT_PICTURE_GENERATOR, {scratch.path()});
    // False on a timeout of 60 seconds and also when the program could not be started, so the exit
    // code is read only after a finished run.
    ASSERT_TRUE(generator.waitForFinished(60000));
    ASSERT_EQ(generator.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    const QStringList built = QDir(KWT_PICTURES_DIR).entryList({"*.bmp", "*.ico"}, QDir::Files);
    // (54 + 3 + 1) * 3 + 3 = 177: mask, faces and back, three splashes and the table picture at
    // three scales, then the icons.
    EXPECT_EQ(built.size(), (54 + 3 + 1) * 3 + 3);   // bitmaps at 1x, 2x and 3x; the icons
    // Goes through the names already built; one that the new run did not write reads as empty and
    // so differs.
    for (const QString& name : built)
        EXPECT_EQ(ReadAll(QDir(scratch.path()).filePath(name)), ReadAll(PicturePath(name))) << name.toStdString();
}

TEST(PictureGenerator, FailsWhenItCannotWrite)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // A file where the output folder should be.
    const QString blocked = QDir(scratch.path()).filePath("taken");
    QFile file(blocked);
    // Opening for writing creates the file, which then occupies the path given to the generator as
    // its output folder.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QProcess generator;
    generator.start(KWT_PICTURE_GENERATOR, {blocked});
    ASSERT_TRUE(generator.waitForFinished(60000));
    EXPECT_NE(generator.exitCode(), 0);
    EXPECT_FALSE(generator.readAllStandardError().isEmpty());
}

TEST(PictureGenerator, RefusesToDrawWithoutItsFonts)
{
    // A font configuration that knows no fonts at all.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString config = QDir(scratch.path()).filePath("fonts.conf");
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The configuration lists no font directory, so fontconfig finds nothing. Its cache is kept in
    // the scratch folder, which is removed with its contents at the end of the test.
    file.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig><cachedir>" +
               QDir(scratch.path()).filePath("cache").toUtf8() + "</cachedir></fontconfig>\n");
    file.close();
    // Starts from the current environment so that the generator keeps what else it needs to run;
    // only the font configuration is replaced. It has to be set before start() to take effect.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("FONTCONFIG_FILE", config);
    QProcess generator;
    generator.setProcessEnvironment(environment);
    const QString output = QDir(scratch.path()).filePath("pictures");
    generator.start(KWT_PICTURE_GENERATOR, {output});
    ASSERT_TRUE(generator.waitForFinished(60000));
    EXPECT_NE(generator.exitCode(), 0);
    EXPECT_TRUE(generator.readAllStandardError().contains("fonts-liberation"));
    // The failure must come before any drawing: not even the first card may be left behind.
    EXPECT_FALSE(QFile::exists(QDir(output).filePath("card_00.bmp")));
}

} // namespace
