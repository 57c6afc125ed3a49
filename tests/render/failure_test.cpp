// Drawing objects that cannot be made. The software GDI refuses one creation
// on request (as Win32 does when it runs out of resources); each refusal drops
// only its own element from the frame, everything else is still drawn, the
// drawing DC gets its own objects back and no handle is left behind.
#include "table_fixture.h"

#include "testing/testing.h"
#include "render/animate.h"

#include <string.h>

#include <algorithm>
#include <vector>

namespace rendertest {
namespace {

using kwt::testing::FailGdiObjectAfter;
using kwt::testing::GdiObjectsInUse;

constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kOutline = RGB(0, 255, 0);
constexpr COLORREF kInk = RGB(40, 30, 20);

// The pile under test is (20, 20)-(60, 50); a second pile with a thin frame
// at (100, 10)-(150, 40) and a free card at (120, 90) are drawn after it.
constexpr int L = 20, T = 20, R = 60, B = 50;
constexpr int kCardX = 120, kCardY = 90, kCardId = 5;

class FailureTest : public TableFixture {
protected:
    void TearDown() override
    {
        FailGdiObjectAfter(-1);
        TableFixture::TearDown();
    }

    // The table picture: 6 x 4 at (100, 80), white (its key colour) but for
    // columns 2 and 3 and the bottom row in ink.
    void MakePicture()
    {
        table.tablePicture = CreateCompatibleBitmap(screen_, 6, 4);
        HDC dc = CreateCompatibleDC(screen_);
        HGDIOBJ previous = SelectObject(dc, table.tablePicture);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) SetPixel(dc, x, y, (x >= 2 && x < 4) || y == 3 ? kInk : kWhite);
        SelectObject(dc, previous);
        DeleteDC(dc);
        table.pictureX = 100;
        table.pictureY = 80;
    }

    void MakeScene(DWORD pileFlags, bool picture)
    {
        if (picture) MakePicture();
        MakePile(0, L, T, R, B, pileFlags);
        MakePile(1, 100, 10, 150, 40, PileFrame);
        Card& card = deck_[0];
        card.id = kCardId;
        card.flags = CardVisible;
        card.x = kCardX;
        card.y = kCardY;
    }

    // Paints the whole table with the creation after `successes` refused
    // (none when negative), and checks what every failure must leave: the
    // objects of drawDC as they were and no new handle.
    void PaintRefusing(int successes, const char* name)
    {
        HGDIOBJ pen = GetCurrentObject(table.drawDC, OBJ_PEN);
        HGDIOBJ brush = GetCurrentObject(table.drawDC, OBJ_BRUSH);
        HGDIOBJ font = GetCurrentObject(table.drawDC, OBJ_FONT);
        HGDIOBJ bitmap = GetCurrentObject(table.drawDC, OBJ_BITMAP);
        HGDIOBJ sourceBitmap = GetCurrentObject(table.sourceDC, OBJ_BITMAP);
        int live = GdiObjectsInUse();
        FailGdiObjectAfter(successes);
        Paint(NULL);
        if (successes >= 0) {
            HBRUSH after = CreateSolidBrush(RGB(0, 0, 0));
            EXPECT_NE(after, nullptr) << name << ": the refused creation was not one of the paint's";
            DeleteObject(after);
        }
        FailGdiObjectAfter(-1);
        EXPECT_EQ(GdiObjectsInUse(), live) << name << ": handles left behind";
        EXPECT_EQ(GetCurrentObject(table.drawDC, OBJ_PEN), pen) << name;
        EXPECT_EQ(GetCurrentObject(table.drawDC, OBJ_BRUSH), brush) << name;
        EXPECT_EQ(GetCurrentObject(table.drawDC, OBJ_FONT), font) << name;
        EXPECT_EQ(GetCurrentObject(table.drawDC, OBJ_BITMAP), bitmap) << name;
        EXPECT_EQ(GetCurrentObject(table.sourceDC, OBJ_BITMAP), sourceBitmap) << name;
    }

    std::vector<COLORREF> Pixels()
    {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kTableHeight; ++y)
            for (int x = 0; x < kTableWidth; ++x) pixels.push_back(At(x, y));
        return pixels;
    }
};

// What a probed pixel shows.
enum Shows { Table, White, Outline, Shadow, Face, Ink };

struct Probe {
    int x, y;
    Shows shows;
};

