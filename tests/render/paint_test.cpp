// Painting into memory DCs: cards, highlight, outlines, the table picture,
// labels, colour schemes and the stacking order of the four card passes.
#include "table_fixture.h"

#include "engine/allocation.h"
#include "render/images.h"
#include "render/paint.h"

#include <string.h>

#include <algorithm>

namespace rendertest {
namespace {

// Equals the background of scheme 0 in kSchemeCases. Tests that never call ApplyColourScheme
// expect this colour wherever nothing but the table is drawn.
constexpr COLORREF kGreen = RGB(0, 128, 0);

class PaintTest : public TableFixture {};

// One card resting on its own at (20, 30).
static Card* LoneCard(TableFixture*, Card* deck, int id, DWORD flags)
{
    // Reuses deck slot 0 on every call, so a test that calls this in a loop redraws one card with
    // new flags. The drawn state of the last frame is not touched here.
    Card* card = &deck[0];
    card->id = id;
    card->flags = flags;
    card->x = 20;
    card->y = 30;
    // -1 means the card belongs to no pile, so no pile has to exist for it to be drawn.
    card->pileIndex = -1;
    return card;
}

TEST_F(PaintTest, CardCornersKeepTheTableColour)
{
    LoneCard(this, deck_, 5, CardVisible);
    Paint(NULL);
    // Scans the card's whole rectangle. Pixels that IsCornerPixel picks out must show the table
    // through the rounded corners, the others the face of id 5.
    for (int y = 0; y < kCardHeight; ++y)
        for (int x = 0; x < kCardWidth; ++x)
            ASSERT_EQ(At(20 + x, 30 + y), IsCornerPixel(x, y) ? kGreen : FaceColour(5)) << x << "," << y;
    // The card covers x from 20 up to but not including 20 + kCardWidth, so these two probes are
    // the nearest columns outside it on either side.
    EXPECT_EQ(At(19, 30), kGreen);
    EXPECT_EQ(At(20 + kCardWidth, 30), kGreen);
}

TEST_F(PaintTest, FaceDownCardShowsTheBack)
{
    LoneCard(this, deck_, 5, CardVisible | CardFaceDown);
    Paint(NULL);
    // (25, 38) is offset (5, 8) inside the card, clear of the rounded corners. (20, 30) is the
    // card's own corner pixel, which a face-down card leaves to the table as well.
    EXPECT_EQ(At(25, 38), kBack);
    EXPECT_EQ(At(20, 30), kGreen);
}

TEST_F(PaintTest, InvisibleCardIsNotDrawn)
{
    // CardVisible is missing, so the pixel that shows the picture in the tests above must show the
    // table here.
    LoneCard(this, deck_, 5, 0);
    Paint(NULL);
    EXPECT_EQ(At(25, 38), kGreen);
}

// One depth and flag combination. The image is the colour the probed pixel has without a
// highlight, and grey is the value ANDed into each of its channels.
struct HighlightCase {
    DWORD displayColours;
    DWORD flags;
    COLORREF image;
    BYTE grey;
};

TEST_F(PaintTest, HighlightDarkensByAndWithTheGreyOfTheDisplayDepth)
{
    // The rows 255 and 256 pin the switch from grey 128 to grey 192. 0xFFFFFFFF must count as a
    // large number of colours; in a signed comparison it would be -1 and fall on the 128 side.
    const HighlightCase cases[] = {
        {16, CardVisible | CardHighlighted, FaceColour(7), 128},
        {255, CardVisible | CardHighlighted, FaceColour(7), 128},
        {256, CardVisible | CardHighlighted, FaceColour(7), 192},
        {16777216, CardVisible | CardHighlighted, FaceColour(7), 192},
        {0xFFFFFFFFu, CardVisible | CardHighlighted | CardFaceDown, kBack, 192},
        {16, CardVisible | CardHighlighted | CardFaceDown, kBack, 128},
    };
    for (const HighlightCase& c : cases) {
        table.displayColours = c.displayColours;
        LoneCard(this, deck_, 7, c.flags);
        Paint(NULL);
        // The AND works channel by channel and does not scale. With grey 192 a channel of 200
        // becomes 192 and one of 100 becomes 64; with grey 128 they become 128 and 0.
        COLORREF expected = c.image & RGB(c.grey, c.grey, c.grey);
        EXPECT_EQ(At(26, 38), expected) << c.displayColours;
        EXPECT_EQ(At(20, 30), kGreen) << "corner, " << c.displayColours;
        EXPECT_EQ(At(20 + kCardWidth - 1, 30 + kCardHeight - 1), kGreen) << "corner, " << c.displayColours;
    }
}

TEST_F(PaintTest, DrawingLeavesTheColoursOfTheDrawingSurfaceAsTheyWere)
{
    // The highlighted card and the opaque label are both in the frame because both need special
    // drawing, and either could leave altered colours or background mode behind in the DC.
    LoneCard(this, deck_, 7, CardVisible | CardHighlighted);
    SetLabelText(&labels_[0], "A");
    labels_[0].rect = {60, 60, 100, 100};
    labels_[0].textColour = RGB(255, 0, 0);
    labels_[0].backColour = RGB(0, 0, 255);
    labels_[0].flags = LabelOpaque;
    labels_[0].format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    table.labelCount = 1;
    // Read before Paint, so the comparison is with whatever the DC held on entry and not with
    // assumed defaults.
    COLORREF text = GetTextColor(table.drawDC), back = GetBkColor(table.drawDC);
    int mode = GetBkMode(table.drawDC);
    Paint(NULL);
    EXPECT_EQ(GetTextColor(table.drawDC), text);
    EXPECT_EQ(GetBkColor(table.drawDC), back);
    EXPECT_EQ(GetBkMode(table.drawDC), mode);
}

// ---------------------------------------------------------------------------
// Colour schemes

struct SchemeCase {
    int index;
    COLORREF background, outline;
};

// Expected results per scheme index. Schemes 0 to 5 pair a half-intensity table with the
// full-intensity outline of the same hue, 6 is grey with light grey, and 7 is the monochrome one,
// black on white.
const SchemeCase kSchemeCases[] = {
    {0, RGB(0, 128, 0), RGB(0, 255, 0)},     {1, RGB(128, 0, 0), RGB(255, 0, 0)},
    {2, RGB(0, 0, 128), RGB(0, 0, 255)},     {3, RGB(128, 128, 0), RGB(255, 255, 0)},
    {4, RGB(0, 128, 128), RGB(0, 255, 255)}, {5, RGB(128, 0, 128), RGB(255, 0, 255)},
    {6, RGB(128, 128, 128), RGB(192, 192, 192)}, {7, RGB(255, 255, 255), RGB(0, 0, 0)},
};

TEST_F(PaintTest, EachSchemeColoursTableOutlinesAndSchemeLabels)
{
    // Two piles and three labels make the scheme reach beyond the first element of each array,
    // with one label for each way of taking colours.
    MakePile(0, 10, 10, 30, 30);
    MakePile(1, 40, 10, 60, 30);
    table.labelCount = 3;
    labels_[0].flags = LabelSchemeColours;
    labels_[1].flags = LabelInverseColours;
    labels_[2].flags = 0;
    labels_[2].textColour = RGB(1, 1, 1);
    labels_[2].backColour = RGB(2, 2, 2);
    for (const SchemeCase& c : kSchemeCases) {
        // Puts a foreign colour back before each scheme. Otherwise the black left by the previous
        // round would hide a scheme that fails to write the shadow.
        piles_[0].shadowColour = RGB(9, 9, 9);
        table.colourScheme = c.index;
        ApplyColourScheme();
        EXPECT_EQ(table.backgroundColour, c.background) << c.index;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(piles_[i].frameColour, c.outline) << c.index;
            EXPECT_EQ(piles_[i].shadowColour, kBlack) << c.index;
        }
        // For scheme 1 this label gets red text on dark red, and the inverse label after it gets
        // dark red text on red.
        EXPECT_EQ(labels_[0].textColour, c.outline);
        EXPECT_EQ(labels_[0].backColour, c.background);
        EXPECT_EQ(labels_[1].textColour, c.background);
        EXPECT_EQ(labels_[1].backColour, c.outline);
        // Set once before the loop and never again, so these values must survive all eight
        // schemes.
        EXPECT_EQ(labels_[2].textColour, RGB(1, 1, 1));
        EXPECT_EQ(labels_[2].backColour, RGB(2, 2, 2));
    }
}

TEST_F(PaintTest, SchemeColoursWinOverInverseOnALabelWithBoth)
{
    table.labelCount = 1;
    labels_[0].flags = LabelSchemeColours | LabelInverseColours;
    table.colourScheme = 1;
    ApplyColourScheme();
    // Scheme 1 tells the two flags apart: scheme colours give the text (255, 0, 0), inverse
    // colours would give (128, 0, 0).
    EXPECT_EQ(labels_[0].textColour, RGB(255, 0, 0));
    EXPECT_EQ(labels_[0].backColour, RGB(128, 0, 0));
}

TEST_F(PaintTest, OutOfRangeSchemeLeavesEveryColour)
{
    MakePile(0, 10, 10, 30, 30);
    // The odd colours here and below occur in no scheme, so any write by ApplyColourScheme would
    // show.
    piles_[0].frameColour = RGB(7, 7, 7);
    piles_[0].shadowColour = RGB(8, 8, 8);
    table.labelCount = 1;
    labels_[0].flags = LabelSchemeColours;
    labels_[0].textColour = RGB(5, 5, 5);
    table.backgroundColour = RGB(6, 6, 6);
    // The valid range is 0 to 7. -1 and 8 are its nearest neighbours on both sides, 1000 lies far
    // beyond.
    for (int index : {-1, 8, 1000}) {
        table.colourScheme = index;
        ApplyColourScheme();
        EXPECT_EQ(table.backgroundColour, RGB(6, 6, 6)) << index;
        EXPECT_EQ(piles_[0].frameColour, RGB(7, 7, 7)) << index;
        EXPECT_EQ(piles_[0].shadowColour, RGB(8, 8, 8)) << index;
        EXPECT_EQ(labels_[0].textColour, RGB(5, 5, 5)) << index;
    }
}

TEST_F(PaintTest, TableIsFilledWithTheSchemeBackground)
{
    for (const SchemeCase& c : kSchemeCases) {
        table.colourScheme = c.index;
        ApplyColourScheme();
        Paint(NULL);
        // Opposite corners of the table, to show that the fill reaches from the first pixel to the
        // last.
        EXPECT_EQ(At(0, 0), c.background) << c.index;
        EXPECT_EQ(At(kTableWidth - 1, kTableHeight - 1), c.background) << c.index;
    }
}

// ---------------------------------------------------------------------------
// Pile outlines. The pile is (20, 20)-(60, 50); expectations name pixels by
// what they are: the edge itself, inside it, and each corner.

enum Colour { Background, Outline, Shadow };

// One pile style with the pixels that identify it. The colour of a probe is a role, not an RGB
// value, so the same row serves several schemes.
struct OutlineCase {
    const char* name;
    DWORD flags;
    // Unused entries are zero-filled, and a probe at (0, 0) ends the list. The longest rows use 11
    // of the 12 places, which leaves room for that end mark; (0, 0) itself cannot be probed.
    struct Probe {
        int x, y;
        Colour colour;
    } probes[12];
};

// R and B are exclusive: the last column of the pile is R - 1 = 59 and its last row B - 1 = 49,
// while R and B themselves already lie outside.
constexpr int L = 20, T = 20, R = 60, B = 50;

// The thick frame is 8 pixels wide. On the left x = 20 is shadow, 21 to 27 are outline and 28 is
// table again; on the right the same runs inwards from 59. Sunken has shadow on top and left and
// outline on bottom and right. The top right and bottom left corners belong to the top and left
// edges, the bottom right one to the other pair. Raised swaps the two colours.
const OutlineCase kOutlineCases[] = {
    {"none", 0, {{L, T, Background}, {R - 1, B - 1, Background}, {L + 3, T + 3, Background}}},
    {"frame",
     PileFrame,
     {{L, T, Outline}, {R - 1, T, Outline}, {L, B - 1, Outline}, {R - 1, B - 1, Outline},
      {L + 30, T, Outline}, {L, T + 15, Outline}, {L + 1, T + 1, Background}, {R, B, Background},
      {L - 1, T, Background}}},
    {"thick frame",
     PileThickFrame,
     {{L, T, Shadow}, {R - 1, B - 1, Shadow}, {L + 20, B - 1, Shadow}, {L + 1, T + 1, Outline},
      {L + 7, T + 15, Outline}, {R - 8, T + 15, Outline}, {L + 20, B - 8, Outline},
      {L + 8, T + 15, Background}, {R - 9, T + 15, Background}, {L + 20, T + 8, Background},
      {L - 1, T, Background}}},
    {"sunken",
     PileSunken,
     {{L + 10, B - 1, Outline}, {R - 1, T + 10, Outline}, {R - 1, B - 1, Outline},
      {L + 10, T, Shadow}, {L, T + 10, Shadow}, {L, T, Shadow}, {R - 1, T, Shadow}, {L, B - 1, Shadow},
      {L + 1, T + 1, Background}, {R, T + 10, Background}, {L + 10, B, Background}}},
    {"raised",
     PileRaised,
     {{L + 10, B - 1, Shadow}, {R - 1, T + 10, Shadow}, {R - 1, B - 1, Shadow},
      {L + 10, T, Outline}, {L, T + 10, Outline}, {L, T, Outline}, {R - 1, T, Outline}, {L, B - 1, Outline},
      {L + 1, T + 1, Background}}},
    // The first style bit in the order frame, thick, sunken, raised decides.
    {"frame before thick", PileFrame | PileThickFrame, {{L, T, Outline}, {L + 3, T + 3, Background}}},
    {"thick before sunken", PileThickFrame | PileSunken, {{L, T, Shadow}, {L + 3, T + 3, Outline}}},
    {"sunken before raised", PileSunken | PileRaised, {{L + 10, T, Shadow}, {L + 10, B - 1, Outline}}},
};

TEST_F(PaintTest, OutlineStylesInAColourSchemeAndInMonochrome)
{
    // Two coloured schemes, then the monochrome one, in which outline and shadow are both black.
    const int schemes[] = {0, 2, 7};
    for (int scheme : schemes) {
        for (const OutlineCase& c : kOutlineCases) {
            // The pile comes before ApplyColourScheme because the scheme writes its colours into
            // the existing piles. Slot 0 is made anew for each row with that row's style flags.
            MakePile(0, L, T, R, B, c.flags);
            table.colourScheme = scheme;
            ApplyColourScheme();
            Paint(NULL);
            // Indexed by Colour, so the order must stay background, outline, shadow. It is filled
            // after ApplyColourScheme, which sets all three values.
            COLORREF colours[] = {table.backgroundColour, piles_[0].frameColour, piles_[0].shadowColour};
            for (const OutlineCase::Probe& p : c.probes) {
                // Reached the zero-filled rest of the probes.
                if (p.x == 0 && p.y == 0) break;
                EXPECT_EQ(At(p.x, p.y), colours[p.colour])
                    << c.name << " in scheme " << scheme << " at " << p.x << "," << p.y;
            }
        }
    }
}

TEST_F(PaintTest, ThickFrameHasNoShadowEdgeWhenTheShadowIsTheTableColour)
{
    MakePile(0, L, T, R, B, PileThickFrame);
    piles_[0].frameColour = RGB(0, 255, 0);
    // The shadow equals the table colour. ApplyColourScheme is not called, since it would turn the
    // shadow black. The outermost pixels, shadow in the table of cases above, must now have the
    // frame colour.
    piles_[0].shadowColour = kGreen;
    Paint(NULL);
    EXPECT_EQ(At(L, T + 15), RGB(0, 255, 0));
    EXPECT_EQ(At(L + 20, B - 1), RGB(0, 255, 0));
}

TEST_F(PaintTest, MonochromeThickFrameEndsInABlackEdge)
{
    MakePile(0, L, T, R, B, PileThickFrame);
    table.colourScheme = 7;
    ApplyColourScheme();
    Paint(NULL);
    // With outline and shadow both black, the shadow edge and the seven outline columns merge into
    // one black band from x = 20 to 27. Columns 28 and 19 on either side of it are white.
    for (int x = L; x < L + 8; ++x) EXPECT_EQ(At(x, T + 15), kBlack) << x;
    EXPECT_EQ(At(L + 8, T + 15), kWhite);
    EXPECT_EQ(At(L - 1, T + 15), kWhite);
}

// ---------------------------------------------------------------------------
// The table picture: a 6 x 4 picture whose top-left colour is transparent.

class PictureTest : public PaintTest {
protected:
    // Draws ink in columns 2 and 3 and along the whole bottom row, and key elsewhere, so a row
    // above the bottom reads key, key, ink, ink, key, key. Pixel (0, 0) is key, which makes that
    // the transparent colour.
    void MakePicture(COLORREF key, COLORREF ink)
    {
        table.tablePicture = CreateCompatibleBitmap(screen_, 6, 4);
        HDC dc = CreateCompatibleDC(screen_);
        HGDIOBJ previous = SelectObject(dc, table.tablePicture);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) SetPixel(dc, x, y, (x >= 2 && x < 4) || y == 3 ? ink : key);
        // The bitmap must leave this DC before Paint runs, because GDI allows a bitmap to be
        // selected into one DC at a time.
        SelectObject(dc, previous);
        DeleteDC(dc);
        table.pictureX = 100;
        table.pictureY = 80;
    }
};

