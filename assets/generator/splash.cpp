/*
 * Paints a program's splash picture in layers: sky, the game's scene, a fan of its cards, the
 * title with the studio's mark, and a thin frame. DrawSplash owns the image and the painter and
 * passes the painter down, so later layers cover earlier ones. LookOf supplies the colours that
 * the sky, title and frame share, while the scenes carry their own. The scene functions leave
 * their last pen and brush set, so each step sets what it needs before drawing. Positions are
 * fixed numbers in design units, and several of them depend on one another across functions.
 */
#include "splash.h"

#include "cardshape.h"
#include "kestrel.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A small fixed sequence for scattering stars: the same every build.
struct Scatter {
    // The whole state of the sequence: the same start value gives the same stars.
    unsigned state;
    double Next()
    {
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same with
        // every compiler that has 32-bit unsigned.
        state = state * 1103515245u + 12345u;
        // Skips the low 8 bits, which repeat after short periods in such a generator. The result
        // is at least 0 and below 1: from state 7 the first value is 27733 / 65536, about 0.42.
        return double((state >> 8) & 0xFFFF) / 65536.0;
    }
};

// The title colour also serves the studio's name; the accent colours the rule, the bird and the
// frame.
struct Look {
    QColor skyTop, skyBottom, title, accent;
};

Look LookOf(Game game)
{
    switch (game) {
    case Brambles:  return {QColor(22, 78, 44), QColor(8, 38, 22), QColor(250, 240, 212), QColor(196, 150, 210)};
    case OldHarbor: return {QColor(24, 42, 92), QColor(236, 146, 84), QColor(255, 246, 226), QColor(250, 206, 120)};
    default:        return {QColor(8, 12, 38), QColor(44, 30, 84), QColor(252, 214, 112), QColor(250, 170, 80)};
    }
}

// Which cards each program fans out.
std::vector<int> FanOf(Game game)
{
    // The numbers index the cards given to DrawSplash, where 52 is the back. The first one is
    // drawn first and so lies undermost.
    switch (game) {
    case Brambles:  return {47, 36, 23, 12};      // ten of spades, queen of clubs, queen of hearts, ace of diamonds
    case OldHarbor: return {52, 37, 24, 11, 51};  // the back, king of clubs, king of hearts, king of diamonds, ace of spades
    default:        return {9, 23, 37, 51};       // jack, queen, king, ace: Lantern Night's four starters
    }
}

