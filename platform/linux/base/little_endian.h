// Reading the little-endian numbers of Windows file formats (BMP and ICO
// headers, DIB colour tables). Shared by the layer and the resource compiler
// (platform/rc), which checks the same files at build time; header only, with
// nothing but the standard library.
#pragma once

#include <cstdint>

namespace kwt::base {

inline uint16_t ReadLittle16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

inline uint32_t ReadLittle32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}   // namespace kwt::base
