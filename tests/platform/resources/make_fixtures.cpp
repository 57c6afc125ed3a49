// Writes the small pictures the resource tests' script names, into the
// directory given: the way the card pictures reach the programs' scripts.
//   picture.bmp  4 x 2, 24 bits: top row red, green, blue, white; bottom row black, grey, yellow, cyan
//   mono.bmp     8 x 2, 1 bit: top row alternating white/black, bottom row black
//   app.ico      16 x 16 (8 bits, AND mask) and 32 x 32 (32 bits with alpha)
//   large.ico    48 x 48, 24 bits, its top-left quarter masked out
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Bytes {
    std::string data;
    void u8(uint8_t v) { data += char(v); }
    void u16(uint16_t v) { u8(uint8_t(v)); u8(uint8_t(v >> 8)); }
    void u32(uint32_t v) { u16(uint16_t(v)); u16(uint16_t(v >> 16)); }
    void pad4() { while (data.size() % 4) u8(0); }
};

void InfoHeader(Bytes& b, int width, int height, int bits, int colours)
{
    b.u32(40); b.u32(uint32_t(width)); b.u32(uint32_t(height)); b.u16(1); b.u16(uint16_t(bits));
    b.u32(0); b.u32(0); b.u32(0); b.u32(0); b.u32(uint32_t(colours)); b.u32(0);
}

std::string PictureBmp()
{
    const uint32_t rows[2][4] = {{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, {0x000000, 0x808080, 0xFFFF00, 0x00FFFF}};
    Bytes bits;
    for (int y = 1; y >= 0; --y) {  // bottom-up
        for (uint32_t rgb : rows[y]) { bits.u8(uint8_t(rgb)); bits.u8(uint8_t(rgb >> 8)); bits.u8(uint8_t(rgb >> 16)); }
        bits.pad4();
    }
    Bytes file;
    file.u8('B'); file.u8('M'); file.u32(uint32_t(54 + bits.data.size())); file.u32(0); file.u32(54);
    InfoHeader(file, 4, 2, 24, 0);
    return file.data + bits.data;
}

std::string MonoBmp()
{
    Bytes file;
    file.u8('B'); file.u8('M'); file.u32(54 + 8 + 8); file.u32(0); file.u32(54 + 8);
    InfoHeader(file, 8, 2, 1, 2);
    file.u32(0x000000); file.u32(0xFFFFFF);            // palette: 0 black, 1 white
    file.u8(0x00); file.u8(0); file.u8(0); file.u8(0);  // bottom row: black
    file.u8(0xAA); file.u8(0); file.u8(0); file.u8(0);  // top row: white, black, ...
    return file.data;
}

// An ICO file of the given DIB pictures.
std::string IconFile(const std::vector<std::pair<int, std::string>>& pictures)
{
    Bytes file;
    file.u16(0); file.u16(1); file.u16(uint16_t(pictures.size()));
    uint32_t offset = uint32_t(6 + 16 * pictures.size());
    for (const auto& [size, dib] : pictures) {
        file.u8(uint8_t(size)); file.u8(uint8_t(size)); file.u8(0); file.u8(0); file.u16(1); file.u16(32);
        file.u32(uint32_t(dib.size())); file.u32(offset);
        offset += uint32_t(dib.size());
    }
    for (const auto& picture : pictures) file.data += picture.second;
    return file.data;
}

// 16 x 16, 8 bits: palette entry 1 is red; the left half is masked out.
std::string Small8BitDib()
{
    Bytes b;
    InfoHeader(b, 16, 32, 8, 2);
    b.u32(0x000000); b.u32(0xFF0000);
    for (int y = 0; y < 16; ++y) for (int x = 0; x < 16; ++x) b.u8(1);
    for (int y = 0; y < 16; ++y) { b.u8(0xFF); b.u8(0x00); b.u8(0); b.u8(0); }
    return b.data;
}

// 32 x 32, 32 bits: opaque blue except a transparent top row.
std::string Large32BitDib()
{
    Bytes b;
    InfoHeader(b, 32, 64, 32, 0);
    for (int y = 31; y >= 0; --y)
        for (int x = 0; x < 32; ++x) b.u32(y == 0 ? 0x00000000u : 0xFF0000FFu);
    for (int y = 0; y < 32; ++y) b.u32(0);
    return b.data;
}

// 48 x 48, 24 bits, green; the AND mask hides the top-left quarter.
std::string Green24BitDib()
{
    Bytes b;
    InfoHeader(b, 48, 96, 24, 0);
    for (int y = 0; y < 48; ++y) { for (int x = 0; x < 48; ++x) { b.u8(0); b.u8(0xFF); b.u8(0); } b.pad4(); }
    for (int y = 47; y >= 0; --y) {
        for (int byte = 0; byte < 6; ++byte) b.u8(y < 24 && byte < 3 ? 0xFF : 0x00);
        b.u8(0); b.u8(0);
    }
    return b.data;
}

bool Write(const std::string& path, const std::string& data)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << data;
    return bool(file);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fixtures directory\n");
        return 2;
    }
    std::string directory = argv[1];
    bool ok = Write(directory + "/picture.bmp", PictureBmp()) && Write(directory + "/mono.bmp", MonoBmp()) &&
              Write(directory + "/app.ico", IconFile({{16, Small8BitDib()}, {32, Large32BitDib()}})) &&
              Write(directory + "/large.ico", IconFile({{48, Green24BitDib()}}));
    return ok ? 0 : 1;
}
