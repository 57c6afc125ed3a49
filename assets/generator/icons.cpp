/*
 * Paints a program's icon at a requested size. Small sizes show one upright card on a 16 unit
 * design; from 32 up, a card back and a face lean against each other on a 32 unit design. The game
 * chooses the emblem on the face. Emblems are drawn in a box from -1 to 1 and scaled into place,
 * so their pen widths and positions are fractions of the emblem's half size.
 */
#include "icons.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QColor kEdge(60, 60, 72);
const QColor kBackField(26, 48, 112);
const QColor kGold(232, 182, 50);

// Emblems fill a box two units wide centred on the origin.
void DrawBlackberry(QPainter& painter)
{
    // A round cluster of drupelets under a green calyx and a leaf.
    painter.setPen(Qt::NoPen);
    QPainterPath leaf;
    leaf.moveTo(0.05, -0.55);
    leaf.cubicTo(0.3, -1.05, 0.8, -1.05, 1.0, -0.9);
    leaf.cubicTo(0.8, -0.5, 0.4, -0.4, 0.05, -0.55);
    painter.setBrush(QColor(52, 140, 60));
    painter.drawPath(leaf);
    const QPointF middle(0, 0.2);
    std::vector<QPointF> drupes{middle};
    for (int i = 0; i < 6; ++i) {
        // Six drupelets at 30, 90 and so on up to 330 degrees surround the middle one at a
        // distance of 0.5. With a radius of 0.32 neighbours overlap, so no gaps show.
        const double angle = (30 + 60 * i) * 3.14159265358979323846 / 180;
        drupes.push_back(middle + QPointF(0.5 * std::cos(angle), 0.5 * std::sin(angle)));
    }
    painter.setBrush(QColor(60, 18, 70));
    for (const QPointF& drupe : drupes) painter.drawEllipse(drupe, 0.32, 0.32);
    painter.setBrush(QColor(176, 120, 210));
    // The highlights have their own loop, after all the dark circles; in a shared loop a later
    // drupelet could cover an earlier highlight.
    for (const QPointF& drupe : drupes) painter.drawEllipse(drupe + QPointF(-0.1, -0.1), 0.09, 0.09);
    painter.setBrush(QColor(40, 110, 48));
    QPolygonF calyx;
    calyx << QPointF(-0.45, -0.3) << QPointF(-0.12, -0.36) << QPointF(0, -0.62) << QPointF(0.12, -0.36)
          << QPointF(0.45, -0.3) << QPointF(0, -0.2);
    painter.drawPolygon(calyx);
}

