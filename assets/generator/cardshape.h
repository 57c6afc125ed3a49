// The card's outline: a 72 x 100 rectangle with rounded corners. The mask,
// the faces and the back are all cut from this one shape, pixel by pixel, so
// the painter's composition (AND with the mask, then OR with the face) leaves
// the table showing in exactly the corner pixels the mask marks.
#pragma once

#include <QColor>
#include <QImage>
#include <vector>

constexpr int kCardWidth = 72;
constexpr int kCardHeight = 100;
constexpr double kCornerRadius = 6.0;

// The pictures are drawn for one scale at a time: `factor` device pixels for
// each pixel of the design (1, 2 or 3). Every picture keeps its design size
// in its coordinates and carries the factor as its device pixel ratio, so
// painters draw the same design finer; pixel loops run over device pixels.
int PictureScale();
void SetPictureScale(int factor);
// A new picture of the design size at the picture scale, not yet filled.
QImage ScaledImage(int width, int height, QImage::Format format);

// The ink of the thin edge round every card.
const QColor kCardEdge(72, 72, 84);

// Signed distance, in design pixels, from the centre of device pixel (x, y)
// to the card's outline: negative inside the card, positive outside.
double CardOutlineDistance(int x, int y);

// True when device pixel (x, y) belongs to the card (the mask is 0 there).
bool OnCard(int x, int y);

// A white 72 x 100 card at the picture scale, ready to be drawn on.
QImage BlankCard();

// Cuts a painted card to the outline: pixels off the card become black, and
// the edge is drawn over the outermost pixels, antialiased along the corners;
// then every colour is made one that keeps its hue under the selection's
// shading (shading.h).
void FinishCard(QImage& card);

// The mask as bits, row by row of device pixels: 1 (white) off the card, 0 on it.
std::vector<unsigned char> CardMaskBits();

// The card with the pixels off the card transparent, for drawing cards
// into other pictures (the splash pictures, the icons).
QImage CardWithAlpha(const QImage& card);
