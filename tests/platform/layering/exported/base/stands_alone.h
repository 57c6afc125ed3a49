// Planted: a header of the layer that needs only the standard library.
#pragma once

#include <cstdint>

inline uint32_t PlantedValue() { return 7; }