void DrawAnchor(QPainter& painter)
{
    const QColor navy(24, 44, 100);
    painter.setBrush(Qt::NoBrush);
    // The width is in emblem units: at a half size of 7.2 it comes to about 1.6 design units.
    painter.setPen(QPen(navy, 0.22, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawEllipse(QPointF(0, -0.78), 0.2, 0.2);
    painter.drawLine(QPointF(0, -0.58), QPointF(0, 0.9));
    painter.drawLine(QPointF(-0.45, -0.32), QPointF(0.45, -0.32));
    QPainterPath arms;
    arms.moveTo(-0.8, 0.3);
    arms.quadTo(-0.7, 0.9, 0, 0.92);
    arms.quadTo(0.7, 0.9, 0.8, 0.3);
    painter.drawPath(arms);
    painter.setPen(Qt::NoPen);
    painter.setBrush(navy);
    for (double side : {-1.0, 1.0}) {
        QPolygonF fluke;
        fluke << QPointF(side * 0.95, 0.42) << QPointF(side * 0.62, 0.36) << QPointF(side * 0.86, 0.06);
        painter.drawPolygon(fluke);
    }
}

void DrawLanternEmblem(QPainter& painter)
{
    painter.setPen(Qt::NoPen);
    // A translucent glow, painted first so that the lantern stands in front of it.
    painter.setBrush(QColor(255, 200, 90, 90));
    painter.drawEllipse(QPointF(0, 0.1), 1.0, 1.0);
    painter.setBrush(QColor(60, 30, 24));
    painter.drawRect(QRectF(-0.35, -0.85, 0.7, 0.2));
    painter.drawRect(QRectF(-0.35, 0.75, 0.7, 0.2));
    // Dark at both sides and bright in the middle. The body reaches 0.68 out, a little past the
    // gradient's ends, where the end colours simply continue. It also overlaps the two caps drawn
    // before it, which leaves no gap.
    QLinearGradient body(-0.6, 0, 0.6, 0);
    body.setColorAt(0, QColor(196, 44, 28));
    body.setColorAt(0.5, QColor(255, 178, 70));
    body.setColorAt(1, QColor(196, 44, 28));
    painter.setBrush(body);
    painter.drawEllipse(QRectF(-0.68, -0.72, 1.36, 1.54));
    painter.setPen(QPen(QColor(140, 30, 20), 0.09));
    painter.drawLine(QPointF(0, -0.68), QPointF(0, 0.78));
    painter.setPen(QPen(QColor(60, 30, 24), 0.12));
    painter.drawLine(QPointF(0, -1.0), QPointF(0, -0.85));
}

void DrawEmblem(QPainter& painter, Game game, const QPointF& centre, double halfSize)
{
    painter.save();
    painter.translate(centre);
    painter.scale(halfSize, halfSize);
    switch (game) {
    case Brambles:  DrawBlackberry(painter); break;
    case OldHarbor: DrawAnchor(painter); break;
    default:        DrawLanternEmblem(painter); break;
    }
    painter.restore();
}

// The outline keeps about one pixel at every size: the painter is scaled
// from a design 16 or 32 units wide.
void DrawCardShape(QPainter& painter, const QRectF& card, const QColor& fill, double radius)
{
    // The root of the determinant is the painter's linear scale, whatever its rotation. The lower
    // limit prevents a division by zero.
    const double scale = std::max(1e-6, std::sqrt(std::abs(painter.worldTransform().determinant())));
    // Dividing by the scale turns a width in pixels into design units. A 48 pixel icon has scale
    // 1.5 and pen 1 / 1.5, so one pixel; a 256 pixel icon has scale 8 and pen 4 / 8, so four
    // pixels.
    painter.setPen(QPen(kEdge, std::max(1.0, scale / 2) / scale));
    painter.setBrush(fill);
    painter.drawRoundedRect(card, radius, radius);
}

} // namespace

QImage DrawIcon(Game game, int size, int factor)
{
    QImage icon(size * factor, size * factor, QImage::Format_ARGB32_Premultiplied);
    // The image has size * factor device pixels a side, but drawing coordinates still run from 0
    // to size.
    icon.setDevicePixelRatio(factor);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 24 pixel icon uses the 16 unit design at scale 1.5, and a 48 pixel icon the 32 unit
    // design, also at 1.5.
    const double design = size >= 32 ? 32 : 16;
    painter.scale(size / design, size / design);
    if (size >= 32) {
        // The back leans to the left behind the face.
        painter.save();
        painter.translate(12, 17);
        painter.rotate(-14);
        const QRectF back(-9.5, -13, 19, 26);
        DrawCardShape(painter, back, kBackField, 2.5);
        painter.setPen(QPen(kGold, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(back.adjusted(2.5, 2.5, -2.5, -2.5), 1, 1);
        painter.restore();
        painter.save();
        painter.translate(20, 16.5);
        painter.rotate(8);
        DrawCardShape(painter, QRectF(-10, -14, 20, 28), Qt::white, 2.5);
        // Drawn before the restore, so the emblem leans by the same 8 degrees as its card.
        DrawEmblem(painter, game, QPointF(0, 0.5), 7.2);
        painter.restore();
    } else {
        DrawCardShape(painter, QRectF(2.5, 0.5, 11, 15), Qt::white, 1.8);
        DrawEmblem(painter, game, QPointF(8, 8.2), 4.6);
    }
    // The painter has to be finished before the image it draws on is converted.
    painter.end();
    return icon.convertToFormat(QImage::Format_ARGB32);
}
