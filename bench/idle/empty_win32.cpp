// The second yardstick of the idle benchmark: an empty Win32 window on the
// project's platform layer, about the size of a card table, with the table's
// 100 ms timer and a WM_TIMER that does nothing. Beside the empty Qt window it
// shows what the layer's message loop costs; beside a game, what the game's
// tick costs on top.
#include <windows.h>

static LRESULT CALLBACK YardstickProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER: return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = YardstickProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    windowClass.lpszClassName = "KWTYardstick";
    if (!RegisterClassA(&windowClass)) return 1;
    HWND window = CreateWindowExA(0, "KWTYardstick", "Win32 yardstick", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, 800,
                                  600, NULL, NULL, instance, NULL);
    if (!window || !SetTimer(window, 100, 100, NULL)) return 1;
    ShowWindow(window, show);
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return (int)message.wParam;
}