TEST_F(PictureTest, KeyColouredSurroundingsShowTheTableInEveryScheme)
{
    const COLORREF ink = RGB(40, 30, 20);
    MakePicture(kWhite, ink);
    for (const SchemeCase& c : kSchemeCases) {
        table.colourScheme = c.index;
        ApplyColourScheme();
        Paint(NULL);
        // Table coordinates minus (100, 80) give the picture pixel: (105, 82) is (5, 2), key;
        // (103, 81) is (3, 1), ink; (100, 83) is (0, 3), ink of the bottom row. x = 106 is the
        // first column past the picture.
        EXPECT_EQ(At(100, 80), c.background) << c.index;
        EXPECT_EQ(At(105, 82), c.background) << c.index;
        EXPECT_EQ(At(102, 80), ink) << c.index;
        EXPECT_EQ(At(103, 81), ink) << c.index;
        EXPECT_EQ(At(100, 83), ink) << c.index;
        EXPECT_EQ(At(106, 80), c.background) << "beside the picture, " << c.index;
    }
}

TEST_F(PictureTest, TheTopLeftPixelChoosesTheTransparentColour)
{
    // White ink on a red key: the white shows, the red does not.
    MakePicture(RGB(200, 0, 0), kWhite);
    // A transparent colour fixed at white would pass the test above but lose the ink here.
    Paint(NULL);
    EXPECT_EQ(At(100, 80), kGreen);
    EXPECT_EQ(At(102, 80), kWhite);
}

