// Reading the screen of the X server the test runs in: screenshots, the
// program's own card pictures, and small pixel questions about them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lantern_e2e {

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, rows top down
    bool Empty() const { return pixels.empty(); }
    // Outside the image: a value no pixel has.
    uint32_t At(int x, int y) const
    {
        return x < 0 || y < 0 || x >= width || y >= height ? 0xFF000000u : pixels[(size_t)y * width + x];
    }
};

// The whole screen of the X server in DISPLAY; empty when it cannot be read.
Image GrabScreen();
// Writes the image as a PNG file (for a look after a failure).
bool WritePng(const Image& image, const std::string& path);
// An uncompressed 24-bit BMP file, as the picture generator writes them.
Image ReadBmp(const std::string& path);

// How many pixels of exactly the colour lie in the rectangle.
int CountColour(const Image& image, int left, int top, int right, int bottom, uint32_t colour);

}  // namespace lantern_e2e
