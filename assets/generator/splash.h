// The splash picture of each program, 359 x 216: a fan of our cards, the
// game's title, the studio's kestrel and name, over a scene of the game's own.
#pragma once

#include "games.h"

#include <QImage>
#include <vector>

constexpr int kSplashWidth = 359;
constexpr int kSplashHeight = 216;

// cards: the 52 faces by id and the back, as drawn for the resources.
QImage DrawSplash(Game game, const std::vector<QImage>& cards);
