// Compiles: code above the platform sees the Win32 headers and the framework.
#include "shell/main.h"

#include <windows.h>

int Win32WallProbe()
{
    return GetSystemMetrics(SM_CXSCREEN) > 0;
}
