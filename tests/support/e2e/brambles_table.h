// Where Brambles lays its piles out, in table points, for the width of the
// screen as the program sees it: what the tests that play it on the screen
// press and look at.
#pragma once

#include "e2e/table.h"

namespace kwt::e2e {

struct BramblesPlaces {
    int gap = 0;   // between two piles of the top row
    int stockX = 0, wasteX = 0;
    int foundationX = 0;   // foundation 1, above tableau pile 1
    int step = 0;          // from one foundation (or tableau pile) to the next
    static constexpr int ReserveY = 146, TableauY = 146;

    static BramblesPlaces ForWidth(int width)
    {
        BramblesPlaces places;
        places.gap = (width - 6 * CardWidth - 60) / 7;
        places.stockX = places.gap + 2;
        places.wasteX = places.gap + 76 + places.gap + 2;
        places.foundationX = places.wasteX - 2 + 112 + places.gap + 2;
        places.step = 76 + places.gap;
        return places;
    }
};

}   // namespace kwt::e2e
