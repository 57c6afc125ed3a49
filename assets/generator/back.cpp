#include "back.h"

#include "cardshape.h"
#include "kestrel.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kField(26, 48, 112);
const QColor kLattice(70, 110, 186);
const QColor kGold(232, 182, 50);
const QColor kMedallion(250, 240, 214);

// The field inside the white margin, in card pixels.
const QRectF kFieldRect(4.5, 4.5, 63, 91);

// A diamond lattice set pixel by pixel: lines at 45 degrees every 8 pixels,
// crossing on the card's centre, a gold stud on every crossing and a pale
// dot in every diamond. Unblended single pixels keep it crisp at card size.
void DrawLattice(QPainter& painter)
{
    constexpr int step = 8;
    const auto wrap = [](int value) { return ((value % step) + step) % step; };
    for (int y = 0; y < kCardHeight; ++y)
        for (int x = 0; x < kCardWidth; ++x) {
            const int rising = wrap(x + y - 86), falling = wrap(x - y + 14);
            QColor colour;
            if (rising == 0 && falling == 0) colour = kGold;
            else if (rising == 0 || falling == 0) colour = kLattice;
            else if (rising == step / 2 && falling == step / 2) colour = kLattice;
            else continue;
            painter.fillRect(QRectF(x, y, 1, 1), colour);
        }
}

} // namespace

QImage DrawCardBack()
{
    QImage card = BlankCard();
    {
        QPainter painter(&card);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath field;
        field.addRoundedRect(kFieldRect, 3, 3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kField);
        painter.drawPath(field);

        painter.save();
        painter.setClipPath(field);
        painter.setRenderHint(QPainter::Antialiasing, false);
        DrawLattice(painter);
        painter.restore();

        // Gold frame lines.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(kGold, 1.0));
        painter.drawRoundedRect(kFieldRect.adjusted(2, 2, -2, -2), 2, 2);

        // Medallion with the kestrel.
        const QRectF medallion(36 - 17, 50 - 21, 34, 42);
        painter.setPen(QPen(kGold, 2.0));
        painter.setBrush(kMedallion);
        painter.drawEllipse(medallion);
        painter.setPen(QPen(kField, 0.8));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(medallion.adjusted(2.5, 2.5, -2.5, -2.5));
        painter.save();
        painter.translate(36, 48);
        painter.scale(13, 13);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kField);
        painter.drawPath(KestrelShape());
        painter.restore();
    }
    FinishCard(card);
    return card;
}
