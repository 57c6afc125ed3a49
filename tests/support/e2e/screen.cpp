/*
 * Brings screen grabs and BMP files into one pixel layout, so that a picture from disk can be
 * compared exactly with what the screen shows. Grabs arrive as a PPM stream piped from import,
 * while BMP files are parsed here byte by byte. A read that fails gives an empty Image rather than
 * an error. The pixel questions at the end work on the Images alone and leave points outside them
 * to Image::At.
 */
#include "e2e/screen.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kwt::e2e {

namespace {

// A binary PPM (P6) from the command's standard output.
Image ReadPpm(const std::string& command)
{
    Image image;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return image;
    int width = 0, height = 0, maximum = 0;
    // fgetc takes the single whitespace byte that ends the header; left in the stream, it would
    // shift every colour by one byte.
    if (fscanf(pipe, "P6 %d %d %d", &width, &height, &maximum) == 3 && maximum == 255 && fgetc(pipe) != EOF &&
        width > 0 && height > 0) {
        std::vector<unsigned char> rgb((size_t)width * height * 3);
        // The image gets its size only after a full read, so a stream that is cut short leaves it
        // empty.
        if (fread(rgb.data(), 1, rgb.size(), pipe) == rgb.size()) {
            image.width = width;
            image.height = height;
            image.pixels.resize((size_t)width * height);
            for (size_t i = 0; i < image.pixels.size(); ++i)
                image.pixels[i] = (uint32_t)rgb[3 * i] << 16 | (uint32_t)rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
        }
    }
    pclose(pipe);
    return image;
}

// Works from the highest byte down: 36 00 00 00 gives 0x36, which is 54. The caller has to ensure
// that at + count stays within bytes.
uint32_t LittleEndian(const std::vector<unsigned char>& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + (size_t)i];
    return value;
}

// import's reading of the screen: the root window of DISPLAY, or of the
// display that shows the screen where the harness names one (a Wayland
// compositor's window, when the programs' X server is Xwayland, whose root
// window holds no picture).
std::string ImportRoot()
{
    const char* screen = std::getenv("KWT_E2E_SCREEN_DISPLAY");
    // A variable that is set but empty counts as unset.
    return screen && *screen ? std::string("import -display '") + screen + "' -window root"
                             : std::string("import -window root");
}

}   // namespace

Image GrabScreen()
{
    return ReadPpm(ImportRoot() + " -depth 8 ppm:- 2>/dev/null");
}

Image GrabRegion(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0) return Image();
    Image image = ReadPpm(ImportRoot() + " -crop " + std::to_string(width) + "x" + std::to_string(height) + "+" +
                          std::to_string(x) + "+" + std::to_string(y) + " +repage -depth 8 ppm:- 2>/dev/null");
    // A region reaching past the screen comes back cut.
    return image.width == width && image.height == height ? image : Image();
}

bool WritePng(const Image& image, const std::string& path)
{
    if (image.Empty()) return false;
    FILE* pipe = popen(("convert ppm:- '" + path + "' 2>/dev/null").c_str(), "w");
    if (!pipe) return false;
    fprintf(pipe, "P6 %d %d 255\n", image.width, image.height);
    for (uint32_t pixel : image.pixels) {
        unsigned char rgb[3] = {(unsigned char)(pixel >> 16), (unsigned char)(pixel >> 8), (unsigned char)pixel};
        fwrite(rgb, 1, 3, pipe);
    }
    // pclose returns convert's exit status, which tells whether the conversion succeeded.
    return pclose(pipe) == 0;
}

Image ReadBmp(const std::string& path)
{
    Image image;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 14-byte file header and the 40-byte info header make 54, so the header fields read below
    // are within bounds.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return image;
    const uint32_t offset = LittleEndian(b, 10, 4);
    const int width = (int)LittleEndian(b, 18, 4);
    const int storedHeight = (int)LittleEndian(b, 22, 4);
    const int bits = (int)LittleEndian(b, 28, 2);
    if ((bits != 24 && bits != 32) || LittleEndian(b, 30, 4) != 0 || width <= 0 || storedHeight == 0) return image;
    const int height = storedHeight < 0 ? -storedHeight : storedHeight;
    // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits take 9 bytes and are stored as
    // 12.
    const size_t stride = ((size_t)width * bits / 8 + 3) & ~(size_t)3;
    if (offset + stride * height > b.size()) return image;
    image.width = width;
    image.height = height;
    image.pixels.resize((size_t)width * height);
    for (int row = 0; row < height; ++row) {
        const int y = storedHeight > 0 ? height - 1 - row : row;   // bottom-up unless the height is negative
        for (int x = 0; x < width; ++x) {
            const size_t at = offset + stride * row + (size_t)x * bits / 8;
            // The file stores blue, green, red; at 32 bits the fourth byte is dropped, which keeps
            // the top byte zero as in a screen grab.
            image.pixels[(size_t)y * width + x] = (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 1] << 8 | b[at];
        }
    }
    return image;
}

// right and bottom are exclusive: left 2 and right 5 cover three columns. The rectangle may reach
// past the image, where At gives Outside.
int CountColour(const Image& image, int left, int top, int right, int bottom, uint32_t colour)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) count += image.At(x, y) == colour;
    return count;
}

bool Shows(const Image& image, const Image& picture, int x, int y)
{
    // Without this an empty picture would match anywhere, as the loops would find no difference.
    if (picture.Empty()) return false;
    for (int row = 0; row < picture.height; ++row)
        for (int column = 0; column < picture.width; ++column)
            if (image.At(x + column, y + row) != picture.At(column, row)) return false;
    return true;
}

}   // namespace kwt::e2e
