// The animation tick: paint the frame, commit it as drawn, step every glide.
#include "render/animate.h"

#include "engine/cards.h"
#include "render/paint.h"

void RedrawMoving(HDC dc)
{
    // Without a region nothing is collected and the frame repaints everything.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (region) CollectDirtyRegion(region);
    // A table at rest changes nothing: its frame paints nothing either.
    RECT box;
    if (!region || GetRgnBox(region, &box) != NULLREGION) {
        PaintTable(dc, region);
        SelectClipRgn(dc, NULL);
        SelectClipRgn(table.drawDC, NULL);
    }
    if (region) DeleteObject(region);
    AdvanceMotions();
}
