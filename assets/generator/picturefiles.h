// Writing the generated pictures in the formats the resource compilers take:
// 24-bit and 1-bit BMP files and icon files. The writers are our own so that
// every byte of the output is fixed by the picture alone (no time stamps, no
// encoder choices), which keeps builds reproducible.
#pragma once

#include <QImage>
#include <QString>
#include <vector>

// Bottom-up 24-bit BMP of the image's colour channels. Returns false when the
// file cannot be written.
bool WriteBmp24(const QImage& image, const QString& path);

// Bottom-up 1-bit BMP with the palette black (index 0), white (index 1);
// bits[y * width + x] is 1 for white.
bool WriteBmp1(const std::vector<unsigned char>& bits, int width, int height, const QString& path);

// Icon file with one 32-bit entry (colour with alpha, plus the AND mask that
// older readers use) per image, in the order given. Images must be square and
// at most 256 pixels wide.
bool WriteIco(const std::vector<QImage>& images, const QString& path);
