// How a selected card looks: the painter shades it with a bitwise AND of every
// pixel with a grey. A pixel passes when the shading keeps its hue: a greyish
// pixel stays greyish, a coloured one stays coloured with its hue within a few
// degrees. Header only, so that the picture tests (Qt, no platform) and the
// renderer's tests share the one rule.
#pragma once

#include <cmath>
#include <cstdint>

namespace kwt::support {

constexpr uint32_t kShadingGrey = 0xC0C0C0;   // the highlight's grey on displays of 256 colours and more
constexpr double kGreyishChroma = 24;         // below this (of 255) a pixel shows no hue worth keeping
constexpr double kHueBound = 15;              // degrees

struct ChromaOf {
    double chroma = 0, hue = 0;   // hue in degrees, 0 = red
    explicit ChromaOf(uint32_t rgb)
    {
        const double r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
        const double a = r - (g + b) / 2, c = (g - b) * std::sqrt(3.0) / 2;
        chroma = std::hypot(a, c);
        hue = std::atan2(c, a) * 180 / M_PI;
    }
};

// The angle between two hues, 0 to 180 degrees.
inline double HueDistance(double h1, double h2)
{
    double d = std::fabs(h1 - h2);
    while (d > 360) d -= 360;
    return d > 180 ? 360 - d : d;
}

// True when shading the pixel (0xRRGGBB) with the grey keeps its hue.
inline bool ShadingKeepsHue(uint32_t rgb, uint32_t grey = kShadingGrey)
{
    const ChromaOf before(rgb & 0xFFFFFF), after(rgb & grey & 0xFFFFFF);
    if (before.chroma < kGreyishChroma) return after.chroma < kGreyishChroma;
    return after.chroma >= kGreyishChroma && HueDistance(before.hue, after.hue) <= kHueBound;
}

}  // namespace kwt::support
