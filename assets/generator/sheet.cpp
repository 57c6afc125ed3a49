/*
 * Lays the deck out on one picture for checking by eye. Compose puts cards on the table colour
 * pixel by pixel, and DrawDeckSheet chooses the places on a grid and enlarges the result last, so
 * all positions before that are in unzoomed pixels.
 */
#include "sheet.h"

#include "cardshape.h"

#include <QPainter>

namespace {

constexpr int kGap = 6;
const QRgb kTable = qRgb(0, 128, 0);

// dest = (dest AND mask) OR card, per channel, as SRCAND then SRCPAINT.
void Compose(QImage& sheet, const QImage& card, const std::vector<unsigned char>& maskBits, int left, int top)
{
    for (int y = 0; y < kCardHeight; ++y)
        for (int x = 0; x < kCardWidth; ++x) {
            const QRgb under = sheet.pixel(left + x, top + y);
            // White keeps the table and black clears it for the card. The card must be black
            // wherever the mask is white, or the OR would mix its colour into the table.
            const QRgb mask = maskBits[size_t(y * kCardWidth + x)] ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            const QRgb over = card.pixel(x, y);
            sheet.setPixel(left + x, top + y,
                           qRgb((qRed(under) & qRed(mask)) | qRed(over), (qGreen(under) & qGreen(mask)) | qGreen(over),
                                (qBlue(under) & qBlue(mask)) | qBlue(over)));
        }
}

} // namespace

// Needs 53 cards, and cards and mask at 1x size, because pixels are read by kCardWidth and
// kCardHeight.
QImage DrawDeckSheet(const std::vector<QImage>& cards, const std::vector<unsigned char>& maskBits, int zoom)
{
    const int columns = 13, rows = 5;
    // The last row has room below for the stacked cards.
    QImage sheet(kGap + columns * (kCardWidth + kGap), kGap + rows * (kCardHeight + kGap) + 32, QImage::Format_RGB32);
    sheet.fill(kTable);
    const auto place = [](int column, int row) {
        return QPoint(kGap + column * (kCardWidth + kGap), kGap + row * (kCardHeight + kGap));
    };
    for (int id = 0; id < 52; ++id) {
        // For example, id 14 goes to column 1 of row 1.
        const QPoint at = place(id % 13, id / 13);
        Compose(sheet, cards[size_t(id)], maskBits, at.x(), at.y());
    }
    const QImage& back = cards[52];
    Compose(sheet, back, maskBits, place(0, 4).x(), place(0, 4).y());

    QImage mask(kCardWidth, kCardHeight, QImage::Format_RGB32);
    for (int y = 0; y < kCardHeight; ++y)
        for (int x = 0; x < kCardWidth; ++x)
            mask.setPixel(x, y, maskBits[size_t(y * kCardWidth + x)] ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    {
        // The block ends the painter before Compose changes the sheet's pixels directly again.
        QPainter painter(&sheet);
        painter.drawImage(place(1, 4), mask);
    }
    // Overlapping cards, as piles fan them, show how the corners meet.
    const QPoint fan = place(2, 4);
    Compose(sheet, back, maskBits, fan.x(), fan.y());
    Compose(sheet, cards[51], maskBits, fan.x() + 16, fan.y() + 0);
    Compose(sheet, cards[24], maskBits, fan.x() + 32, fan.y() + 0);
    const QPoint stack = place(4, 4);
    Compose(sheet, cards[11], maskBits, stack.x(), stack.y());
    Compose(sheet, cards[36], maskBits, stack.x(), stack.y() + 16);
    // This card reaches 32 pixels below its row, which uses up the extra height and leaves kGap
    // under it.
    Compose(sheet, cards[9], maskBits, stack.x() + 0, stack.y() + 32);
    return sheet.scaled(sheet.width() * zoom, sheet.height() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
