// A GDI source that reaches up into the window system: the violation the
// layering check must report.
#include "gdi/gdi.h"
#include "user/user.h"
