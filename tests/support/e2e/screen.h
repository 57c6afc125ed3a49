// Reading the screen of the X server in DISPLAY (through ImageMagick's
// import; the display named in KWT_E2E_SCREEN_DISPLAY instead, where the
// harness has one that shows the screen), the program's own pictures (uncompressed BMP files, as the picture
// generator writes them), and small pixel questions about them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kwt::e2e {

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;   // 0xRRGGBB, rows top down
    bool Empty() const { return pixels.empty(); }
    // Outside the image: a value no pixel has.
    uint32_t At(int x, int y) const
    {
        return x < 0 || y < 0 || x >= width || y >= height ? Outside : pixels[(size_t)y * width + x];
    }
    bool operator==(const Image&) const = default;
    static constexpr uint32_t Outside = 0xFF000000u;
};

// The whole screen; empty when it cannot be read.
Image GrabScreen();
// The part of the screen at x, y of the given size; empty when it cannot be
// read.
Image GrabRegion(int x, int y, int width, int height);
// Writes the image as a PNG file; false when it could not.
bool WritePng(const Image& image, const std::string& path);
// An uncompressed 24- or 32-bit BMP file; empty when it cannot be read.
Image ReadBmp(const std::string& path);

// How many pixels of exactly the colour lie in the rectangle.
int CountColour(const Image& image, int left, int top, int right, int bottom, uint32_t colour);
// Whether the picture shows whole in the image with its top left corner at
// x, y.
bool Shows(const Image& image, const Image& picture, int x, int y);

}   // namespace kwt::e2e
