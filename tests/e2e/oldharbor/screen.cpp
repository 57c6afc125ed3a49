/*
 * Moves pictures in and out of memory and reads cards from them. GrabScreen and WritePng exchange
 * binary PPM data with ImageMagick commands through pipes, while ReadBmp decodes a file directly;
 * all use 0xRRGGBB pixels with the top row first. TableReader loads its faces with ReadBmp, then
 * compares them with a grabbed screen at the places Geometry computes, shifted by the table's
 * origin. A failed grab or load gives an empty Image, so callers must check for that or for its
 * size.
 */
#include "screen.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace oldharbor_e2e {

Image GrabScreen()
{
    Image image;
    FILE* pipe = popen("import -window root -depth 8 ppm:- 2>/dev/null", "r");
    if (!pipe) return image;
    int width = 0, height = 0, maximum = 0;
    // Exactly one whitespace byte separates the PPM header from the pixels, and fgetc takes just
    // that; a trailing space in the fscanf format would also swallow pixel bytes that look like
    // whitespace. A maximum of 255 means one byte per channel, as the buffer size below assumes.
    if (fscanf(pipe, "P6 %d %d %d", &width, &height, &maximum) == 3 && maximum == 255 && fgetc(pipe) != EOF) {
        std::vector<unsigned char> bytes((size_t)width * height * 3);
        // The image is filled only after a complete read, so a grab that breaks off stays empty.
        if (fread(bytes.data(), 1, bytes.size(), pipe) == bytes.size()) {
            image.width = width;
            image.height = height;
            image.pixels.resize((size_t)width * height);
            for (size_t i = 0; i < image.pixels.size(); ++i)
                image.pixels[i] = (uint32_t)bytes[3 * i] << 16 | (uint32_t)bytes[3 * i + 1] << 8 | bytes[3 * i + 2];
        }
    }
    pclose(pipe);
    return image;
}

bool WritePng(const Image& image, const std::string& path)
{
    std::string command = "convert ppm:- '" + path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "w");
    if (!pipe) return false;
    fprintf(pipe, "P6 %d %d 255\n", image.width, image.height);
    for (uint32_t pixel : image.pixels) {
        unsigned char rgb[3] = {(unsigned char)(pixel >> 16), (unsigned char)(pixel >> 8), (unsigned char)pixel};
        fwrite(rgb, 1, 3, pipe);
    }
    // pclose waits for convert and returns its status, so a failed conversion gives false.
    return pclose(pipe) == 0;
}

static uint32_t Little(const std::vector<unsigned char>& b, size_t at, int bytes)
{
    uint32_t value = 0;
    // The lowest byte comes first in the file, so the loop runs from the last one down: bytes 2C
    // 01 give 0x012C, 300.
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | b[at + (size_t)i];
    return value;
}

Image ReadBmp(const std::string& path)
{
    Image image;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file header and a 40-byte info header take 54 bytes, so the fixed offsets read below
    // exist.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return image;
    const uint32_t offset = Little(b, 10, 4);
    const int width = (int)Little(b, 18, 4);
    const int rawHeight = (int)Little(b, 22, 4);
    const int bits = (int)Little(b, 28, 2);
    if ((bits != 24 && bits != 32) || Little(b, 30, 4) != 0 || width <= 0 || rawHeight == 0) return image;
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    // Rows are padded to a multiple of 4 bytes: 73 pixels of 24 bits take 219 bytes and a stride
    // of 220.
    const size_t stride = ((size_t)width * bits / 8 + 3) & ~(size_t)3;
    if (offset + stride * height > b.size()) return image;
    image.width = width;
    image.height = height;
    image.pixels.resize((size_t)width * height);
    for (int row = 0; row < height; ++row) {
        const int y = rawHeight > 0 ? height - 1 - row : row;   // bottom-up unless the height is negative
        for (int x = 0; x < width; ++x) {
            size_t at = offset + stride * row + (size_t)x * bits / 8;
            image.pixels[(size_t)y * width + x] = (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 1] << 8 | b[at];
        }
    }
    return image;
}

