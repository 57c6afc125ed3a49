// The 52 card faces: white cards with the rank and suit in two opposite
// corners, the usual pip layouts for two to ten, a large ace and our own
// court cards. Card id 0..51: suit id / 13 (diamonds, hearts, clubs, spades),
// face id % 13 from two (0) up to ace (12).
#pragma once

#include <QImage>
#include <QPainter>
#include <QString>

enum Face { Two, Three, Four, Five, Six, Seven, Eight, Nine, Ten, Jack, Queen, King, Ace };

// The face of card id, cut to the card's outline.
QImage DrawCardFace(int id);

// The rank as the corner index prints it: "2" ... "10", "J", "Q", "K", "A".
QString RankText(int face);

// The court picture inside its frame (faces Jack, Queen, King).
void DrawCourt(QPainter& painter, int suit, int face);
