// A window system source that uses the GDI below it, as it may.
#include "gdi/gdi.h"
#include "user/user.h"
