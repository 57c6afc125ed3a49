// The ICO decoder on any bytes: it answers false or pictures that are whole.
#include "user/icon.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<QImage> images;
    if (kwt::user::DecodeIconFile(data, size, images)) {
        for (const QImage& image : images)
            if (image.isNull() || image.format() != QImage::Format_ARGB32) abort();
    }
    return 0;
}