TEST_F(PictureTest, PictureLeavesTheTableWhenItIsOutsideTheClip)
{
    MakePicture(kWhite, RGB(40, 30, 20));
    // The clip ends at 50 while the picture starts at x = 100. kMarker is what a window pixel
    // shows when no paint has reached it.
    HRGN region = CreateRectRgn(0, 0, 50, 50);
    Paint(region);
    DeleteObject(region);
    EXPECT_EQ(At(102, 80), kMarker);
    EXPECT_EQ(At(10, 10), kGreen);
}

TEST_F(PictureTest, PartlyClippedPictureDrawsItsVisiblePart)
{
    MakePicture(kWhite, RGB(40, 30, 20));
    // The clip edge runs between the two ink columns: 102 is outside and keeps the marker, 103 is
    // inside and shows ink, and 104 is a key pixel that shows the table.
    HRGN region = CreateRectRgn(103, 0, 160, 120);
    Paint(region);
    DeleteObject(region);
    EXPECT_EQ(At(102, 80), kMarker);
    EXPECT_EQ(At(103, 80), RGB(40, 30, 20));
    EXPECT_EQ(At(104, 80), kGreen);
}

// ---------------------------------------------------------------------------
// Labels

class LabelTest : public PaintTest {
protected:
    // A label of a big bold text that overflows its rectangle on both sides.
    Label& MakeLabel(const char* text, RECT rect)
    {
        // Always fills label 0 and makes it the only one in use. DT_NOCLIP lets the centred text
        // run past the rectangle. LabelOpaque is not set, so a test that wants the blue background
        // must add it.
        Label& label = labels_[0];
        label.rect = rect;
        label.textColour = RGB(255, 255, 0);
        label.backColour = RGB(0, 0, 255);
        label.format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;
        strcpy(label.font.lfFaceName, "Arial");
        label.font.lfHeight = -40;
        label.font.lfWeight = 900;
        SetLabelText(&label, text);
        table.labelCount = 1;
        return label;
    }
    int CountPixels(RECT area, COLORREF colour)
    {
        // Counts exact matches only. Smoothed glyph edges have blended colours and are left out,
        // so the tests ask for a minimum count or for zero, not for an exact number. The right and
        // bottom of the area are exclusive.
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) count += At(x, y) == colour;
        return count;
    }
};

