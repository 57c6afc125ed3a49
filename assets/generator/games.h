// The three programs whose pictures the generator draws: their titles and
// the stems of their picture files.
#pragma once

#include <QString>

enum Game { Brambles, OldHarbor, LanternNight };

constexpr Game kGames[] = {Brambles, OldHarbor, LanternNight};

inline QString GameTitle(Game game)
{
    switch (game) {
    case Brambles:  return "Brambles";
    case OldHarbor: return "Old Harbor";
    default:        return "Lantern Night";
    }
}

// "brambles" gives splash_brambles.bmp and icon_brambles.ico.
inline QString GameStem(Game game)
{
    switch (game) {
    case Brambles:  return "brambles";
    case OldHarbor: return "oldharbor";
    default:        return "lantern";
    }
}
