// Planted: a header of the layer that needs another header of the layer.
#pragma once

#include <cstdint>
#include "user/user.h"
