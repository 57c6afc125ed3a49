// The animation tick: paint the frame, commit it as drawn, step every glide.
#include "render/animate.h"

#include "engine/cards.h"
#include "render/paint.h"

void RedrawMoving(HDC dc)
{
    // The tick of a table at rest, most ticks of a game, reads the cards once
    // and leaves them be.
    if (TableAtRest()) {
        table.stateFlags &= ~MotionsRunning;
        return;
    }
    // Without a region nothing is collected and the frame repaints everything.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (region) CollectDirtyRegion(region);
    // Only what the frame does not show yet is painted: nothing when only
    // a glide's step or a flag that does not show changed.
    RECT box;
    if (!region || GetRgnBox(region, &box) != NULLREGION) {
        PaintTable(dc, region);
        SelectClipRgn(dc, NULL);
        SelectClipRgn(table.drawDC, NULL);
    }
    if (region) DeleteObject(region);
    AdvanceMotions();
}