TEST_F(LabelTest, LabelWithTextIsDrawnInItsColour)
{
    MakeLabel("W", {60, 40, 100, 80});
    Paint(NULL);
    EXPECT_GT(CountPixels({60, 40, 100, 80}, RGB(255, 255, 0)), 20);
    EXPECT_EQ(CountPixels({0, 0, kTableWidth, kTableHeight}, RGB(0, 0, 255)), 0) << "transparent";
}

TEST_F(LabelTest, OpaqueLabelPaintsItsBackColourBehindTheText)
{
    Label& label = MakeLabel("W", {60, 40, 100, 80});
    label.flags |= LabelOpaque;
    Paint(NULL);
    // Counted over the whole table, as the text and its background may extend beyond the label's
    // rectangle.
    EXPECT_GT(CountPixels({0, 0, kTableWidth, kTableHeight}, RGB(0, 0, 255)), 20);
}

TEST_F(LabelTest, LabelWithoutTextIsNotDrawnEvenWhenDirty)
{
    Label& label = MakeLabel("W", {60, 40, 100, 80});
    SetLabelText(&label, NULL);
    // Removing the text still marks the label dirty, because the place where the old text stood
    // has to be repainted.
    EXPECT_TRUE(label.flags & LabelDirty);
    // Made opaque so that drawing an empty label would betray itself by its back colour, even
    // without a glyph.
    label.flags |= LabelOpaque;
    Paint(NULL);
    EXPECT_EQ(CountPixels({0, 0, kTableWidth, kTableHeight}, RGB(255, 255, 0)), 0);
    EXPECT_EQ(CountPixels({0, 0, kTableWidth, kTableHeight}, RGB(0, 0, 255)), 0);
}

