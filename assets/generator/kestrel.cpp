#include "kestrel.h"

#include <QPointF>
#include <array>

namespace {

// One side of the bird from the top of the head to the tip of the tail, as
// cubic segments (two control points and an end point each); the other side
// is its mirror image.
struct Segment { QPointF c1, c2, end; };

const std::array<Segment, 8> kRightSide = {{
    {{0.05, -0.47}, {0.085, -0.43}, {0.08, -0.36}},    // crown of the head
    {{0.075, -0.31}, {0.085, -0.27}, {0.12, -0.24}},   // nape to shoulder
    {{0.26, -0.3}, {0.4, -0.34}, {0.53, -0.31}},       // arm out to the wrist
    {{0.7, -0.27}, {0.88, -0.1}, {1.0, 0.1}},          // hand swept back to the pointed tip
    {{0.8, 0.03}, {0.52, 0.03}, {0.32, 0.1}},          // trailing edge of the hand
    {{0.24, 0.13}, {0.17, 0.15}, {0.1, 0.16}},         // trailing edge of the arm
    {{0.12, 0.36}, {0.2, 0.52}, {0.2, 0.63}},          // long tail, flaring a little
    {{0.14, 0.69}, {0.06, 0.69}, {0.0, 0.69}},         // rounded end of the tail
}};

QPointF Mirror(QPointF point)
{
    return QPointF(-point.x(), point.y());
}

} // namespace

QPainterPath KestrelShape()
{
    QPainterPath path;
    path.moveTo(0, -0.47);
    for (const Segment& segment : kRightSide) path.cubicTo(segment.c1, segment.c2, segment.end);
    // Back up the left side: each mirrored segment runs from its end to its start.
    QPointF start(0, -0.47);
    std::array<QPointF, kRightSide.size()> starts;
    for (size_t i = 0; i < kRightSide.size(); ++i) {
        starts[i] = start;
        start = kRightSide[i].end;
    }
    for (size_t i = kRightSide.size(); i-- > 0;)
        path.cubicTo(Mirror(kRightSide[i].c2), Mirror(kRightSide[i].c1), Mirror(starts[i]));
    path.closeSubpath();
    return path;
}
