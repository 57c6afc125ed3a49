/*
 * Turns finished pictures into the bytes of BMP and icon files. Each writer builds the complete
 * file in one byte array out of the small Put helpers, which append and keep no position, so
 * fields must be put in file order. Sizes and offsets are worked out before the data they
 * describe. Nothing touches the disk until Save gets the finished array, and its result is the
 * writer's result.
 */
#include "picturefiles.h"

#include <QFile>
#include <QSaveFile>

namespace {

void Put16(QByteArray& out, unsigned value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// Low half first, and Put16 puts the low byte first, so 0x00FFFFFF becomes FF FF FF 00 on any
// host.
void Put32(QByteArray& out, unsigned value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Rows of both formats fill whole 32-bit words, so the bits are rounded up: 10 pixels at 24 bits
// are 240 bits, 8 words, 32 bytes.
int RowBytes(int width, int bitsPerPixel)
{
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

// BITMAPINFOHEADER: 40 bytes, no compression, 2835 pixels per metre (72 dpi).
void PutInfoHeader(QByteArray& out, int width, int height, int bitsPerPixel,
                   unsigned imageBytes, unsigned paletteEntries)
{
    Put32(out, 40);
    Put32(out, unsigned(width));
    // A positive height means the bottom row comes first, which is why the writers count y down.
    Put32(out, unsigned(height));
    Put16(out, 1);
    Put16(out, unsigned(bitsPerPixel));
    Put32(out, 0);
    Put32(out, imageBytes);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, paletteEntries);
    Put32(out, 0);
}

void PutFileHeader(QByteArray& out, unsigned fileBytes, unsigned pixelOffset)
{
    out.append('B');
    out.append('M');
    Put32(out, fileBytes);
    Put32(out, 0);
    Put32(out, pixelOffset);
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failed write leaves an
// earlier file at this path as it was.
bool Save(const QByteArray& bytes, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) return false;
    return file.commit();
}

} // namespace

bool WriteBmp24(const QImage& source, const QString& path)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int width = image.width(), height = image.height();
    const int rowBytes = RowBytes(width, 24);
    const unsigned imageBytes = unsigned(rowBytes * height);
    QByteArray out;
    PutFileHeader(out, 54 + imageBytes, 54);
    PutInfoHeader(out, width, height, 24, imageBytes, 0);
    for (int y = height - 1; y >= 0; --y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            out.append(char(qBlue(line[x])));
            out.append(char(qGreen(line[x])));
            out.append(char(qRed(line[x])));
        }
        // Pads the row to the length that the headers were computed with.
        out.append(QByteArray(rowBytes - width * 3, '\0'));
    }
    return Save(out, path);
}

bool WriteBmp1(const std::vector<unsigned char>& bits, int width, int height, const QString& path)
{
    const int rowBytes = RowBytes(width, 1);
    const unsigned imageBytes = unsigned(rowBytes * height);
    // The two palette entries of 4 bytes lie between the headers and the pixels, which therefore
    // start at byte 62.
    const unsigned pixelOffset = 54 + 2 * 4;
    QByteArray out;
    PutFileHeader(out, pixelOffset + imageBytes, pixelOffset);
    PutInfoHeader(out, width, height, 1, imageBytes, 2);
    Put32(out, 0x00000000);  // index 0: black
    Put32(out, 0x00FFFFFF);  // index 1: white
    for (int y = height - 1; y >= 0; --y) {
        // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in byte 1. Bits left
        // at zero are black or padding.
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < width; ++x)
            if (bits[size_t(y * width + x)]) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out.append(row);
    }
    return Save(out, path);
}

bool WriteIco(const std::vector<QImage>& images, const QString& path)
{
    std::vector<QByteArray> entries;
    for (const QImage& source : images) {
        const QImage image = source.convertToFormat(QImage::Format_ARGB32);
        const int size = image.width();
        // One unsuitable image fails the whole call before anything is written.
        if (size != image.height() || size > 256) return false;
        const int maskRowBytes = RowBytes(size, 1);
        const unsigned imageBytes = unsigned(size * size * 4 + maskRowBytes * size);
        QByteArray entry;
        // An icon's header counts the colour and the mask rows together: twice the height.
        PutInfoHeader(entry, size, size * 2, 32, imageBytes, 0);
        for (int y = size - 1; y >= 0; --y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < size; ++x) {
                entry.append(char(qBlue(line[x])));
                entry.append(char(qGreen(line[x])));
                entry.append(char(qRed(line[x])));
                entry.append(char(qAlpha(line[x])));
            }
        }
        // The mask has the opposite sense to alpha: a set bit lets the background through, here
        // where alpha is below 128.
        for (int y = size - 1; y >= 0; --y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            QByteArray row(maskRowBytes, '\0');
            for (int x = 0; x < size; ++x)
                if (qAlpha(line[x]) < 128) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
            entry.append(row);
        }
        entries.push_back(entry);
    }
    QByteArray out;
    Put16(out, 0);
    Put16(out, 1);  // icon, not cursor
    Put16(out, unsigned(entries.size()));
    // Image data starts behind the 6-byte header and one 16-byte directory entry per image: with
    // five images, at byte 86.
    unsigned offset = unsigned(6 + 16 * entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const int size = images[i].width();
        // A byte cannot hold 256, so the format writes that size as 0.
        out.append(char(size == 256 ? 0 : size));
        out.append(char(size == 256 ? 0 : size));
        out.append('\0');  // no palette
        out.append('\0');
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, unsigned(entries[i].size()));
        Put32(out, offset);
        offset += unsigned(entries[i].size());
    }
    for (const QByteArray& entry : entries) out.append(entry);
    return Save(out, path);
}
