/*
 * Cuts card pictures and their mask from one outline, held as a signed distance. One shared scale
 * sizes new images and turns device pixels back into design pixels, so it is set before drawing,
 * and a card must be finished under the scale it was made with.
 */
#include "cardshape.h"

#include "gdi/shading.h"

#include <algorithm>
#include <cmath>

namespace {
int pictureScale = 1;
} // namespace

int PictureScale()
{
    return pictureScale;
}

void SetPictureScale(int factor)
{
    // At least 1: CardOutlineDistance divides by it.
    pictureScale = factor;
}

QImage ScaledImage(int width, int height, QImage::Format format)
{
    QImage image(width * pictureScale, height * pictureScale, format);
    // Painters then work in design coordinates while width() and height() count device pixels, 216
    // x 300 for a card at 3x.
    image.setDevicePixelRatio(pictureScale);
    return image;
}

double CardOutlineDistance(int x, int y)
{
    // Distance to a rounded rectangle: fold the point into one quadrant and
    // measure against the corner circle's centre.
    const double halfWidth = kCardWidth / 2.0, halfHeight = kCardHeight / 2.0;
    const double qx = std::fabs((x + 0.5) / pictureScale - halfWidth) - (halfWidth - kCornerRadius);
    const double qy = std::fabs((y + 0.5) / pictureScale - halfHeight) - (halfHeight - kCornerRadius);
    // At 1x, pixel (0, 50) has qx 5.5 and qy -43.5, giving 5.5 - 6 = -0.5, on the card; pixel (0,
    // 0) has 5.5 both ways, giving about 7.78 - 6 = 1.78, off it.
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - kCornerRadius;
}

bool OnCard(int x, int y)
{
    return CardOutlineDistance(x, y) < 0.0;
}

QImage BlankCard()
{
    QImage card = ScaledImage(kCardWidth, kCardHeight, QImage::Format_RGB32);
    card.fill(Qt::white);
    return card;
}

// Rows are accessed as 32-bit QRgb, which BlankCard's format fits; end any painter on the card
// first.
void FinishCard(QImage& card)
{
    const QRgb edge = kCardEdge.rgb();
    for (int y = 0; y < card.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(card.scanLine(y));
        for (int x = 0; x < card.width(); ++x) {
            const double distance = CardOutlineDistance(x, y);
            if (distance >= 0.0) {
                line[x] = qRgb(0, 0, 0);
                continue;
            }
            // Straight edges come out exactly one design pixel wide; along the
            // corners the edge fades into the card over one device pixel.
            const double ink = std::clamp(pictureScale * (1.0 + distance) + 0.5, 0.0, 1.0);
            // At 1x the outermost pixel of a straight side, distance -0.5, gets ink 1; the next,
            // at -1.5, gets 0 and stays as painted.
            if (ink <= 0.0) continue;
            const auto mix = [ink](int over, int under) {
                return int(std::lround(over * ink + under * (1.0 - ink)));
            };
            line[x] = qRgb(mix(qRed(edge), qRed(line[x])), mix(qGreen(edge), qGreen(line[x])),
                           mix(qBlue(edge), qBlue(line[x])));
        }
    }
    // Every colour on the card, blends included, keeps its hue when the card
    // is shown selected.
    for (int y = 0; y < card.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(card.scanLine(y));
        for (int x = 0; x < card.width(); ++x) line[x] = kwt::shading::SafeColour(line[x]);
    }
}

// One byte per pixel; OnCard's strict test complements the cut in FinishCard, so the ones fall
// exactly on the pixels blackened there.
std::vector<unsigned char> CardMaskBits()
{
    const int width = kCardWidth * pictureScale, height = kCardHeight * pictureScale;
    std::vector<unsigned char> bits(size_t(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bits[size_t(y * width + x)] = OnCard(x, y) ? 0 : 1;
    return bits;
}

QImage CardWithAlpha(const QImage& card)
{
    // An RGB32 card converts with full alpha, so only the loop below makes pixels transparent.
    QImage result = card.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x)
            if (!OnCard(x, y)) result.setPixel(x, y, qRgba(0, 0, 0, 0));
    return result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