TEST_F(LabelTest, LabelIsDrawnOnlyWhereTheClipBoxMeetsItsRectangle)
{
    // The rectangle is narrow; the glyph overflows it (no clipping to the
    // rectangle), so a clip just beside the rectangle would show the glyph if
    // the label were drawn.
    MakeLabel("W", {78, 40, 82, 80});
    RECT beside = {82, 40, 100, 80};
    HRGN region = CreateRectRgn(beside.left, beside.top, beside.right, beside.bottom);
    // The clip starts at 82, the exclusive right edge of the rectangle, so the two touch without
    // sharing a pixel.
    Paint(region);
    EXPECT_EQ(CountPixels(beside, RGB(255, 255, 0)), 0);

    // One pixel of overlap with the rectangle: now the label is drawn, and
    // its overflow shows in the clip.
    DeleteObject(region);
    // Starts at 81, the last column of the rectangle. The count below still uses the area from 82
    // on, so it sees nothing but overflow.
    region = CreateRectRgn(81, 40, 100, 80);
    Paint(region);
    DeleteObject(region);
    EXPECT_GT(CountPixels(beside, RGB(255, 255, 0)), 5);
}

TEST_F(LabelTest, EmptyFaceNameUsesTheCurrentFontOfTheDC)
{
    Label& label = MakeLabel("Wg", {40, 40, 120, 80});
    // Clears the face name together with the height and weight from MakeLabel, so nothing of the
    // bold font remains.
    label.font = LOGFONTA{};
    Paint(NULL);

    // The same text drawn with the surface's own font on a fresh table.
    HDC reference = CreateCompatibleDC(screen_);
    HBITMAP bitmap = CreateCompatibleBitmap(screen_, kTableWidth, kTableHeight);
    HGDIOBJ previous = SelectObject(reference, bitmap);
    HBRUSH brush = CreateSolidBrush(kGreen);
    RECT all = {0, 0, kTableWidth, kTableHeight};
    FillRect(reference, &all, brush);
    DeleteObject(brush);
    // Transparent to match a label without LabelOpaque; a new DC starts in opaque mode.
    SetBkMode(reference, TRANSPARENT);
    SetTextColor(reference, RGB(255, 255, 0));
    // A copy, because DrawTextA takes a rectangle it may change. The format is the label's own, so
    // both texts are placed alike.
    RECT rect = label.rect;
    DrawTextA(reference, "Wg", -1, &rect, label.format);
    int drawn = 0;
    for (int y = 0; y < kTableHeight; ++y)
        for (int x = 0; x < kTableWidth; ++x) {
            // Compares the whole table, blended glyph edges included, and stops at the first
            // difference.
            ASSERT_EQ(At(x, y), GetPixel(reference, x, y)) << x << "," << y;
            drawn += At(x, y) == RGB(255, 255, 0);
        }
    // Two blank tables would be equal too, so some text must really have been drawn.
    EXPECT_GT(drawn, 0);
    // The bitmap is deselected first, since DeleteObject fails on one that is still selected into
    // a DC.
    SelectObject(reference, previous);
    DeleteObject(bitmap);
    DeleteDC(reference);
}

TEST_F(LabelTest, SetLabelTextKeepsItsOwnCopyAndMarksTheLabelDirty)
{
    Label& label = labels_[0];
    // A writable array, so that changing it after the call shows whether the label kept the
    // pointer or a copy.
    char text[] = "O";
    SetLabelText(&label, text);
    text[0] = 'X';
    ASSERT_NE(label.text, nullptr);
    EXPECT_STREQ(label.text, "O");
    EXPECT_TRUE(label.flags & LabelDirty);

    // Cleared before each step, so the dirty flag found afterwards comes from the call in between
    // and not from an earlier one.
    label.flags = 0;
    SetLabelText(&label, "");
    // An empty string is stored as no text at all, just like NULL, so one null test recognises a
    // label without text.
    EXPECT_EQ(label.text, nullptr);
    EXPECT_TRUE(label.flags & LabelDirty);

    label.flags = 0;
    SetLabelText(&label, "10");
    EXPECT_STREQ(label.text, "10");
    SetLabelText(&label, NULL);
    EXPECT_EQ(label.text, nullptr);
    EXPECT_TRUE(label.flags & LabelDirty);
}

