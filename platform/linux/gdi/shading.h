// Colours that stay themselves on a selected card. The painter shades a
// selected card with a bitwise AND of every pixel with a light grey (0xC0 in
// each channel), which keeps only the top two bits of each channel. A blended
// pixel whose channels straddle those bit boundaries unevenly turns another
// hue under it (a pale red edge goes violet, a light warm grey pink). The
// pictures therefore take, for every pixel, the nearest colour whose shaded
// form is a darker pixel of the same hue: greyish pixels stay grey, coloured
// ones keep their hue within a few degrees.
//
// Header only: the picture generator and the software GDI's picture
// reductions use the one rule.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kwt::shading {

constexpr uint32_t kGrey = 0xC0C0C0;
constexpr double kGreyishChroma = 24;   // of 255: below it a pixel shows no hue worth keeping
constexpr double kHueBound = 10;        // degrees

struct Chroma {
    double chroma, hue;   // hue in degrees
};

inline Chroma ChromaOf(int r, int g, int b)
{
    const double a = r - (g + b) / 2.0, c = (g - b) * 0.8660254037844386;
    return Chroma{std::hypot(a, c), std::atan2(c, a) * 57.29577951308232};
}

// True when the AND with the grey keeps the colour's hue.
inline bool KeepsHue(int r, int g, int b)
{
    const Chroma before = ChromaOf(r, g, b);
    const Chroma after = ChromaOf(r & 0xC0, g & 0xC0, b & 0xC0);
    if (before.chroma < kGreyishChroma) return after.chroma < kGreyishChroma;
    if (after.chroma < kGreyishChroma) return false;
    double d = std::fabs(before.hue - after.hue);
    if (d > 180) d = 360 - d;
    return d <= kHueBound;
}

// The colour nearest to 0xRRGGBB (the top byte is kept) that the shading
// maps to a darker pixel of the same hue; the colour itself when it already is.
inline uint32_t SafeColour(uint32_t pixel)
{
    const int r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
    if (KeepsHue(r, g, b)) return pixel;
    const int channel[3] = {r, g, b};
    int best[3] = {r, g, b};
    long bestDistance = -1;
    // Each neighbouring combination of the channels' top two bits fixes the
    // shaded colour; within it, walk from the colour towards a lighter form of
    // that shaded colour (the same hue) until the hue holds.
    for (int q = 0; q < 27; ++q) {
        int bits[3], low[3], start[3];
        bool valid = true;
        for (int i = 0, code = q; i < 3; ++i, code /= 3) {
            bits[i] = (channel[i] >> 6) + code % 3 - 1;
            if (bits[i] < 0 || bits[i] > 3) valid = false;
            low[i] = bits[i] * 64;
            start[i] = std::clamp(channel[i], low[i], low[i] + 63);
        }
        if (!valid) continue;
        const int lift = std::clamp((start[0] + start[1] + start[2] - low[0] - low[1] - low[2]) / 3, 0, 63);
        for (int step = 0; step <= 16; ++step) {
            int c[3];
            for (int i = 0; i < 3; ++i) c[i] = start[i] + ((low[i] + lift - start[i]) * step + 8) / 16;
            if (!KeepsHue(c[0], c[1], c[2])) continue;
            long distance = 0;
            for (int i = 0; i < 3; ++i) distance += long(c[i] - channel[i]) * (c[i] - channel[i]);
            if (bestDistance < 0 || distance < bestDistance) {
                bestDistance = distance;
                std::copy(c, c + 3, best);
            }
            break;
        }
    }
    return (pixel & 0xff000000u) | (uint32_t(best[0]) << 16) | (uint32_t(best[1]) << 8) | uint32_t(best[2]);
}

}  // namespace kwt::shading
