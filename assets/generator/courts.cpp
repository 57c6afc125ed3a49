// Court cards: a framed panel with a half-length figure, mirrored about the
// middle as real courts are. The king wears a tall crown, a white beard and an
// ermine cape and holds a sword; the queen a low crown, long hair and a laced
// bodice, with a flower; the jack a feathered cap and a striped tunic, with a
// halberd. Red suits dress in red and amber, black suits in black and blue.
#include "faces.h"

#include "cardshape.h"
#include "suits.h"

#include <QPainterPath>

namespace {

const QColor kGold(230, 176, 36);
const QColor kPanel(255, 247, 226);
const QColor kSkin(250, 220, 184);
const QColor kSteel(206, 210, 220);
const QColor kLine(50, 36, 36);
const QColor kAmber(236, 156, 40);
const QColor kSteelBlue(84, 118, 180);
const QColor kDarkRobe(44, 48, 66);

// The panel, in card pixels; the figure is drawn in the panel's upper half,
// whose coordinates run from (0, 0) to (kPanelRect.width(), kHalfHeight).
const QRectF kPanelRect(14.5, 5.5, 43, 89);
// Half the panel's height of 89, and below it half the width of 43. Both have to follow kPanelRect
// if that changes, because the turned lower half and the figure's symmetry depend on them.
constexpr double kHalfHeight = 44.5;
constexpr double kAxis = 21.5;

// The colours that vary with the suit. Everything else on a figure, such as skin, steel, gold and
// outlines, is the same for all four suits.
struct Dress { QColor robe, trim, flower; };

Dress DressFor(int suit)
{
    // The values follow the field order robe, trim, flower. The flower is white with a red robe
    // and red with a dark one, so it differs from the robe in both cases.
    return IsRed(suit) ? Dress{kRedInk, kAmber, Qt::white} : Dress{kDarkRobe, kSteelBlue, kRedInk};
}

QPen Outline(double width = 0.7)
{
    return QPen(kLine, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Builds the robe's outline, symmetric about kAxis: neck at 25.5, shoulders sloping to 31, then
// nearly straight sides. It ends one unit below the fold so that the bottom line of the outline
// does not show as a hem there. DrawRobe uses the same path as fill, clip and final outline.
QPainterPath Shoulders()
{
    QPainterPath path;
    path.moveTo(kAxis - 4, 25.5);
    path.cubicTo(kAxis - 9, 26.5, kAxis - 14.5, 27.5, kAxis - 15.5, 31);
    path.lineTo(kAxis - 16.5, kHalfHeight + 1);
    path.lineTo(kAxis + 16.5, kHalfHeight + 1);
    path.lineTo(kAxis + 15.5, 31);
    path.cubicTo(kAxis + 14.5, 27.5, kAxis + 9, 26.5, kAxis + 4, 25.5);
    path.closeSubpath();
    return path;
}

// The sleeve along one side of the robe; side is -1 (left) or 1 (right).
QPainterPath Sleeve(double side)
{
    QPainterPath path;
    // Multiplying each offset by side mirrors the sleeve about kAxis. The outer edge runs 0.1
    // outside the robe's, at 15.6 against 15.5, and DrawRobe's clip trims the excess.
    path.moveTo(kAxis + side * 12.5, 27.2);
    path.cubicTo(kAxis + side * 14.5, 27.8, kAxis + side * 15.3, 29, kAxis + side * 15.6, 31);
    path.lineTo(kAxis + side * 16.6, kHalfHeight + 1);
    path.lineTo(kAxis + side * 11.5, kHalfHeight + 1);
    path.lineTo(kAxis + side * 11, 31);
    path.closeSubpath();
    return path;
}

// Fills the robe, paints sleeves, cuffs and the front of the costume inside it, then strokes the
// outline once more. It has to run before DrawHead, since the beard and the queen's hair hang down
// over the robe.
void DrawRobe(QPainter& painter, int face, const Dress& dress)
{
    const QPainterPath robe = Shoulders();
    painter.setPen(Outline());
    painter.setBrush(dress.robe);
    painter.drawPath(robe);

    painter.save();
    // With the robe as clip, the details below can be drawn as plain oversized shapes and still
    // end at its edge. The restore after them brings back the clip set by DrawHalf.
    painter.setClipPath(robe);
    painter.setPen(Outline(0.6));
    // Only the king's sleeves are of the trim; the others match the robe.
    painter.setBrush(face == King ? dress.trim : dress.robe);
    for (double side : {-1.0, 1.0}) painter.drawPath(Sleeve(side));
    painter.setPen(QPen(kGold, 1.2));
    // A gold cuff on each sleeve, from 11.4 to 16.4 off the axis. The round or square ends of the
    // line hardly matter, as the robe's edge cuts the outer one.
    for (double side : {-1.0, 1.0})
        painter.drawLine(QPointF(kAxis + side * 11.4, 39.5), QPointF(kAxis + side * 16.4, 39.5));
    painter.setPen(Outline(0.6));
    if (face == King) {
        // Ermine cape over the shoulders, a jewelled gold band down the front.
        QPainterPath cape;
        // The cape reaches 21 units to either side, wider than the robe's 16.5, so the clip gives
        // it the shoulders' shape.
        cape.moveTo(kAxis - 21, 34);
        cape.cubicTo(kAxis - 12, 30, kAxis + 12, 30, kAxis + 21, 34);
        cape.lineTo(kAxis + 21, 39);
        cape.cubicTo(kAxis + 12, 35, kAxis - 12, 35, kAxis - 21, 39);
        cape.closeSubpath();
        painter.setBrush(Qt::white);
        painter.drawPath(cape);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kLine);
        // Nine ermine spots, 4 units apart, follow the middle of the cape's curve. On the axis y
        // is 33.6, between the cape's edges at 31 and 36; 16 units out the square term adds 3 *
        // 0.58 = 1.74, giving about 35.3.
        for (double x = kAxis - 16; x <= kAxis + 16; x += 4)
            painter.drawEllipse(QPointF(x, 33.6 + 3 * ((x - kAxis) / 21) * ((x - kAxis) / 21)), 0.6, 0.9);
        painter.setPen(Outline(0.6));
        painter.setBrush(kGold);
        painter.drawRect(QRectF(kAxis - 2.5, 36.5, 5, 10));
        painter.setBrush(dress.trim);
        painter.drawEllipse(QPointF(kAxis, 40.5), 1.3, 1.3);
    } else if (face == Queen) {
        // A bodice of the trim colour laced with a pale V, pearls at the neck.
        painter.setBrush(dress.trim);
        painter.drawRect(QRectF(kAxis - 6, 27, 12, 20));
        painter.setPen(QPen(kPanel, 1.6));
        // The two pale lines meet on the axis at y = 40 and form the V. They start 9 units out,
        // beyond the bodice's half width of 6, so their upper ends lie on the robe.
        painter.drawLine(QPointF(kAxis - 9, 28), QPointF(kAxis, 40));
        painter.drawLine(QPointF(kAxis + 9, 28), QPointF(kAxis, 40));
        painter.setPen(Outline(0.4));
        painter.setBrush(Qt::white);
        // Seven pearls, 1.8 apart and 1.6 wide, so they nearly touch. The square term sets the
        // ends lower than the middle: at i = 3 the pearl is 5.4 out and 1.08 down.
        for (int i = -3; i <= 3; ++i)
            painter.drawEllipse(QPointF(kAxis + i * 1.8, 28.6 + 0.12 * i * i), 0.8, 0.8);
    } else {
        // A striped tunic under a gold collar.
        painter.setPen(Qt::NoPen);
        painter.setBrush(dress.trim);
        // Four stripes start at -9.75, -4.25, 1.25 and 6.75 from the axis; the next would be at
        // 12.25, past the limit. They begin at y = 25, above the robe, and the clip cuts them to
        // the neckline. The collar comes afterwards and covers their tops.
        for (double x = kAxis - 9.75; x < kAxis + 10; x += 5.5) painter.drawRect(QRectF(x, 25, 2.5, 22));
        painter.setPen(Outline(0.6));
        painter.setBrush(kGold);
        QPainterPath collar;
        collar.moveTo(kAxis - 10, 27.5);
        collar.cubicTo(kAxis - 6, 33, kAxis + 6, 33, kAxis + 10, 27.5);
        collar.lineTo(kAxis + 6, 26);
        collar.cubicTo(kAxis + 3, 29, kAxis - 3, 29, kAxis - 6, 26);
        collar.closeSubpath();
        painter.drawPath(collar);
    }
    painter.restore();
    painter.setPen(Outline());
    painter.setBrush(Qt::NoBrush);
    // The details above painted over the inner half of the outline's stroke, so the robe is
    // outlined again without a fill.
    painter.drawPath(robe);
}

// Paints from back to front: the queen's hair, the face, the jack's side hair, the features, then
// the king's beard or a mouth, and the headgear last. The headgear hides the top of the face and
// of the hair, so moving it earlier would let them show through.
void DrawHead(QPainter& painter, int face, const Dress& dress)
{
    const QPointF centre(kAxis, 19.5);
    const QColor hair = face == King ? QColor(238, 238, 242) : face == Queen ? QColor(168, 84, 40) : QColor(82, 52, 32);
    painter.setPen(Outline());
    if (face == Queen) {
        // Long hair falls behind the face to the shoulders.
        QPainterPath locks;
        locks.moveTo(kAxis - 6, 14);
        locks.cubicTo(kAxis - 10, 20, kAxis - 10, 27, kAxis - 8, 31);
        locks.lineTo(kAxis + 8, 31);
        locks.cubicTo(kAxis + 10, 27, kAxis + 10, 20, kAxis + 6, 14);
        locks.closeSubpath();
        painter.setBrush(hair);
        painter.drawPath(locks);
    }
    painter.setBrush(kSkin);
    // The face spans y from 13.1 to 25.9, so the chin just overlaps the neckline at 25.5 and no
    // gap opens between head and robe.
    painter.drawEllipse(centre, 5.3, 6.4);
    if (face == Jack) {
        painter.setBrush(hair);
        painter.drawEllipse(QPointF(kAxis - 5.2, 19), 1.8, 3.0);
        painter.drawEllipse(QPointF(kAxis + 5.2, 19), 1.8, 3.0);
    }
    // Eyes, brows and mouth.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLine);
    painter.drawEllipse(QPointF(kAxis - 2.1, 18.8), 0.75, 0.75);
    painter.drawEllipse(QPointF(kAxis + 2.1, 18.8), 0.75, 0.75);
    painter.setPen(QPen(kLine, 0.5));
    painter.drawLine(QPointF(kAxis - 3.2, 17.0), QPointF(kAxis - 1.1, 16.8));
    painter.drawLine(QPointF(kAxis + 1.1, 16.8), QPointF(kAxis + 3.2, 17.0));
    // The nose is a single slanted stroke, drawn with the thin pen of the brows.
    painter.drawLine(QPointF(kAxis, 19.3), QPointF(kAxis - 0.6, 21.6));
    if (face == King) {
        QPainterPath beard;
        beard.moveTo(kAxis - 5.3, 19.5);
        beard.cubicTo(kAxis - 5.5, 27, kAxis - 2, 31, kAxis, 31.5);
        beard.cubicTo(kAxis + 2, 31, kAxis + 5.5, 27, kAxis + 5.3, 19.5);
        // The beard's upper edge returns from cheek to cheek through y = 22.5 on the axis. That
        // covers the place where the others have their mouth at 23.6, so the king gets none.
        beard.cubicTo(kAxis + 4, 24, kAxis + 2, 22.5, kAxis, 22.5);
        beard.cubicTo(kAxis - 2, 22.5, kAxis - 4, 24, kAxis - 5.3, 19.5);
        beard.closeSubpath();
        painter.setPen(Outline(0.6));
        painter.setBrush(hair);
        painter.drawPath(beard);
    } else {
        painter.setPen(QPen(kRedInk, 0.9, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(kAxis - 1.2, 23.6), QPointF(kAxis + 1.2, 23.6));
    }
    painter.setPen(Outline(0.6));
    if (face == King) {
        QPainterPath crown;
        crown.moveTo(kAxis - 6.5, 13);
        crown.lineTo(kAxis - 7.5, 4.5);
        crown.lineTo(kAxis - 3.5, 9);
        crown.lineTo(kAxis, 2.5);
        crown.lineTo(kAxis + 3.5, 9);
        crown.lineTo(kAxis + 7.5, 4.5);
        crown.lineTo(kAxis + 6.5, 13);
        crown.closeSubpath();
        painter.setBrush(kGold);
        painter.drawPath(crown);
        // Balls on the three points of the crown. They still use the gold brush set for the crown
        // itself.
        painter.drawEllipse(QPointF(kAxis - 7.5, 4.3), 1.0, 1.0);
        painter.drawEllipse(QPointF(kAxis, 2.2), 1.1, 1.1);
        painter.drawEllipse(QPointF(kAxis + 7.5, 4.3), 1.0, 1.0);
        painter.setBrush(dress.trim);
        painter.drawEllipse(QPointF(kAxis, 11), 1.2, 1.2);
        painter.setBrush(dress.robe);
        painter.drawEllipse(QPointF(kAxis - 4, 11.2), 0.9, 0.9);
        painter.drawEllipse(QPointF(kAxis + 4, 11.2), 0.9, 0.9);
    } else if (face == Queen) {
        QPainterPath crown;
        crown.moveTo(kAxis - 5.5, 14);
        crown.lineTo(kAxis - 6, 9);
        // Four scallops, each 3 wide, run from 6 left of the axis to 6 right of it. The control
        // point at 11.5 pulls each curve down to 10.25 at its middle. The pearls below use the
        // same step of 3, which puts one on each of the five peaks; change both loops together.
        for (int i = 0; i < 4; ++i) {
            const double left = kAxis - 6 + i * 3, right = left + 3;
            crown.quadTo(left + 1.5, 11.5, right, 9);
        }
        crown.lineTo(kAxis + 5.5, 14);
        crown.closeSubpath();
        painter.setBrush(kGold);
        painter.drawPath(crown);
        painter.setBrush(Qt::white);
        for (int i = 0; i <= 4; ++i) painter.drawEllipse(QPointF(kAxis - 6 + i * 3, 8.4), 0.9, 0.9);
        painter.setBrush(dress.trim);
        painter.drawEllipse(QPointF(kAxis, 12.3), 1.0, 1.0);
    } else {
        // Feathered cap.
        QPainterPath feather;
        // The feather is drawn before the cap, so the cap and its gold band cover the quill's
        // root.
        feather.moveTo(kAxis + 3, 10);
        feather.cubicTo(kAxis + 8, 9, kAxis + 13, 6, kAxis + 15, 1.5);
        feather.cubicTo(kAxis + 12, 3, kAxis + 8, 6, kAxis + 2, 8);
        feather.closeSubpath();
        painter.setBrush(kGold);
        painter.drawPath(feather);
        QPainterPath cap;
        cap.moveTo(kAxis - 8.5, 14);
        cap.cubicTo(kAxis - 9, 7, kAxis + 9, 6, kAxis + 8.5, 13.5);
        cap.cubicTo(kAxis + 4, 12, kAxis - 4, 12, kAxis - 8.5, 14);
        cap.closeSubpath();
        painter.setBrush(dress.trim);
        painter.drawPath(cap);
        painter.setBrush(kGold);
        painter.drawRect(QRectF(kAxis - 7.5, 12, 15, 1.8));
    }
}

// Draws what the figure holds, after robe and head so that it lies in front of them. The hand is
// painted last in each case, over the handle, stem or shaft, which makes the object look gripped.
void DrawAttribute(QPainter& painter, int face, const Dress& dress)
{
    painter.setPen(Outline(0.6));
    if (face == King) {
        // Sword held upright on the right.
        const double x = 38.5;
        QPainterPath blade;
        blade.moveTo(x, 2);
        blade.lineTo(x + 1.4, 5);
        blade.lineTo(x + 1.4, 32);
        blade.lineTo(x - 1.4, 32);
        blade.lineTo(x - 1.4, 5);
        blade.closeSubpath();
        painter.setBrush(kSteel);
        painter.drawPath(blade);
        painter.setBrush(kGold);
        // The guard starts at 32, where the blade ends, and the grip follows from 33.8 to 37.8.
        // The hand, centred at 37.5, covers the grip's lower end.
        painter.drawRect(QRectF(x - 4, 32, 8, 1.8));
        painter.drawRect(QRectF(x - 0.9, 33.8, 1.8, 4));
        painter.setBrush(kSkin);
        painter.drawEllipse(QPointF(x, 37.5), 2.0, 1.8);
    } else if (face == Queen) {
        // A flower held on the left.
        painter.setPen(QPen(QColor(40, 120, 50), 0.9));
        painter.drawLine(QPointF(5.5, 36), QPointF(5, 17));
        painter.setPen(Outline(0.5));
        painter.setBrush(QColor(60, 150, 70));
        painter.drawEllipse(QPointF(7, 27), 2.2, 1.0);
        painter.setBrush(dress.flower);
        for (int i = 0; i < 5; ++i) {
            const double angle = i * 72.0;
            // Each petal is drawn 2.1 units above the flower's centre after a turn of 0, 72, 144,
            // 216 or 288 degrees. Saving and restoring inside the loop keeps the shifts and turns
            // from adding up. The gold centre afterwards hides where the petals meet.
            painter.save();
            painter.translate(5, 15.5);
            painter.rotate(angle);
            painter.drawEllipse(QPointF(0, -2.1), 1.5, 2.0);
            painter.restore();
        }
        painter.setBrush(kGold);
        painter.drawEllipse(QPointF(5, 15.5), 1.2, 1.2);
        painter.setPen(Outline(0.6));
        painter.setBrush(kSkin);
        painter.drawEllipse(QPointF(5.5, 36), 2.0, 1.8);
    } else {
        // Halberd on the left.
        const double x = 4.5;
        painter.setBrush(QColor(140, 92, 46));
        // The shaft is as long as the half is high but starts at 6, so it would end at 50.5;
        // DrawHalf's clip cuts it at the fold.
        painter.drawRect(QRectF(x - 0.8, 6, 1.6, kHalfHeight));
        QPainterPath head;
        head.moveTo(x, 1.5);
        head.lineTo(x + 1.2, 6);
        head.cubicTo(x + 5, 6.5, x + 5.5, 9, x + 5, 12);
        head.lineTo(x + 1, 10.5);
        head.lineTo(x - 1, 10.5);
        head.lineTo(x - 2.5, 8);
        head.lineTo(x - 1.2, 6);
        head.closeSubpath();
        painter.setBrush(kSteel);
        painter.drawPath(head);
        painter.setBrush(kSkin);
        painter.drawEllipse(QPointF(x, 36), 2.0, 1.8);
    }
}

// Draws one upright half in panel coordinates. DrawCourt calls it twice under different
// transforms, so nothing in here may depend on where the half ends up on the card.
void DrawHalf(QPainter& painter, int suit, int face)
{
    const Dress dress = DressFor(suit);
    painter.save();
    painter.setClipRect(QRectF(0, 0, kPanelRect.width(), kHalfHeight));
    DrawRobe(painter, face, dress);
    DrawHead(painter, face, dress);
    DrawAttribute(painter, face, dress);
    // The suit stands in the corner away from what the figure holds.
    const double pipX = face == King ? 2.5 : kPanelRect.width() - 9.5;
    // The pip is 7 wide and stands 2.5 from the panel's side: from 2.5 to 9.5 for the king, whose
    // sword is on the right, and from 33.5 to 40.5 for the queen and jack, who hold theirs on the
    // left.
    DrawSuit(painter, suit, QRectF(pipX, 2.5, 7, 7.5), SuitInk(suit));
    painter.restore();
}

} // namespace

void DrawCourt(QPainter& painter, int suit, int face)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPanel);
    painter.drawRect(kPanelRect);

    painter.translate(kPanelRect.topLeft());
    DrawHalf(painter, suit, face);
    // Moves the origin to the panel's bottom right corner before the half turn. The point (0, 0)
    // then lands on that corner, and (43, 44.5) lands on the left end of the fold, so the two
    // halves meet there.
    painter.translate(kPanelRect.width(), 2 * kHalfHeight);
    painter.rotate(180);
    DrawHalf(painter, suit, face);
    painter.restore();

    // Frame: the suit's colour outside, gold inside, and a gold line at the fold.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kGold, 1.0));
    // The fold lies at 5.5 + 44.5 = 50 in card pixels; the panel's transform has been undone by
    // now. The frame comes after both halves so that figures reaching the border stay behind it.
    painter.drawLine(QPointF(kPanelRect.left(), 50), QPointF(kPanelRect.right(), 50));
    painter.drawRect(kPanelRect.adjusted(1, 1, -1, -1));
    painter.setPen(QPen(SuitInk(suit), 1.0));
    // Drawn last, so the suit's colour covers the ends of the gold fold line. The panel's edges
    // lie on half pixels: a line one wide at x = 14.5 fills exactly the column from 14 to 15.
    painter.drawRect(kPanelRect);
    painter.restore();
}
