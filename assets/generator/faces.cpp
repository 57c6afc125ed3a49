/*
 * Turns a card id into a finished face picture. The id is split into suit and rank, the rank picks
 * an ace, a court or a pip layout for the middle, and one small index image is stamped into two
 * opposite corners. The outline is cut last, once the painter has closed. Positions are in design
 * pixels throughout, so the picture scale has to be set before drawing and only changes how fine
 * the result is.
 */
#include "faces.h"

#include "cardshape.h"
#include "suits.h"

#include <QFont>
#include <QFontMetricsF>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Pip centres in the two coordinates the usual layouts need: three columns and
// the rows between the top and bottom pips, which are mirrored about the middle.
constexpr double kLeft = 22, kCentre = 36, kRight = 50;
// The two rows add up to the card height of 100, which centres the layouts on y = 50.
constexpr double kTop = 21, kBottom = 79;
constexpr double kPipWidth = 13, kPipHeight = 14;

// Turns a fraction into a y position: 0.25 gives 21 + 58 * 0.25 = 35.5 and 0.75 gives 64.5,
// equally far from the middle.
double Row(double fraction)
{
    return kTop + (kBottom - kTop) * fraction;
}

struct Pip { double x, fraction; };

// The layouts of two to ten, as fractions of the way from the top row to the bottom.
const std::vector<Pip>& PipLayout(int face)
{
    // Built once, on the first call. The entries are indexed by Face, so the first is for Two (0)
    // and the last for Ten (8); a higher face would read past the end.
    static const std::vector<Pip> layouts[] = {
        {{kCentre, 0}, {kCentre, 1}},
        {{kCentre, 0}, {kCentre, 0.5}, {kCentre, 1}},
        {{kLeft, 0}, {kRight, 0}, {kLeft, 1}, {kRight, 1}},
        {{kLeft, 0}, {kRight, 0}, {kCentre, 0.5}, {kLeft, 1}, {kRight, 1}},
        {{kLeft, 0}, {kRight, 0}, {kLeft, 0.5}, {kRight, 0.5}, {kLeft, 1}, {kRight, 1}},
        {{kLeft, 0}, {kRight, 0}, {kCentre, 0.25}, {kLeft, 0.5}, {kRight, 0.5}, {kLeft, 1}, {kRight, 1}},
        {{kLeft, 0}, {kRight, 0}, {kCentre, 0.25}, {kLeft, 0.5}, {kRight, 0.5}, {kCentre, 0.75},
         {kLeft, 1}, {kRight, 1}},
        {{kLeft, 0}, {kRight, 0}, {kLeft, 1.0 / 3}, {kRight, 1.0 / 3}, {kCentre, 0.5},
         {kLeft, 2.0 / 3}, {kRight, 2.0 / 3}, {kLeft, 1}, {kRight, 1}},
        {{kLeft, 0}, {kRight, 0}, {kCentre, 1.0 / 6}, {kLeft, 1.0 / 3}, {kRight, 1.0 / 3},
         {kLeft, 2.0 / 3}, {kRight, 2.0 / 3}, {kCentre, 5.0 / 6}, {kLeft, 1}, {kRight, 1}},
    };
    return layouts[face];
}

void DrawPips(QPainter& painter, int suit, int face)
{
    for (const Pip& pip : PipLayout(face)) {
        const double y = Row(pip.fraction);
        const QRectF box(pip.x - kPipWidth / 2, y - kPipHeight / 2, kPipWidth, kPipHeight);
        // The last argument is true only below the middle; a pip at exactly 0.5 is passed false,
        // like those above it.
        DrawSuit(painter, suit, box, SuitInk(suit), pip.fraction > 0.5);
    }
}

