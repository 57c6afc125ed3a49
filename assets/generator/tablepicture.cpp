#include "tablepicture.h"

#include "cardshape.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

const QColor kSilhouette(28, 22, 38);
const QColor kLamplight(250, 196, 84);
const QColor kLampCore(255, 232, 150);

// A bare branch: a tapering stroke that forks twice towards its tips. The
// fork angles and lengths are fixed, so the tree is the same every build.
void DrawBranch(QPainter& painter, QPointF from, double angle, double length, double width, int depth)
{
    const double radians = angle * 3.14159265358979323846 / 180;
    const QPointF to = from + QPointF(std::cos(radians) * length, -std::sin(radians) * length);
    QPainterPath limb;
    limb.moveTo(from);
    limb.quadTo((from + to) / 2 + QPointF(std::sin(radians) * length * 0.12, std::cos(radians) * length * 0.12),
                to);
    painter.setPen(QPen(kSilhouette, width, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(limb);
    if (depth == 0) return;
    const double turn = 24 + depth * 3;
    DrawBranch(painter, to, angle + turn, length * 0.68, width * 0.62, depth - 1);
    DrawBranch(painter, to, angle - turn * 0.8, length * 0.74, width * 0.66, depth - 1);
}

void DrawTree(QPainter& painter)
{
    QPainterPath trunk;
    trunk.moveTo(14, 140);
    trunk.cubicTo(24, 128, 28, 110, 27, 86);
    trunk.cubicTo(26, 74, 30, 64, 36, 58);
    trunk.lineTo(44, 62);
    trunk.cubicTo(38, 72, 38, 90, 40, 108);
    trunk.cubicTo(42, 124, 50, 134, 60, 140);
    trunk.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kSilhouette);
    painter.drawPath(trunk);
    DrawBranch(painter, QPointF(40, 60), 28, 30, 6.5, 4);   // over the house
    DrawBranch(painter, QPointF(37, 60), 100, 26, 6, 3);    // up
    DrawBranch(painter, QPointF(30, 78), 160, 20, 4.5, 3);  // out to the left
}

void DrawHouse(QPainter& painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(kSilhouette);
    // Main block with a steep gable, a leaning chimney, and a tower on the right.
    QPainterPath house;
    house.moveTo(72, 140);
    house.lineTo(72, 92);
    house.lineTo(66, 92);
    house.lineTo(100, 54);
    house.lineTo(134, 92);
    house.lineTo(128, 92);
    house.lineTo(128, 140);
    house.closeSubpath();
    painter.drawPath(house);
    QPolygonF chimney;
    chimney << QPointF(112, 70) << QPointF(113, 56) << QPointF(121, 57) << QPointF(120, 78);
    painter.drawPolygon(chimney);
    painter.drawRect(QRectF(111.5, 54, 11, 3));
    QPainterPath tower;
    tower.moveTo(126, 140);
    tower.lineTo(126, 78);
    tower.lineTo(122, 78);
    tower.lineTo(138, 38);
    tower.lineTo(154, 78);
    tower.lineTo(150, 78);
    tower.lineTo(150, 140);
    tower.closeSubpath();
    painter.drawPath(tower);
    // A weathervane on the tower's point.
    painter.setPen(QPen(kSilhouette, 1.4));
    painter.drawLine(QPointF(138, 38), QPointF(138, 24));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kSilhouette);
    painter.drawEllipse(QPointF(138, 33), 1.8, 1.8);
    QPolygonF vane;
    vane << QPointF(138, 26) << QPointF(146, 27.5) << QPointF(143, 29.5) << QPointF(138, 29);
    painter.drawPolygon(vane);
    // Porch roof and steps.
    painter.setPen(Qt::NoPen);
    QPolygonF porch;
    porch << QPointF(84, 118) << QPointF(100, 108) << QPointF(116, 118);
    painter.drawPolygon(porch);
    // The ground the house stands on.
    QPainterPath ground;
    ground.moveTo(0, 148);
    ground.lineTo(0, 141);
    ground.cubicTo(40, 136, 120, 136, 175, 142);
    ground.lineTo(175, 148);
    ground.closeSubpath();
    painter.drawPath(ground);
    // Fence posts on the right.
    for (double x = 156; x < 175; x += 5) {
        QPolygonF post;
        post << QPointF(x, 142) << QPointF(x, 128) << QPointF(x + 1.5, 125) << QPointF(x + 3, 128)
             << QPointF(x + 3, 142);
        painter.drawPolygon(post);
    }
    painter.drawRect(QRectF(152, 131, 23, 2));
}