TEST_F(LabelTest, SetLabelTextAcceptsTheLabelsOwnText)
{
    Label& label = labels_[0];
    SetLabelText(&label, "Lantern");
    // The source is the very buffer being replaced. SetLabelText must copy it before freeing the
    // old text, or it would read freed memory.
    SetLabelText(&label, label.text);
    ASSERT_NE(label.text, nullptr);
    EXPECT_STREQ(label.text, "Lantern");
}

TEST_F(LabelTest, TextThatCannotBeCopiedLeavesTheLabelEmpty)
{
    Label& label = labels_[0];
    SetLabelText(&label, "O");
    // Taken while the label owns the copy of "O", so that block is part of the count.
    int blocks = BlocksInUse();
    label.flags = 0;
    // 0 lets no further allocation succeed before the failure: the very next one, the copy of "X",
    // fails.
    FailAllocationAfter(0);
    SetLabelText(&label, "X");
    EXPECT_EQ(label.text, nullptr);
    EXPECT_TRUE(label.flags & LabelDirty) << "the old text is still erased on the next frame";
    // The old block is gone and no new one replaced it, hence one block fewer than before.
    EXPECT_EQ(BlocksInUse(), blocks - 1) << "the old text was freed";
    SetLabelText(&label, "X");
    EXPECT_STREQ(label.text, "X") << "one failure only";
}

// ---------------------------------------------------------------------------
// Stacking order of the four card passes. Cards overlap at (40, 40).

class StackingTest : public PaintTest {
protected:
    void SetUp() override
    {
        // Runs first, as the piles below are added to the table that the base class prepares.
        PaintTest::SetUp();
        MakePile(0, 30, 30, 30 + kCardWidth + 4, 30 + kCardHeight + 4);
        MakePile(1, 34, 34, 34 + kCardWidth + 4, 34 + kCardHeight + 4);
    }
    // Places a card of the storage at (x, y) without layout.
    Card* Put(int pileIndex, int id, int x, int y)
    {
        // Each call takes the next unused card of the deck. Cards put on the same pile later lie
        // above the earlier ones.
        Card* card = &deck_[used_++];
        card->id = id;
        // A negative pile index leaves the card unlinked, which makes it a free card.
        if (pileIndex >= 0) LinkCard(card, &piles_[pileIndex], 0);
        // Position and flags are written after linking, so the values the test asks for are the
        // ones that stand.
        card->x = x;
        card->y = y;
        card->flags = CardVisible | CardPickable;
        return card;
    }
    // The cards start between (30, 30) and (38, 38), so (40, 40) lies on all of them and shows
    // whichever was drawn last.
    COLORREF Top() { return At(40, 40); }
};

TEST_F(StackingTest, LaterPilesAndUpperCardsLieOnTop)
{
    // The card of the later pile takes the earlier deck slot, so the result depends on pile order
    // and not on deck order.
    Put(1, 1, 36, 36);
    Put(0, 2, 32, 32);
    Put(0, 3, 33, 33);
    Paint(NULL);
    EXPECT_EQ(Top(), FaceColour(1));
    // Card 1 starts at 36 and misses this pixel. Cards 2 and 3 both cover it, and the one put
    // later wins.
    EXPECT_EQ(At(34, 34), FaceColour(3));
}

TEST_F(StackingTest, FreeCardsLieAbovePiles)
{
    Put(-1, 4, 38, 38);
    Put(1, 1, 36, 36);
    Paint(NULL);
    EXPECT_EQ(Top(), FaceColour(4));
}

TEST_F(StackingTest, MovingCardsLieAboveFreeCardsWhenMovingOnTop)
{
    Card* moving = Put(0, 2, 32, 32);
    // A nonzero step is what makes the card moving. It sits in the lowest pile, so without the
    // pass for moving cards both others would cover it.
    moving->stepX = 5;
    Put(1, 1, 36, 36);
    Put(-1, 4, 38, 38);
    Paint(NULL);
    EXPECT_EQ(Top(), FaceColour(2));

    // The first half relies on MovingOnTop being set on entry. With it cleared, the moving card
    // falls back to its pile and the free card is on top again.
    table.stateFlags &= ~MovingOnTop;
    Paint(NULL);
    EXPECT_EQ(Top(), FaceColour(4)) << "without MovingOnTop a moving card keeps its place";
}

TEST_F(StackingTest, DraggedCardLiesAboveEverything)
{
    // Placed in the lowest pile on purpose: it has to beat a moving card in a later pile and a
    // free card at once.
    Card* dragged = Put(0, 2, 32, 32);
    Card* moving = Put(1, 1, 36, 36);
    moving->stepY = -3;
    Put(-1, 4, 38, 38);
    table.dragCard = dragged;
    Paint(NULL);
    EXPECT_EQ(Top(), FaceColour(2));
}