Geometry Geometry::ForScreen(int screenWidth)
{
    // The program's own layout: six gaps of c across the top row, the
    // columns with gaps of s below it; a fanned pile's first card lies 2
    // pixels inside its rectangle.
    Geometry g;
    g.screenWidth = screenWidth;
    const int c = (screenWidth - 7 * CardWidth - 16) / 6;
    g.reserve = {c + 2, 22};
    int left = c + 3 * CardWidth + c;
    for (int f = 0; f < 4; ++f) {
        g.foundations[f] = {left + 2, 22};
        left += CardWidth + 4 + c;
    }
    // At 1024 wide, gap is (1024 - 648) / 10 = 37, so the columns start at 37, 146 and so on, 109
    // apart, up to 909.
    int gap = (screenWidth - 9 * CardWidth) / 10;
    left = gap;
    if (gap <= 0) {
        left = (screenWidth - 9 * CardWidth) / 2;
        gap = 0;
    }
    for (int n = 0; n < 9; ++n) {
        g.columns[n] = {left, 20 + CardHeight + 4 + 20 + 2};
        left += CardWidth + gap;
    }
    return g;
}

bool TableReader::LoadFaces(const std::string& picturesDir)
{
    faces_.clear();
    for (int id = 0; id < 52; ++id) {
        char name[32];
        snprintf(name, sizeof name, "/card_%02d.bmp", id);
        Image face = ReadBmp(picturesDir + name);
        if (face.width != Geometry::CardWidth || face.height != Geometry::CardHeight) return false;
        faces_.push_back(std::move(face));
    }
    return true;
}

int TableReader::CardAt(const Image& screen, int x, int y) const
{
    // The corner that every fanned card shows: 20 pixels down, 23 across,
    // less the rounded edge.
    int best = -1, bestMatches = 0;
    for (int id = 0; id < (int)faces_.size(); ++id) {
        int matches = 0;
        for (int dy = 3; dy < 19; ++dy)
            for (int dx = 3; dx < 22; ++dx) matches += faces_[id].At(dx, dy) == screen.At(x + dx, y + dy);
        // Ties keep the lower id, since only a higher count replaces the best. Places off the
        // screen read as 0xFF000000, which matches no face pixel.
        if (matches > bestMatches) {
            bestMatches = matches;
            best = id;
        }
    }
    return bestMatches >= 16 * 19 * 97 / 100 ? best : -1;
}

Position TableReader::Read(const Image& screen, Point origin, const Geometry& g) const
{
    Position p;
    for (int i = 0; i < 7; ++i) {
        Point at = g.ReserveCard(i);
        int id = CardAt(screen, origin.x + at.x, origin.y + at.y);
        // The reserve ends at its first place without a card, whereas an empty foundation is
        // merely skipped, as the others do not depend on it.
        if (id < 0) break;
        p.reserve.push_back(id);
    }
    for (int f = 0; f < 4; ++f) {
        int top = CardAt(screen, origin.x + g.foundations[f].x, origin.y + g.foundations[f].y);
        if (top < 0) continue;
        for (int id = top - top % 13 + 12, n = 0; n <= Rank(top); ++n) {
            p.foundations[f].push_back(id);
            id = n == 0 ? top - top % 13 : id + 1;
        }
    }
    for (int c = 0; c < 9; ++c) {
        for (int k = 0;; ++k) {
            Point at = g.ColumnCard(c, k);
            // Bounds the loop, which otherwise ends only at a place without a card.
            if (at.y + Geometry::CardHeight > screen.height) break;
            int id = CardAt(screen, origin.x + at.x, origin.y + at.y);
            if (id < 0) break;
            p.columns[c].push_back(id);
        }
    }
    return p;
}

std::optional<Point> FindTableOrigin(const Image& screen, int frameLeft, int frameTop, uint32_t background)
{
    for (int y = frameTop; y < frameTop + 80 && y < screen.height; ++y)
        if (screen.At(frameLeft + 3, y) == background && screen.At(frameLeft + 300, y) == background)
            return Point{frameLeft, y};
    return std::nullopt;
}

}  // namespace oldharbor_e2e