void DrawLitWindows(QPainter& painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLamplight);
    const QRectF windows[] = {{80, 98, 9, 11}, {111, 98, 9, 11}, {133, 92, 10, 12}};
    for (const QRectF& window : windows) painter.drawRect(window);
    painter.drawEllipse(QPointF(100, 78), 4.5, 4.5);  // attic window
    painter.drawRect(QRectF(95, 121, 10, 19));        // open door
    // Window bars and one crooked shutter, in the silhouette's colour.
    painter.setBrush(kSilhouette);
    for (const QRectF& window : windows) {
        painter.drawRect(QRectF(window.center().x() - 0.75, window.top(), 1.5, window.height()));
        painter.drawRect(QRectF(window.left(), window.center().y() - 0.75, window.width(), 1.5));
    }
    painter.drawRect(QRectF(99.25, 73, 1.5, 10));
    QPolygonF shutter;
    shutter << QPointF(120, 97) << QPointF(125, 98) << QPointF(124, 111) << QPointF(120, 109);
    painter.drawPolygon(shutter);
}

void DrawBat(QPainter& painter, QPointF centre, double span, double tilt)
{
    painter.save();
    painter.translate(centre);
    painter.rotate(tilt);
    painter.scale(span / 2, span / 2);
    // Wings raised to sharp tips, scalloped below, either side of a small
    // body with pointed ears; built as one side and its mirror image.
    const QPointF side[] = {
        {0.07, -0.4}, {0.12, -0.16},                                 // ear
        {0.35, -0.2}, {0.68, -0.5}, {1.0, -0.5},                     // upper edge to the tip
        {0.9, -0.12}, {0.74, 0.06},                                  // first scallop
        {0.6, -0.06}, {0.46, 0.12},                                  // second scallop
        {0.3, 0.0}, {0.15, 0.2},                                     // third scallop
        {0.0, 0.34},                                                 // tail of the body
    };
    QPainterPath bat;
    bat.moveTo(0, -0.2);
    bat.lineTo(side[0]);
    bat.lineTo(side[1]);
    bat.cubicTo(side[2], side[3], side[4]);
    bat.quadTo(side[5], side[6]);
    bat.quadTo(side[7], side[8]);
    bat.quadTo(side[9], side[10]);
    bat.lineTo(side[11]);
    const auto mirror = [](QPointF point) { return QPointF(-point.x(), point.y()); };
    bat.lineTo(mirror(side[10]));
    bat.quadTo(mirror(side[9]), mirror(side[8]));
    bat.quadTo(mirror(side[7]), mirror(side[6]));
    bat.quadTo(mirror(side[5]), mirror(side[4]));
    bat.cubicTo(mirror(side[3]), mirror(side[2]), mirror(side[1]));
    bat.lineTo(mirror(side[0]));
    bat.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kSilhouette);
    painter.drawPath(bat);
    painter.restore();
}

void DrawHangingLantern(QPainter& painter)
{
    // Hung from the long branch over the house.
    painter.setPen(QPen(kSilhouette, 1.0));
    painter.drawLine(QPointF(62, 48), QPointF(62, 62));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kSilhouette);
    QPolygonF hood;
    hood << QPointF(57, 65) << QPointF(62, 61) << QPointF(67, 65);
    painter.drawPolygon(hood);
    painter.drawRect(QRectF(57.5, 65, 9, 12));
    painter.setBrush(kLamplight);
    painter.drawRect(QRectF(59, 66.5, 6, 9));
    painter.setBrush(kLampCore);
    painter.drawRect(QRectF(61, 69, 2, 4));
    painter.setBrush(kSilhouette);
    painter.drawRect(QRectF(58.5, 77, 7, 2));
}

// Drawn antialiased and then cut hard: a pixel belongs to the picture when
// it is at least half covered, and then takes the colour of the shape.
QImage HardEdges(const QImage& soft)
{
    QImage hard(soft.size(), QImage::Format_RGB32);
    for (int y = 0; y < soft.height(); ++y)
        for (int x = 0; x < soft.width(); ++x) {
            const QColor colour = QColor::fromRgba(soft.pixel(x, y));
            if (colour.alpha() < 128) {
                hard.setPixel(x, y, qRgb(255, 255, 255));
                continue;
            }
            hard.setPixel(x, y, qRgb(colour.red(), colour.green(), colour.blue()));
        }
    return hard;
}

} // namespace

QImage DrawTablePicture()
{
    QImage layer = ScaledImage(kTablePictureWidth, kTablePictureHeight, QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawTree(painter);
        DrawHouse(painter);
        DrawLitWindows(painter);
        DrawHangingLantern(painter);
        DrawBat(painter, QPointF(134, 17), 24, -8);
        DrawBat(painter, QPointF(163, 7), 17, 10);
        DrawBat(painter, QPointF(164, 50), 14, -6);
        DrawBat(painter, QPointF(112, 38), 12, 14);
    }
    return HardEdges(layer);
}
