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
        // A diamond lattice: two families of diagonals, 7 pixels apart,
        // crossing on the centre of the card, with a gold stud on every crossing.
        const QPointF centre(36, 50);
        const double step = 7.0;
        painter.setPen(QPen(kLattice, 1.0));
        for (int i = -20; i <= 20; ++i) {
            const double offset = i * step;
            painter.drawLine(QPointF(centre.x() + offset - 60, centre.y() - 60 * 1.4),
                             QPointF(centre.x() + offset + 60, centre.y() + 60 * 1.4));
            painter.drawLine(QPointF(centre.x() + offset + 60, centre.y() - 60 * 1.4),
                             QPointF(centre.x() + offset - 60, centre.y() + 60 * 1.4));
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(kGold);
        for (int row = -12; row <= 12; ++row)
            for (int col = -8; col <= 8; ++col) {
                if ((row + col) % 2 != 0) continue;
                painter.drawEllipse(QPointF(centre.x() + col * step / 2, centre.y() + row * step * 1.4 / 2), 0.9, 0.9);
            }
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
