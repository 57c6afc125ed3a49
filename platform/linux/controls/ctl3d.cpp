// The 3-D controls entry points. The desktop's style draws every control in
// its own 3-D look, so there is nothing to register or recolour.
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
