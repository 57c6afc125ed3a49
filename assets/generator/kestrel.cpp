#include "kestrel.h"

#include <QPointF>
#include <array>

namespace {

// One side of the bird from the top of the head to the tip of the tail, as
// cubic segments (two control points and an end point each); the other side
// is its mirror image.
struct Segment { QPointF c1, c2, end; };

const std::array<Segment, 6> kRightSide = {{
    {{0.05, -0.47}, {0.09, -0.4}, {0.085, -0.3}},     // crown of the head
    {{0.085, -0.26}, {0.09, -0.24}, {0.1, -0.21}},     // nape to shoulder
    {{0.38, -0.33}, {0.72, -0.26}, {1.0, -0.06}},      // leading edge to the pointed tip
    {{0.74, 0.02}, {0.42, 0.1}, {0.13, 0.11}},         // trailing edge
    {{0.16, 0.3}, {0.2, 0.52}, {0.19, 0.64}},          // tail, flaring a little
    {{0.12, 0.69}, {0.05, 0.68}, {0.0, 0.68}},         // rounded end of the tail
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
