// The 3-D controls entry points on Windows. The library that once gave dialog
// controls their 3-D look is gone from current Windows and was never part of
// MinGW; the system's controls have that look themselves. A program that
// finds the library missing goes on without it, so each call succeeds and
// changes nothing.
#include <windows.h>

#include <ctl3d.h>

BOOL WINAPI Ctl3dRegister(HINSTANCE)
{
    return TRUE;
}

BOOL WINAPI Ctl3dUnregister(HINSTANCE)
{
    return TRUE;
}

BOOL WINAPI Ctl3dAutoSubclass(HINSTANCE)
{
    return TRUE;
}

BOOL WINAPI Ctl3dColorChange(void)
{
    return TRUE;
}
