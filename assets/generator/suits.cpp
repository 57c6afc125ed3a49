/*
 * Builds each suit's outline from lines and curves in a unit box, y pointing down as Qt paints,
 * and fills it at the size asked for. DrawSuit maps that box onto the caller's rectangle and gets
 * its path from SuitShape, which picks one of the four builders. Spade and Club are unions of
 * their heads with the same Stem.
 */
#include "suits.h"

namespace {

QPainterPath Heart()
{
    QPainterPath path;
    path.moveTo(0, 0.5);
    path.cubicTo(-0.13, 0.34, -0.5, 0.12, -0.5, -0.18);
    path.cubicTo(-0.5, -0.38, -0.37, -0.5, -0.24, -0.5);
    path.cubicTo(-0.11, -0.5, -0.03, -0.41, 0, -0.3);
    path.cubicTo(0.03, -0.41, 0.11, -0.5, 0.24, -0.5);
    path.cubicTo(0.37, -0.5, 0.5, -0.38, 0.5, -0.18);
    path.cubicTo(0.5, 0.12, 0.13, 0.34, 0, 0.5);
    path.closeSubpath();
    return path;
}

QPainterPath Diamond()
{
    // Slightly hollow sides read as a diamond rather than a square on edge.
    QPainterPath path;
    path.moveTo(0, -0.5);
    path.quadTo(0.14, -0.2, 0.4, 0);
    path.quadTo(0.14, 0.2, 0, 0.5);
    path.quadTo(-0.14, 0.2, -0.4, 0);
    path.quadTo(-0.14, -0.2, 0, -0.5);
    path.closeSubpath();
    return path;
}

// Starts at y 0.12, inside both heads, so the union leaves no gap, and flares to the box's bottom
// edge.
QPainterPath Stem()
{
    QPainterPath path;
    path.moveTo(-0.035, 0.12);
    path.lineTo(0.035, 0.12);
    path.cubicTo(0.05, 0.32, 0.1, 0.44, 0.2, 0.5);
    path.lineTo(-0.2, 0.5);
    path.cubicTo(-0.1, 0.44, -0.05, 0.32, -0.035, 0.12);
    path.closeSubpath();
    return path;
}

QPainterPath Spade()
{
    QPainterPath path;
    path.moveTo(0, -0.5);
    path.cubicTo(0.12, -0.33, 0.5, -0.13, 0.5, 0.1);
    path.cubicTo(0.5, 0.27, 0.38, 0.37, 0.25, 0.37);
    path.cubicTo(0.14, 0.37, 0.06, 0.31, 0.02, 0.22);
    path.lineTo(-0.02, 0.22);
    path.cubicTo(-0.06, 0.31, -0.14, 0.37, -0.25, 0.37);
    path.cubicTo(-0.38, 0.37, -0.5, 0.27, -0.5, 0.1);
    path.cubicTo(-0.5, -0.13, -0.12, -0.33, 0, -0.5);
    path.closeSubpath();
    return path.united(Stem());
}

QPainterPath Club()
{
    // Centres set r in from the edge make the balls touch the box: the left one spans x -0.5 to
    // -0.07. The small middle ball closes the gap between the three.
    const double r = 0.215;
    const auto ball = [](QPointF centre, double radius) {
        QPainterPath path;
        path.addEllipse(centre, radius, radius);
        return path;
    };
    return ball(QPointF(0, -0.5 + r), r)
        .united(ball(QPointF(-0.5 + r, 0.07), r))
        .united(ball(QPointF(0.5 - r, 0.07), r))
        .united(ball(QPointF(0, 0.02), 0.14))
        .united(Stem());
}

} // namespace

QPainterPath SuitShape(int suit)
{
    switch (suit) {
    case Diamonds: return Diamond();
    case Hearts:   return Heart();
    case Clubs:    return Club();
    default:       return Spade();
    }
}

void DrawSuit(QPainter& painter, int suit, const QRectF& box, const QColor& ink, bool upsideDown)
{
    painter.save();
    painter.translate(box.center());
    if (upsideDown) painter.rotate(180);
    // Scaling comes after the translation, so the offset stays in the caller's units: a 20 by 30
    // box centred on (50, 40) puts the spade's tip at (50, 25).
    painter.scale(box.width(), box.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPath(SuitShape(suit));
    painter.restore();
}
