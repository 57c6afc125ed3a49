// BitBlt SRCCOPY of a 1920x1080 surface should stay within 1.5x of memcpy of
// the same bytes; one 72x100 card (mask SRCAND, face SRCPAINT) under 20 us.
// Both again at 2x and 3x (the argument is the scale in 1/120ths): the same
// logical sizes on four and nine times the device pixels.
#include "gdi/gdi.h"

#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

const int kScreenW = 1920, kScreenH = 1080;
const int kCardW = 72, kCardH = 100;

struct MemoryDC {
    MemoryDC(HBITMAP b) : dc(CreateCompatibleDC(NULL)), bitmap(b), previous(SelectObject(dc, bitmap)) {}
    ~MemoryDC()
    {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
};

void MemcpyFullScreen(benchmark::State& state)
{
    std::vector<uint32_t> from(size_t(kScreenW) * kScreenH, 0xff123456u), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size() * sizeof(uint32_t)));
}
BENCHMARK(MemcpyFullScreen)->Unit(benchmark::kMicrosecond);

// Bitmaps made without a DC, as these, take the program's scale.
struct AtScale {
    explicit AtScale(const benchmark::State& state) : saved(kwt::gdi::ProgramScale())
    {
        kwt::gdi::SetProgramScale(int(state.range(0)));
    }
    ~AtScale() { kwt::gdi::SetProgramScale(saved); }
    int saved;
};

void BitBltSrcCopyFullScreen(benchmark::State& state)
{
    AtScale scale(state);
    MemoryDC from(CreateBitmap(kScreenW, kScreenH, 1, 32, NULL)), to(CreateBitmap(kScreenW, kScreenH, 1, 32, NULL));
    for (auto _ : state) {
        BitBlt(to.dc, 0, 0, kScreenW, kScreenH, from.dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    kwt::gdi::Surface device = kwt::gdi::BitmapSurface(to.bitmap);
    state.SetBytesProcessed(int64_t(state.iterations()) * device.width * device.height * 4);
}
BENCHMARK(BitBltSrcCopyFullScreen)->Unit(benchmark::kMicrosecond)->Arg(kwt::gdi::kScaleOne)->Arg(240)->Arg(360);

void ComposeCard(benchmark::State& state)
{
    AtScale scale(state);
    MemoryDC table(CreateBitmap(kScreenW, kScreenH, 1, 32, NULL));
    std::vector<uint8_t> maskBits(size_t((kCardW + 15) / 16 * 2) * kCardH, 0);
    maskBits[0] = 0xE0;   // a corner
    std::vector<uint32_t> facePixels(size_t(kCardW) * kCardH, 0xffffffu);
    HDC source = CreateCompatibleDC(table.dc);
    HBITMAP mask = CreateBitmap(kCardW, kCardH, 1, 1, maskBits.data());
    HBITMAP face = CreateBitmap(kCardW, kCardH, 1, 32, facePixels.data());
    HGDIOBJ previous = SelectObject(source, mask);
    int x = 0;
    for (auto _ : state) {
        // As the table painter draws one card: select, mask, select, face.
        SelectObject(source, mask);
        BitBlt(table.dc, 100 + x, 200, kCardW, kCardH, source, 0, 0, SRCAND);
        SelectObject(source, face);
        BitBlt(table.dc, 100 + x, 200, kCardW, kCardH, source, 0, 0, SRCPAINT);
        x = (x + 13) % 1000;
        benchmark::ClobberMemory();
    }
    SelectObject(source, previous);
    DeleteObject(mask);
    DeleteObject(face);
    DeleteDC(source);
}
BENCHMARK(ComposeCard)->Unit(benchmark::kMicrosecond)->Arg(kwt::gdi::kScaleOne)->Arg(240)->Arg(360);

void HighlightCard(benchmark::State& state)
{
    MemoryDC table(CreateBitmap(kScreenW, kScreenH, 1, 32, NULL));
    MemoryDC mask(CreateBitmap(kCardW, kCardH, 1, 1, NULL));
    SetBkColor(table.dc, RGB(255, 255, 255));
    SetTextColor(table.dc, RGB(192, 192, 192));
    for (auto _ : state) {
        BitBlt(table.dc, 300, 200, kCardW, kCardH, mask.dc, 0, 0, SRCAND);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(HighlightCard)->Unit(benchmark::kMicrosecond);

// A full-screen copy through a clip of many bands (a dirty region of cards).
void BitBltSrcCopyThroughComplexClip(benchmark::State& state)
{
    MemoryDC from(CreateBitmap(kScreenW, kScreenH, 1, 32, NULL)), to(CreateBitmap(kScreenW, kScreenH, 1, 32, NULL));
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    for (int i = 0; i < 40; ++i) {
        HRGN card = CreateRectRgn(40 * i, 20 * i, 40 * i + kCardW, 20 * i + kCardH);
        CombineRgn(clip, clip, card, RGN_OR);
        DeleteObject(card);
    }
    SelectClipRgn(to.dc, clip);
    for (auto _ : state) {
        BitBlt(to.dc, 0, 0, kScreenW, kScreenH, from.dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    DeleteObject(clip);
}
BENCHMARK(BitBltSrcCopyThroughComplexClip)->Unit(benchmark::kMicrosecond);

}   // namespace
