// The 3-D controls library: programs register with it at start, let it give
// their dialogs the 3-D look, tell it about system colour changes and
// unregister at exit. Here the desktop's style draws every control, so each
// call only reports success.
#pragma once

#include <windef.h>

BOOL WINAPI Ctl3dRegister(HINSTANCE instance);
BOOL WINAPI Ctl3dUnregister(HINSTANCE instance);
BOOL WINAPI Ctl3dAutoSubclass(HINSTANCE instance);
BOOL WINAPI Ctl3dColorChange(void);