TEST_F(StackingTest, CardNotYetMovedIsDrawnInItsPileOrder)
{
    Card* dragged = Put(0, 2, 32, 32);
    Put(0, 3, 34, 34);
    // The flag holds the card back from the drag pass although it is the drag card, so card 3,
    // above it in the pile, still covers it.
    dragged->flags |= CardNotYetMoved;
    table.dragCard = dragged;
    Paint(NULL);
    EXPECT_EQ(Top(), FaceColour(3));
    // Card 3 starts at 34, so card 2 is alone at this pixel.
    EXPECT_EQ(At(33, 33), FaceColour(2)) << "still drawn below";
}

TEST_F(StackingTest, RunDragDrawsTheCardsAboveTheDraggedCardWithIt)
{
    // Lies below the dragged card and is therefore not part of the run.
    Put(0, 2, 30, 30);
    Card* bottom = Put(0, 3, 32, 32);
    Card* above = Put(0, 5, 38, 38);
    Put(1, 1, 36, 36);
    table.dragCard = bottom;
    table.stateFlags |= RunDragActive;
    Paint(NULL);
    EXPECT_EQ(Top(), FaceColour(5));
    // Cards 5 and 1 start at 38 and 36, so this pixel shows which of the two lower pile cards is
    // on top: card 3 over card 2.
    EXPECT_EQ(At(33, 33), FaceColour(3));
    (void)above;
}

// ---------------------------------------------------------------------------
// Clipping and the paint that changes nothing

TEST_F(PaintTest, PaintWithAnEmptyRegionPaintsNothingAndKeepsTheDrawnState)
{
    Card* card = LoneCard(this, deck_, 3, CardVisible | CardRedrawNew);
    card->drawnX = 5;  // moved since the last frame
    card->drawnY = 6;
    // Position and flags of the last frame all differ from the current ones, so a paint that
    // recorded the new state would be noticed.
    card->drawnFlags = CardVisible | CardFaceDown;
    table.labelCount = 1;
    SetLabelText(&labels_[0], "O");
    labels_[0].rect = {0, 0, 40, 40};
    // An empty region is not the same as NULL: NULL means no clipping, an empty region clips
    // everything away.
    HRGN empty = CreateRectRgn(0, 0, 0, 0);
    Paint(empty);
    DeleteObject(empty);
    for (int y = 0; y < kTableHeight; y += 7)
        for (int x = 0; x < kTableWidth; x += 7) ASSERT_EQ(At(x, y), kMarker) << x << "," << y;
    // The changes must stay pending. If this paint marked them as drawn, the next dirty region
    // would miss them and the old picture would stay on screen.
    EXPECT_EQ(card->drawnX, 5);
    EXPECT_EQ(card->drawnY, 6);
    EXPECT_EQ(card->drawnFlags, (DWORD)(CardVisible | CardFaceDown));
    EXPECT_TRUE(card->flags & CardRedrawNew);
    EXPECT_TRUE(labels_[0].flags & LabelDirty);
}