struct FailureCase {
    const char* name;
    DWORD pileFlags;
    bool picture;
    int successes;  // creations before the refused one, in drawing order
    std::vector<Probe> probes;
};

// The rest of the frame, drawn in every case: the second pile's frame and the
// free card.
const std::vector<Probe> kRest = {
    {100, 10, Outline}, {149, 39, Outline}, {101, 11, Table}, {kCardX + 6, kCardY + 8, Face}, {5, 5, Table},
};

// Creations in drawing order: the background brush; the picture's DC and
// mask; then each pile's objects (a frame: its brush; a thick frame: its pen,
// then the brush of its shadow edge; a bevel: its two pens).
const FailureCase kFailureCases[] = {
    {"nothing refused, thick frame", PileThickFrame, true, -1,
     {{L, T, Shadow}, {L + 1, T + 1, Outline}, {L + 7, T + 15, Outline}, {L + 8, T + 15, Table},
      {102, 80, Ink}, {100, 80, Table}}},
    {"background brush", PileFrame, false, 0,
     {{5, 5, White}, {159, 119, White}, {L, T, Outline}, {R - 1, B - 1, Outline}, {L + 1, T + 1, White},
      {100, 10, Outline}, {101, 11, White}, {kCardX + 6, kCardY + 8, Face}, {kCardX, kCardY, White}}},
    {"thin frame brush", PileFrame, false, 1,
     {{L, T, Table}, {R - 1, B - 1, Table}, {L + 30, T, Table}, {L, T + 15, Table}}},
    {"thick frame pen", PileThickFrame, false, 1,
     {{L, T, Shadow}, {R - 1, B - 1, Shadow}, {L + 1, T + 1, Table}, {L + 7, T + 15, Table},
      {R - 8, T + 15, Table}}},
    {"thick frame shadow brush", PileThickFrame, false, 2,
     {{L + 20, T, Outline}, {L, T + 15, Outline}, {L + 20, B - 1, Outline}, {R - 1, T + 15, Outline},
      {L + 7, T + 15, Outline}, {L + 8, T + 15, Table}}},
    // Sunken: the first pen (outline colour) draws the bottom and right edges,
    // the second (shadow colour) the top and left ones and their corners.
    {"sunken bevel first pen", PileSunken, false, 1,
     {{L + 10, B - 1, Table}, {R - 1, T + 10, Table}, {R - 1, B - 1, Table}, {L + 10, T, Shadow},
      {L, T + 10, Shadow}, {R - 1, T, Shadow}, {L, B - 1, Shadow}}},
    {"sunken bevel second pen", PileSunken, false, 2,
     {{L + 10, T, Table}, {L, T + 10, Table}, {L, T, Table}, {L + 10, B - 1, Outline}, {R - 1, T + 10, Outline},
      {R - 1, T, Outline}, {L, B - 1, Outline}}},
    {"raised bevel first pen", PileRaised, false, 1,
     {{L + 10, B - 1, Table}, {R - 1, T + 10, Table}, {L + 10, T, Outline}, {L, T + 10, Outline}}},
    {"picture DC", PileFrame, true, 1,
     {{102, 80, Table}, {100, 83, Table}, {105, 80, Table}, {L, T, Outline}}},
    {"picture mask", PileFrame, true, 2,
     {{102, 80, Table}, {100, 83, Table}, {105, 80, Table}, {L, T, Outline}}},
};

TEST_F(FailureTest, ObjectThatCannotBeMadeDropsOnlyItsElement)
{
    for (const FailureCase& c : kFailureCases) {
        if (table.tablePicture) DeleteObject(table.tablePicture);
        table.tablePicture = NULL;
        MakeScene(c.pileFlags, c.picture);
        FillWindow(kMarker);
        PaintRefusing(c.successes, c.name);
        COLORREF colours[] = {kGreen, kWhite, kOutline, kBlack, FaceColour(kCardId), kInk};
        for (const std::vector<Probe>* probes : {&c.probes, &kRest}) {
            for (const Probe& p : *probes) {
                COLORREF expected = colours[p.shows];
                if (c.successes == 0 && p.shows == Table) expected = kWhite;  // the table itself is white
                EXPECT_EQ(At(p.x, p.y), expected) << c.name << " at " << p.x << "," << p.y;
            }
        }
    }
}