void DrawAce(QPainter& painter, int suit)
{
    const QColor ink = SuitInk(suit);
    if (suit != Spades) {
        DrawSuit(painter, suit, QRectF(36 - 16, 50 - 17, 32, 34), ink);
        return;
    }
    // The ace of spades carries the deck's flourish: a large spade inside a
    // ring of small diamonds, with a white line tracing its inner edge.
    painter.save();
    painter.setPen(QPen(ink, 0.9));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(36, 50), 25, 25);
    for (int i = 0; i < 16; ++i) {
        // Steps of 22.5 degrees, starting at the top and going clockwise: i = 0 gives (36, 21.5)
        // and i = 4 gives (64.5, 50).
        const double angle = i * kPi / 8;
        const QPointF at(36 + 28.5 * std::sin(angle), 50 - 28.5 * std::cos(angle));
        DrawSuit(painter, Diamonds, QRectF(at.x() - 2, at.y() - 2.5, 4, 5), ink);
    }
    painter.restore();
    const QRectF big(36 - 19, 50 - 20, 38, 40);
    DrawSuit(painter, Spades, big, ink);
    painter.save();
    painter.translate(big.center());
    painter.scale(big.width() * 0.78, big.height() * 0.78);
    painter.translate(0, -0.04);
    // The pen is scaled along with the shape, so its width is given in shape units: 1/28 of 29.64
    // across and of 31.2 down is a little over one pixel.
    painter.setPen(QPen(Qt::white, 1.0 / 28));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(SuitShape(Spades));
    painter.restore();
}

// The corner index, drawn once and turned for the opposite corner pixel for
// pixel, so both corners read exactly alike.
constexpr int kIndexWidth = 14, kIndexHeight = 27;

QImage DrawIndex(int suit, int face)
{
    QImage index = ScaledImage(kIndexWidth, kIndexHeight, QImage::Format_ARGB32_Premultiplied);
    index.fill(Qt::transparent);
    QPainter painter(&index);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QString rank = RankText(face);
    // "10" is the only rank with two characters; the narrow font and tighter spacing help it fit
    // the 14 pixel index.
    QFont font(face == Ten ? "Liberation Sans Narrow" : "Liberation Sans");
    font.setBold(true);
    font.setPixelSize(13);
    if (face == Ten) font.setLetterSpacing(QFont::AbsoluteSpacing, -0.6);
    const QFontMetricsF metrics(font);
    const double centre = 7.5;
    // Adding the height of a capital puts the top of the rank at y = 3, and the suit below is
    // placed from the same baseline.
    const double baseline = 3 + metrics.capHeight();
    painter.setFont(font);
    painter.setPen(SuitInk(suit));
    painter.drawText(QPointF(centre - metrics.horizontalAdvance(rank) / 2, baseline), rank);
    DrawSuit(painter, suit, QRectF(centre - 4, baseline + 2.5, 8, 8.5), SuitInk(suit));
    return index;
}

} // namespace

QString RankText(int face)
{
    // In the order of Face, from Two to Ace. The index is not checked, so face has to be 0 to 12.
    static const char* const ranks[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
    return QString::fromLatin1(ranks[face]);
}

QImage DrawCardFace(int id)
{
    // For example, id 50 gives suit 3 and face 11, the king of spades.
    const int suit = id / 13, face = id % 13;
    QImage card = BlankCard();
    {
        QPainter painter(&card);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Ace is tested first because it is the highest face and would also pass the test for Jack
        // and above.
        if (face == Ace) DrawAce(painter, suit);
        else if (face >= Jack) DrawCourt(painter, suit, face);
        else DrawPips(painter, suit, face);
        const QImage index = DrawIndex(suit, face);
        painter.drawImage(0, 0, index);
        // Mirroring both ways is a half turn that moves whole pixels without resampling. The ratio
        // is then set to the index's own, so that the turned copy also covers 14 x 27 design
        // pixels, from (58, 73) to the corner.
        QImage turned = index.mirrored(true, true);
        turned.setDevicePixelRatio(index.devicePixelRatio());
        painter.drawImage(kCardWidth - kIndexWidth, kCardHeight - kIndexHeight, turned);
    }
    FinishCard(card);
    return card;
}
