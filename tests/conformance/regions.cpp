// Regions: combining in every mode, the kinds CombineRgn answers, boxes,
// point and rectangle tests, offsets, and rectangles given backwards.
#include "probe.h"

using probe::Rect;
using probe::Say;
using probe::YesNo;

namespace {

// Prints what the region functions answer, with Kind naming the result codes and Map sampling
// points to show the shape that a bounding box hides. WinMain first combines one square with five
// others in five modes, on fresh regions each time. After that it reuses a few regions from line
// to line, so moving or removing a call there changes what later lines print.
const char* Kind(int kind)
{
    switch (kind) {
    case ERROR: return "ERROR";
    case NULLREGION: return "NULLREGION";
    case SIMPLEREGION: return "SIMPLEREGION";
    case COMPLEXREGION: return "COMPLEXREGION";
    }
    return "?";
}

// Which of a 6 x 6 grid of points (step 10, from 5) the region holds.
void Map(const char* key, HRGN region)
{
    // Six rows of six marks and a slash take 42 characters; the last slash gives way to the
    // terminator.
    char text[64] = "";
    int at = 0;
    // The samples at 5, 15 up to 55 lie between the multiples of 10 that the combined shapes use
    // as edges, so none falls on a border.
    for (int y = 5; y < 60; y += 10) {
        for (int x = 5; x < 60; x += 10) text[at++] = PtInRegion(region, x, y) ? '#' : '.';
        text[at++] = '/';
    }
    text[at - 1] = 0;
    Say(key, "%s", text);
}

}   // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const struct {
        const char* name;
        int mode;
    } modes[] = {{"RGN_AND", RGN_AND}, {"RGN_OR", RGN_OR}, {"RGN_XOR", RGN_XOR}, {"RGN_DIFF", RGN_DIFF},
                 {"RGN_COPY", RGN_COPY}};
    // Each is set against the square (0,0)-(30,30). "beside" shares its edge at x = 30, so RGN_OR
    // can join the two into one rectangle.
    const struct {
        const char* name;
        RECT second;
    } seconds[] = {{"overlapping", {20, 20, 50, 50}}, {"apart", {40, 40, 60, 60}}, {"inside", {10, 10, 20, 20}},
                   {"same", {0, 0, 30, 30}}, {"beside", {30, 0, 50, 30}}};
    for (const auto& second : seconds)
        for (const auto& mode : modes) {
            HRGN a = CreateRectRgn(0, 0, 30, 30);
            HRGN b = CreateRectRgnIndirect(&second.second);
            // CombineRgn needs an existing region as its destination; what it held is replaced.
            HRGN result = CreateRectRgn(0, 0, 0, 0);
            // For "overlapping" with RGN_AND the result is (20,20)-(30,30), and the map holds one
            // mark, for the point (25,25).
            const int kind = CombineRgn(result, a, b, mode.mode);
            RECT box = {};
            const int boxKind = GetRgnBox(result, &box);
            char key[64];
            snprintf(key, sizeof key, "%s %s", second.name, mode.name);
            Say(key, "%s box=%s %s", Kind(kind), Rect(box), Kind(boxKind));
            snprintf(key, sizeof key, "%s %s map", second.name, mode.name);
            Map(key, result);
            DeleteObject(a);
            DeleteObject(b);
            DeleteObject(result);
        }

    HRGN region = CreateRectRgn(10, 10, 40, 30);
    RECT box = {};
    // The right and bottom edges are outside the region: (39,29) is its last point, while x = 40
    // or y = 30 misses.
    Say("PtInRegion edges", "%s %s %s %s", YesNo(PtInRegion(region, 10, 10)), YesNo(PtInRegion(region, 39, 29)),
        YesNo(PtInRegion(region, 40, 29)), YesNo(PtInRegion(region, 39, 30)));
    // The first only shares the edge x = 40, the second overlaps a corner, and the third is clear
    // of the region.
    RECT touching = {40, 10, 50, 20}, crossing = {35, 25, 50, 40}, distant = {100, 100, 110, 110};
    Say("RectInRegion", "%s %s %s", YesNo(RectInRegion(region, &touching)), YesNo(RectInRegion(region, &crossing)),
        YesNo(RectInRegion(region, &distant)));
    // Moves the box to (-5,15)-(25,35), so negative coordinates are covered too.
    Say("OffsetRgn", "%s", Kind(OffsetRgn(region, -15, 5)));
    GetRgnBox(region, &box);
    Say("OffsetRgn box", "%s", Rect(box));
    Say("SetRectRgn", "%s", YesNo(SetRectRgn(region, 5, 5, 8, 9)));
    GetRgnBox(region, &box);
    Say("SetRectRgn box", "%s", Rect(box));
    // The same corners as before in swapped order; region keeps this result for the comparisons
    // and combinations below.
    SetRectRgn(region, 8, 9, 5, 5);
    Say("SetRectRgn backwards", "%s %s", Kind(GetRgnBox(region, &box)), Rect(box));
    HRGN backwards = CreateRectRgn(30, 40, 10, 20);
    Say("CreateRectRgn backwards", "%s %s", Kind(GetRgnBox(backwards, &box)), Rect(box));
    HRGN empty = CreateRectRgn(10, 10, 10, 20);
    Say("CreateRectRgn empty", "%s %s", Kind(GetRgnBox(empty, &box)), Rect(box));
    // Also without width but in another place, to see whether empty regions are equal wherever
    // they were made.
    HRGN other = CreateRectRgn(20, 10, 20, 50);
    Say("EqualRgn two empty", "%s", YesNo(EqualRgn(empty, other)));
    HRGN same = CreateRectRgn(10, 20, 30, 40);
    Say("EqualRgn same", "%s", YesNo(EqualRgn(backwards, same)));
    Say("EqualRgn different", "%s", YesNo(EqualRgn(backwards, region)));
    // The destination is also the first source. The two rectangles do not touch, so the union
    // needs more than one.
    Say("CombineRgn into a source", "%s", Kind(CombineRgn(same, same, region, RGN_OR)));
    Say("CombineRgn bad mode", "%s", Kind(CombineRgn(same, same, region, 9)));
    Say("CombineRgn RGN_COPY ignores the second", "%s", Kind(CombineRgn(other, region, NULL, RGN_COPY)));
    Say("GetObjectType region", "%lu", GetObjectType(region));
    DeleteObject(region);
    DeleteObject(backwards);
    DeleteObject(empty);
    DeleteObject(other);
    DeleteObject(same);
    Say("end", "regions");
    return 0;
}