// Draws along the x axis from the origin and lets the painter place it. The scale applies to the
// length as well: length 90 at scale 0.9 spans about 81 units. Positive angles turn clockwise,
// since y grows downwards.
void DrawBrambleSprig(QPainter& painter, const QPointF& from, double angle, double length, double scale)
{
    painter.save();
    painter.translate(from);
    painter.rotate(angle);
    painter.scale(scale, scale);
    // A curving stem with thorns, leaves on both sides and berries at its end.
    QPainterPath stem;
    stem.moveTo(0, 0);
    stem.cubicTo(length * 0.3, -12, length * 0.7, 10, length, -4);
    painter.setPen(QPen(QColor(96, 40, 52), 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(stem);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(120, 50, 60));
    for (double t = 0.08; t < 0.95; t += 0.11) {
        const QPointF at = stem.pointAtPercent(t);
        // The side follows the parity of t in hundredths: the first, 0.08, gives 8 and side 1,
        // towards larger y.
        const double side = (int(t * 100) % 2) ? -1 : 1;
        QPolygonF thorn;
        thorn << at + QPointF(-1.4, 0) << at + QPointF(1.4, 0) << at + QPointF(2.5, side * 3.5);
        painter.drawPolygon(thorn);
    }
    for (double t = 0.2; t < 0.9; t += 0.23) {
        const QPointF at = stem.pointAtPercent(t);
        for (double side : {-1.0, 1.0}) {
            painter.save();
            painter.translate(at);
            // angleAtPercent counts anticlockwise and rotate turns clockwise, hence the factor -1.
            // The leaves then stand 55 degrees to either side of the stem's direction at that
            // point.
            painter.rotate(side * 55 + stem.angleAtPercent(t) * -1);
            QPainterPath leaf;
            leaf.moveTo(0, 0);
            leaf.cubicTo(4, -5, 13, -5, 17, 0);
            leaf.cubicTo(13, 5, 4, 5, 0, 0);
            painter.setBrush(QColor(52, 128, 62));
            painter.drawPath(leaf);
            painter.setPen(QPen(QColor(30, 84, 40), 0.7));
            painter.drawLine(QPointF(1, 0), QPointF(15, 0));
            painter.setPen(Qt::NoPen);
            painter.restore();
        }
    }
    const QPointF end = stem.pointAtPercent(1.0);
    const QPointF berries[] = {end + QPointF(5, 0), end + QPointF(-3, 9), end + QPointF(8, 11)};
    for (const QPointF& berry : berries) {
        // Seven drupes, about 51 degrees apart, form a ring of radius 2.6. The brush is set inside
        // the loop because the previous berry left the highlight colour.
        for (int i = 0; i < 7; ++i) {
            const double a = i * 2 * kPi / 7;
            const QPointF drupe = berry + QPointF(2.6 * std::cos(a), 2.6 * std::sin(a));
            painter.setBrush(QColor(48, 16, 56));
            painter.drawEllipse(drupe, 2.0, 2.0);
        }
        // Fills the middle of the ring with the dark brush left by the loop, so it must come
        // before the highlights.
        painter.drawEllipse(berry, 2.2, 2.2);
        painter.setBrush(QColor(150, 110, 190));
        painter.drawEllipse(berry + QPointF(-1.2, -1.4), 0.8, 0.8);
        painter.drawEllipse(berry + QPointF(1.8, 1.0), 0.6, 0.6);
    }
    painter.restore();
}

void DrawBramblesScene(QPainter& painter)
{
    // The first sprig climbs to the right, the second comes in leftwards and upwards, and the
    // third starts outside the left edge and runs down to the right.
    DrawBrambleSprig(painter, QPointF(200, 222), -18, 120, 1.0);
    DrawBrambleSprig(painter, QPointF(364, 180), 200, 90, 0.9);
    DrawBrambleSprig(painter, QPointF(-6, 8), 22, 70, 0.8);
}

void DrawHarborScene(QPainter& painter)
{
    // DrawSplash ends this game's sky gradient at the same height, 156; change both together.
    const double horizon = 156;
    // The sea, with the low sun's glitter.
    QLinearGradient sea(0, horizon, 0, kSplashHeight);
    sea.setColorAt(0, QColor(34, 58, 108));
    sea.setColorAt(1, QColor(12, 26, 60));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sea);
    painter.drawRect(QRectF(0, horizon, kSplashWidth, kSplashHeight - horizon));
    // The sun is drawn as a full disc centred on the horizon, then a patch of sea hides its lower
    // half. The patch leaves no visible edge because the gradient is fixed to picture coordinates,
    // not to the shape being filled.
    painter.setBrush(QColor(252, 196, 120));
    painter.drawEllipse(QPointF(268, horizon), 16, 16);
    painter.setBrush(sea);
    painter.drawRect(QRectF(240, horizon, 60, 18));
    painter.setPen(QPen(QColor(250, 190, 120), 1.2, Qt::SolidLine, Qt::RoundCap));
    for (int row = 0; row < 6; ++row) {
        const double y = horizon + 4 + row * 6.5;
        // The strokes shorten with distance below the sun, from 18 units either side down to 8 in
        // the last row.
        const double half = 18 - row * 2.0;
        painter.drawLine(QPointF(268 - half, y), QPointF(268 + half, y));
    }
    painter.setPen(QPen(QColor(90, 120, 170), 1.0, Qt::SolidLine, Qt::RoundCap));
    for (int row = 0; row < 5; ++row) {
        const double y = horizon + 10 + row * 11;
        // Odd rows start 18 units further right, about half the spacing of 38, so the waves do not
        // line up in columns.
        for (double x = 12 + (row % 2) * 18; x < kSplashWidth; x += 38) {
            QPainterPath wave;
            wave.moveTo(x, y);
            wave.quadTo(x + 5, y - 3, x + 10, y);
            painter.drawPath(wave);
        }
    }
    // Harbour wall and lighthouse on the right.
    const QColor dark(18, 20, 36);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark);
    QPainterPath pier;
    pier.moveTo(300, horizon + 8);
    pier.lineTo(359, horizon - 2);
    pier.lineTo(359, horizon + 18);
    pier.lineTo(300, horizon + 16);
    pier.closeSubpath();
    painter.drawPath(pier);
    QPolygonF tower;
    tower << QPointF(328, horizon + 2) << QPointF(344, horizon + 2) << QPointF(340, horizon - 50)
          << QPointF(332, horizon - 50);
    painter.drawPolygon(tower);
    painter.drawRect(QRectF(330, horizon - 60, 12, 3));
    painter.drawRect(QRectF(331, horizon - 68, 10, 2));
    QPolygonF cap;
    cap << QPointF(330, horizon - 68) << QPointF(342, horizon - 68) << QPointF(336, horizon - 76);
    painter.drawPolygon(cap);
    painter.setBrush(QColor(255, 236, 160));
    painter.drawRect(QRectF(332, horizon - 66, 8, 6));
    // The beam.
    QLinearGradient beam(336, 0, 230, 0);
    beam.setColorAt(0, QColor(255, 236, 160, 150));
    beam.setColorAt(1, QColor(255, 236, 160, 0));
    painter.setBrush(beam);
    QPolygonF ray;
    ray << QPointF(333, horizon - 64) << QPointF(230, horizon - 84) << QPointF(230, horizon - 56);
    painter.drawPolygon(ray);
    painter.setBrush(QColor(236, 232, 226));
    for (int i = 0; i < 3; ++i) painter.drawRect(QRectF(330.5 + i * 0.5, horizon - 40 + i * 14, 11 - i, 4));
}