// A label whose font cannot be made is drawn in the DC's current font, just
// as a label with no face name is.
TEST_F(FailureTest, LabelWhoseFontCannotBeMadeIsDrawnInTheDCsFont)
{
    Label& label = labels_[0];
    label.rect = {20, 30, 140, 90};
    label.textColour = RGB(255, 255, 0);
    label.format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    strcpy(label.font.lfFaceName, "Arial");
    label.font.lfHeight = -40;
    label.font.lfWeight = 900;
    SetLabelText(&label, "Wg");
    table.labelCount = 1;
    MakePile(0, 100, 10, 150, 40, PileFrame);  // drawn before the label

    Paint(NULL);
    std::vector<COLORREF> inArial = Pixels();

    PaintRefusing(2, "label font");  // the background brush, the frame's brush, then the font
    std::vector<COLORREF> refused = Pixels();
    EXPECT_EQ(At(100, 10), kOutline);

    LOGFONTA arial = label.font;
    label.font = LOGFONTA{};
    Paint(NULL);
    std::vector<COLORREF> inDCFont = Pixels();
    label.font = arial;

    EXPECT_NE(refused, inArial) << "the label's own font was not used";
    EXPECT_EQ(refused, inDCFont);
    EXPECT_NE(std::count(refused.begin(), refused.end(), RGB(255, 255, 0)), 0) << "the text is drawn";
}

// ---------------------------------------------------------------------------
// Changed areas

TEST_F(FailureTest, DirtyRectangleThatCannotBeAddedIsDroppedAlone)
{
    // Two cards that moved (old place, then new place each) and a dirty label:
    // five rectangles apart from each other, added in this order.
    Card& first = deck_[0];
    first.flags = first.drawnFlags = CardVisible;
    first.drawnX = 10, first.drawnY = 10, first.x = 50, first.y = 60;
    Card& second = deck_[1];
    second.flags = second.drawnFlags = CardVisible;
    second.drawnX = 100, second.drawnY = 10, second.x = 100, second.y = 80;
    table.labelCount = 1;
    labels_[0].rect = {130, 40, 150, 60};
    labels_[0].flags = LabelDirty;
    const POINT inside[] = {{15, 15}, {55, 65}, {105, 15}, {105, 85}, {140, 50}};

    for (int refused = 0; refused < 5; ++refused) {
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        int live = GdiObjectsInUse();
        FailGdiObjectAfter(refused);
        CollectDirtyRegion(region);
        FailGdiObjectAfter(-1);
        EXPECT_EQ(GdiObjectsInUse(), live) << refused;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(PtInRegion(region, inside[i].x, inside[i].y) != 0, i != refused)
                << "rectangle " << i << " with " << refused << " refused";
        DeleteObject(region);
    }
}

TEST_F(FailureTest, TickWithoutARegionRepaintsTheWholeTableAndStillAdvances)
{
    Card& card = deck_[0];
    card.id = kCardId;
    card.flags = CardVisible;
    card.x = 20;
    card.y = 30;
    card.stepX = 5;
    card.targetX = 60;
    card.targetY = 30;
    CommitFrame();

    // With its region, the frame repaints only what changed: nothing here.
    RedrawMoving(window_);
    EXPECT_EQ(At(150, 110), kMarker);
    EXPECT_EQ(At(26, 38), kMarker);
    EXPECT_EQ(card.x, 25);

    int live = GdiObjectsInUse();
    FailGdiObjectAfter(0);
    RedrawMoving(window_);
    FailGdiObjectAfter(-1);
    EXPECT_EQ(GdiObjectsInUse(), live);
    EXPECT_EQ(At(150, 110), kGreen) << "the whole table is repainted";
    EXPECT_EQ(At(26, 38), FaceColour(kCardId)) << "the card where this frame shows it";
    EXPECT_EQ(At(21, 38), kGreen) << "and not where it was before";
    EXPECT_EQ(card.drawnX, 25) << "the frame is committed";
    EXPECT_EQ(card.x, 30) << "the glide goes on";
    RECT box;
    EXPECT_EQ(GetClipBox(window_, &box), SIMPLEREGION);
    EXPECT_EQ(box.right - box.left, kTableWidth) << "no clipping is left selected";
    EXPECT_EQ(box.bottom - box.top, kTableHeight);
}

}  // namespace
}  // namespace rendertest
