// The BMP decoder on any bytes: it answers false or a whole picture, and
// never reads or writes outside what it was given.
#include "gdi/gdi.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kwt::gdi::DecodedImage image;
    if (kwt::gdi::DecodeBmpFile(data, size, &image)) {
        if (image.width <= 0 || image.height <= 0 ||
            image.pixels.size() != size_t(image.width) * size_t(image.height))
            abort();
    }
    return 0;
}
