// Suits as vector shapes, so that pips and indices stay crisp at every size,
// and the inks of the deck. Suit order is the card id's: id / 13 gives
// diamonds, hearts, clubs, spades.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

enum Suit { Diamonds, Hearts, Clubs, Spades };

// Inks. None of them is pure black: on a face, black is reserved for the
// pixels off the card.
const QColor kRedInk(200, 22, 38);
const QColor kBlackInk(26, 26, 34);

inline bool IsRed(int suit) { return suit == Diamonds || suit == Hearts; }
inline QColor SuitInk(int suit) { return IsRed(suit) ? kRedInk : kBlackInk; }

// The suit's outline in a unit box centred on the origin (-0.5 to 0.5 both ways).
QPainterPath SuitShape(int suit);

// Fills the suit's shape fitted to the box; upside down turns it about the
// box's centre, as the pips in the lower half of a card are.
void DrawSuit(QPainter& painter, int suit, const QRectF& box, const QColor& ink, bool upsideDown = false);