TEST_F(PaintTest, PaintCopiesOnlyTheRegionAndLeavesItSelected)
{
    LoneCard(this, deck_, 3, CardVisible);
    HRGN region = CreateRectRgn(20, 30, 26, 46);
    // Called directly, since the clipping it leaves selected in both DCs is what the test
    // inspects.
    PaintTable(window_, region);
    RECT box;
    EXPECT_EQ(GetClipBox(window_, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 20);
    EXPECT_EQ(box.right, 26);
    // A memory DC without its bitmap has a 1 x 1 surface, which would limit the clip box, so the
    // offscreen bitmap goes in before asking.
    HGDIOBJ previous = SelectObject(table.drawDC, table.offscreenBitmap);
    EXPECT_EQ(GetClipBox(table.drawDC, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 20);
    SelectObject(table.drawDC, previous);
    // The clipping is removed before the pixels are read, because GetPixel fails outside the clip
    // region.
    SelectClipRgn(window_, NULL);
    SelectClipRgn(table.drawDC, NULL);
    DeleteObject(region);
    // The region covers x from 20 to 25: 25 is the last column copied, while 26 and 19 beside it
    // keep the marker.
    EXPECT_EQ(At(25, 38), FaceColour(3));
    EXPECT_EQ(At(26, 38), kMarker);
    EXPECT_EQ(At(19, 38), kMarker);
}

TEST_F(PaintTest, PaintCopiesOnlyTheClientRectangle)
{
    table.clientRect = {0, 0, 100, 80};
    Paint(NULL);
    // The last pixel inside the 100 x 80 client rectangle, followed by the first column and the
    // first row outside it.
    EXPECT_EQ(At(99, 79), kGreen);
    EXPECT_EQ(At(100, 10), kMarker);
    EXPECT_EQ(At(10, 80), kMarker);
}

// ---------------------------------------------------------------------------
// Changed areas

struct DirtyCase {
    // State of a card in the last frame and now, and which of its two rectangles must be in the
    // dirty region.
    const char* name;
    DWORD drawnFlags, flags;
    int drawnX, drawnY, x, y;
    bool oldPlace, newPlace;
};

// The old place counts if the card was drawn there visibly and has moved, changed its look or asks
// for it with CardRedrawOld. The new place counts if the card is visible now and has moved or has
// CardRedrawNew. A card turned over in place needs the old place alone, as both rectangles
// coincide. CardPickable does not affect the picture and adds nothing.
const DirtyCase kDirtyCases[] = {
    {"unchanged", CardVisible, CardVisible, 10, 10, 10, 10, false, false},
    {"moved", CardVisible, CardVisible, 10, 10, 50, 60, true, true},
    {"moved in y only", CardVisible, CardVisible, 10, 10, 10, 60, true, true},
    {"turned face up", CardVisible | CardFaceDown, CardVisible, 10, 10, 10, 10, true, false},
    {"highlighted", CardVisible, CardVisible | CardHighlighted, 10, 10, 10, 10, true, false},
    {"pickable only", CardVisible, CardVisible | CardPickable, 10, 10, 10, 10, false, false},
    {"became invisible", CardVisible, 0, 10, 10, 10, 10, true, false},
    {"became invisible elsewhere", CardVisible, 0, 10, 10, 50, 60, true, false},
    {"became visible in place", 0, CardVisible, 10, 10, 10, 10, false, false},
    {"became visible elsewhere", 0, CardVisible, 10, 10, 50, 60, false, true},
    {"redraw new", CardVisible, CardVisible | CardRedrawNew, 10, 10, 10, 10, false, true},
    {"redraw new while invisible", 0, CardRedrawNew, 10, 10, 50, 60, false, false},
    {"redraw old", CardVisible, CardVisible | CardRedrawOld, 10, 10, 50, 60, true, true},
    {"redraw old in place", CardVisible, CardVisible | CardRedrawOld, 10, 10, 10, 10, true, false},
    {"redraw old never drawn", 0, CardVisible | CardRedrawOld, 10, 10, 10, 10, false, false},
};

TEST_F(PaintTest, DirtyRegionHoldsTheOldAndNewPlacesThatChanged)
{
    for (const DirtyCase& c : kDirtyCases) {
        Card& card = deck_[0];
        card.drawnFlags = c.drawnFlags;
        card.flags = c.flags;
        card.drawnX = c.drawnX;
        card.drawnY = c.drawnY;
        card.x = c.x;
        card.y = c.y;
        // CollectDirtyRegion adds to a region that already exists, so each case starts with an
        // empty one of its own.
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        CollectDirtyRegion(region);

        // The region is the union of the expected places: each lies in it and
        // its box is their bounding box.
        RECT places[2];
        int count = 0;
        if (c.oldPlace) places[count++] = {c.drawnX, c.drawnY, c.drawnX + kCardWidth, c.drawnY + kCardHeight};
        if (c.newPlace) places[count++] = {c.x, c.y, c.x + kCardWidth, c.y + kCardHeight};
        RECT box;
        int kind = GetRgnBox(region, &box);
        if (count == 0) {
            EXPECT_EQ(kind, NULLREGION) << c.name;
        } else {
            // Grows to the bounding box of the expected places. For "moved" that is (10, 10) to
            // (50 + kCardWidth, 60 + kCardHeight).
            RECT expected = places[0];
            for (int i = 0; i < count; ++i) {
                EXPECT_TRUE(PtInRegion(region, places[i].left, places[i].top)) << c.name;
                // Right and bottom are exclusive in a region, so the last pixel of a card is one
                // less in each direction.
                EXPECT_TRUE(PtInRegion(region, places[i].right - 1, places[i].bottom - 1)) << c.name;
                expected.left = std::min(expected.left, places[i].left);
                expected.top = std::min(expected.top, places[i].top);
                expected.right = std::max(expected.right, places[i].right);
                expected.bottom = std::max(expected.bottom, places[i].bottom);
            }
            EXPECT_EQ(box.left, expected.left) << c.name;
            EXPECT_EQ(box.top, expected.top) << c.name;
            EXPECT_EQ(box.right, expected.right) << c.name;
            EXPECT_EQ(box.bottom, expected.bottom) << c.name;
        }
        DeleteObject(region);
    }
}

TEST_F(PaintTest, DirtyRegionHoldsDirtyLabelsOnly)
{
    table.labelCount = 2;
    labels_[0].rect = {5, 5, 25, 25};
    labels_[0].flags = LabelDirty;
    labels_[1].rect = {60, 60, 80, 80};
    // Has a flag set, but not LabelDirty, so its rectangle must not widen the box checked below.
    labels_[1].flags = LabelSchemeColours;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    CollectDirtyRegion(region);
    RECT box;
    EXPECT_EQ(GetRgnBox(region, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.top, 5);
    EXPECT_EQ(box.right, 25);
    EXPECT_EQ(box.bottom, 25);
    DeleteObject(region);
}

TEST_F(PaintTest, DirtyRegionWithoutADeckHasNoCards)
{
    // The state of a table without a deck: a null card array together with a count of zero.
    table.cards = NULL;
    table.cardCount = 0;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    CollectDirtyRegion(region);
    RECT box;
    EXPECT_EQ(GetRgnBox(region, &box), NULLREGION);
    DeleteObject(region);
}

TEST_F(PaintTest, RepaintOfADirtyRegionErasesACardThatBecameInvisible)
{
    Card* card = LoneCard(this, deck_, 3, CardVisible);
    Paint(NULL);
    ASSERT_EQ(At(25, 38), FaceColour(3));
    // Makes the painted card count as drawn. The region is found by comparing with that state, so
    // this must come after the paint and before the flags change.
    CommitFrame();
    card->flags = 0;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    CollectDirtyRegion(region);
    // Repainting the old place alone is enough: the card is now skipped, and the table colour
    // covers its former picture.
    Paint(region);
    DeleteObject(region);
    EXPECT_EQ(At(25, 38), kGreen);
}

}  // namespace
}  // namespace rendertest