// Everything is measured in multiples of size from the point where the lantern hangs. At size 9
// the body reaches from about 3 to 17 units below that point.
void DrawLantern(QPainter& painter, const QPointF& top, double size)
{
    // The glow is centred on the middle of the body: 0.35 + 1.5 / 2 = 1.1. Its colour reaches zero
    // alpha at the radius of the circle drawn with it.
    QRadialGradient glow(top + QPointF(0, size * 1.1), size * 2.6);
    glow.setColorAt(0, QColor(255, 190, 90, 140));
    glow.setColorAt(1, QColor(255, 190, 90, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(top + QPointF(0, size * 1.1), size * 2.6, size * 2.6);
    painter.setPen(QPen(QColor(40, 24, 20), 1.0));
    painter.drawLine(top, top + QPointF(0, size * 0.3));
    QLinearGradient body(top.x() - size * 0.6, 0, top.x() + size * 0.6, 0);
    body.setColorAt(0, QColor(200, 60, 30));
    body.setColorAt(0.5, QColor(255, 170, 70));
    body.setColorAt(1, QColor(190, 50, 30));
    painter.setBrush(body);
    painter.drawEllipse(QRectF(top.x() - size * 0.62, top.y() + size * 0.35, size * 1.24, size * 1.5));
    // The two end pieces overlap the body's top and bottom, so they must be drawn after it. They
    // keep the thin dark pen set for the cord.
    painter.setBrush(QColor(60, 30, 24));
    painter.drawRect(QRectF(top.x() - size * 0.3, top.y() + size * 0.25, size * 0.6, size * 0.18));
    painter.drawRect(QRectF(top.x() - size * 0.3, top.y() + size * 1.78, size * 0.6, size * 0.18));
    painter.setPen(QPen(QColor(150, 40, 24), 0.6));
    for (double dx : {-0.3, 0.0, 0.3}) {
        // The ribs lean outwards a little, ending 1.15 times as far from the middle as they start.
        painter.drawLine(QPointF(top.x() + dx * size, top.y() + size * 0.45),
                         QPointF(top.x() + dx * size * 1.15, top.y() + size * 1.75));
    }
}

void DrawLanternScene(QPainter& painter)
{
    Scatter scatter{7};
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 70; ++i) {
        // Each star takes three values in the order x, y, brightness. The declarations fix that
        // order; as arguments of one call it would be up to the compiler, and the sky could differ
        // between builds.
        const double x = scatter.Next() * kSplashWidth, y = scatter.Next() * 150;
        const double bright = scatter.Next();
        // Brightness drives both opacity, from 110 to 249, and radius, from 0.5 to just under 1.2,
        // so faint stars are also small.
        painter.setBrush(QColor(255, 248, 220, int(110 + 140 * bright)));
        painter.drawEllipse(QPointF(x, y), 0.5 + bright * 0.7, 0.5 + bright * 0.7);
    }
    // A crescent moon.
    QPainterPath moon;
    moon.addEllipse(QPointF(322, 34), 16, 16);
    QPainterPath bite;
    bite.addEllipse(QPointF(330, 28), 14, 14);
    painter.setBrush(QColor(250, 238, 190));
    // The second circle, shifted 8 right and 6 up, is cut out of the path rather than painted
    // over, so the sky and its stars stay visible there.
    painter.drawPath(moon.subtracted(bite));
    // A string of lanterns along the top.
    QPainterPath line;
    line.moveTo(150, -2);
    line.quadTo(250, 30, 364, 4);
    painter.setPen(QPen(QColor(20, 14, 24), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
    for (double t : {0.18, 0.45, 0.72}) DrawLantern(painter, line.pointAtPercent(t), 9);
    // Rooftops along the bottom.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(14, 10, 26));
    QPainterPath roofs;
    roofs.moveTo(0, kSplashHeight);
    // Corners from left to right. Two points with the same x make a vertical wall, and a single
    // higher point between two equal ones makes a gable, as 130, 150, 170 do.
    const double skyline[][2] = {{0, 196}, {30, 196}, {44, 182}, {58, 196}, {96, 196}, {96, 186}, {130, 186},
                                 {150, 170}, {170, 186}, {200, 186}, {200, 192}, {232, 192}, {246, 176},
                                 {260, 192}, {292, 192}, {292, 180}, {300, 180}, {300, 172}, {306, 172},
                                 {306, 180}, {330, 180}, {344, 166}, {359, 180}};
    for (const auto& point : skyline) roofs.lineTo(point[0], point[1]);
    roofs.lineTo(kSplashWidth, kSplashHeight);
    roofs.closeSubpath();
    painter.drawPath(roofs);
    painter.setBrush(QColor(250, 200, 100));
    // These lie inside the roofs' outline and must move with it: the one at x = 212 starts at 198,
    // below a roof at 192.
    const QRectF windows[] = {{108, 192, 4, 5}, {118, 192, 4, 5}, {146, 186, 4, 6}, {212, 198, 4, 5},
                              {250, 194, 3, 5}, {312, 188, 4, 5}, {340, 188, 4, 6}};
    for (const QRectF& window : windows) painter.drawRect(window);
}

void DrawFan(QPainter& painter, Game game, const std::vector<QImage>& cards)
{
    // The cards turn about a point below the picture, a little smaller than
    // on the table so that the whole fan fits beside the title.
    const std::vector<int> fan = FanOf(game);
    const QPointF pivot(96, 182);
    const double scale = 0.86, reach = 150;
    const double spread = fan.size() > 4 ? 12.0 : 15.0;
    // Centres the fan on the vertical: five cards stand at -24, -12, 0, 12 and 24 degrees, four at
    // -22.5, -7.5, 7.5 and 22.5.
    const double first = -spread * (double(fan.size()) - 1) / 2;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (size_t i = 0; i < fan.size(); ++i) {
        const QImage card = CardWithAlpha(cards[size_t(fan[i])]);
        // Saved for each card, so that each turn starts from upright and does not add to the last.
        painter.save();
        painter.translate(pivot);
        painter.rotate(first + spread * double(i));
        painter.scale(scale, scale);
        // A soft shadow under each card.
        painter.setPen(Qt::NoPen);
        // The shadow is drawn just before its own card, so it falls on the cards already laid
        // down.
        painter.setBrush(QColor(0, 0, 0, 60));
        painter.drawRoundedRect(QRectF(-kCardWidth / 2.0 + 2, -reach + 2, kCardWidth, kCardHeight), 5, 5);
        // The card's top edge lies 150 units from the pivot, 129 after scaling, and its middle is
        // on the axis of the turn.
        painter.drawImage(QPointF(-kCardWidth / 2.0, -reach), card);
        painter.restore();
    }
    painter.restore();
}

void DrawTitle(QPainter& painter, Game game, const Look& look)
{
    // Old Harbor keeps its title clear of the lighthouse.
    const QRectF area(184, 34, game == OldHarbor ? 138 : 160, 100);
    QFont font("Liberation Serif");
    font.setBold(true);
    const QString title = GameTitle(game);
    // One line when the title fits at a good size, otherwise a word a line.
    QStringList lines{title};
    font.setPixelSize(42);
    if (QFontMetricsF(font).horizontalAdvance(title) > area.width()) lines = title.split(' ');
    double size = 42;
    for (;;) {
        font.setPixelSize(int(size));
        const QFontMetricsF metrics(font);
        double widest = 0;
        for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
        // Shrinks one pixel at a time until the widest line fits. At 20 it stops regardless, so a
        // very long word could still run past the area. The font keeps the size reached, which the
        // metrics below rely on.
        if (widest <= area.width() || size <= 20) break;
        size -= 1;
    }
    const QFontMetricsF metrics(font);
    const double lineHeight = metrics.ascent() * 1.02;
    // drawText places text by its baseline, so the first one lies an ascent below the top of the
    // area.
    double baseline = area.top() + metrics.ascent();
    // A single line moves down a little, as there is no second line to fill the area.
    if (lines.size() == 1) baseline += lineHeight * 0.45;
    painter.setFont(font);
    for (const QString& line : lines) {
        const double x = area.center().x() - metrics.horizontalAdvance(line) / 2;
        painter.setPen(QColor(0, 0, 0, 120));
        painter.drawText(QPointF(x + 1.5, baseline + 1.5), line);
        painter.setPen(look.title);
        painter.drawText(QPointF(x, baseline), line);
        baseline += lineHeight;
    }
    // A rule, then the studio: the kestrel and its name.
    const double ruleY = baseline - lineHeight + metrics.descent() + 8;
    painter.setPen(QPen(look.accent, 1.0));
    painter.drawLine(QPointF(area.center().x() - 56, ruleY), QPointF(area.center().x() + 56, ruleY));

    QFont studio("Liberation Sans");
    studio.setBold(true);
    studio.setPixelSize(13);
    studio.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
    const QFontMetricsF studioMetrics(studio);
    const QString name = "KESTREL";
    const double birdWidth = 26, gap = 6;
    // Letter spacing is also added after the last letter. Taking it off centres the bird and name
    // by what is visible.
    const double textWidth = studioMetrics.horizontalAdvance(name) - 2.5;
    const double left = area.center().x() - (birdWidth + gap + textWidth) / 2;
    const double middle = ruleY + 17;
    painter.save();
    // The shape spans -1 to 1 across, so scaling by half of birdWidth makes it 26 units wide. Its
    // tail reaches further from the origin than its head, and the one unit up roughly evens that
    // out.
    painter.translate(left + birdWidth / 2, middle - 1);
    painter.scale(birdWidth / 2, birdWidth / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.accent);
    painter.drawPath(KestrelShape());
    painter.restore();
    painter.setFont(studio);
    painter.setPen(look.title);
    // Half the height of the capitals below the middle line centres the name on it.
    painter.drawText(QPointF(left + birdWidth + gap, middle + studioMetrics.capHeight() / 2), name);
}

} // namespace

// The cards must hold the 52 faces by id and then the back, since FanOf's numbers are used as
// indexes without a check.
QImage DrawSplash(Game game, const std::vector<QImage>& cards)
{
    const Look look = LookOf(game);
    QImage splash = ScaledImage(kSplashWidth, kSplashHeight, QImage::Format_RGB32);
    QPainter painter(&splash);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // For Old Harbor the sky reaches its bottom colour at the waterline, as the sea covers
    // everything below.
    QLinearGradient sky(0, 0, 0, game == OldHarbor ? 156 : kSplashHeight);
    sky.setColorAt(0, look.skyTop);
    sky.setColorAt(1, look.skyBottom);
    painter.fillRect(splash.rect(), sky);

    switch (game) {
    case Brambles:  DrawBramblesScene(painter); break;
    case OldHarbor: DrawHarborScene(painter); break;
    default:        DrawLanternScene(painter); break;
    }
    DrawFan(painter, game, cards);
    DrawTitle(painter, game, look);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(look.accent, 1.0));
    // The half unit puts the one-unit pen exactly over units 3 to 4, so the frame stays sharp
    // despite antialiasing.
    painter.drawRect(QRectF(3.5, 3.5, kSplashWidth - 7, kSplashHeight - 7));
    return splash;
}
