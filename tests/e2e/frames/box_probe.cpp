// A Win32 program of one message box without an owner, for frames_e2e: it
// asks "Deal again?" and ends with exit code 0 when the answer is No.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return MessageBoxA(NULL, "Deal again?", "Frames Probe", MB_YESNO | MB_ICONQUESTION) == IDNO ? 0 : 1;
}
