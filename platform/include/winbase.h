#pragma once

#include <windef.h>

// The program's entry point, which the platform's main calls.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName);
