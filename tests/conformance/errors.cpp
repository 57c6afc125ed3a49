// Error codes: what each call returns on a bad argument and what
// GetLastError says afterwards. The last error is set to a marker first, so
// a call that sets none shows the marker.
#include "probe.h"
#include "conformance_ids.h"

using probe::Say;

namespace {

const DWORD Marker = 0xDEAD;

void Mark()
{
    SetLastError(Marker);
}

DWORD Error()
{
    return GetLastError();
}

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

}   // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PlainProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "ErrorsFrame";
    Say("RegisterClassA", "%s", probe::YesNo(RegisterClassA(&windowClass) != 0));
    Mark();
    Say("RegisterClassA again", "%s error=%lu", probe::YesNo(RegisterClassA(&windowClass) != 0), Error());

    HWND frame = CreateWindowExA(0, "ErrorsFrame", "Errors", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150, NULL, NULL,
                                 instance, NULL);
    HWND gone = CreateWindowExA(0, "ErrorsFrame", "Gone", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150, NULL, NULL,
                                instance, NULL);
    DestroyWindow(gone);

    Mark();
    HWND none = CreateWindowExA(0, "NoSuchClass", "", WS_CHILD, 0, 0, 10, 10, frame, NULL, instance, NULL);
    Say("CreateWindowExA unknown class", "%s error=%lu", probe::YesNo(none != NULL), Error());

    Mark();
    Say("IsWindow destroyed", "%s error=%lu", probe::YesNo(IsWindow(gone)), Error());
    Mark();
    Say("DestroyWindow destroyed", "%s error=%lu", probe::YesNo(DestroyWindow(gone)), Error());
    Mark();
    Say("GetWindowLongA destroyed", "%ld error=%lu", (long)GetWindowLongA(gone, GWL_STYLE), Error());
    Mark();
    Say("SetWindowTextA destroyed", "%s error=%lu", probe::YesNo(SetWindowTextA(gone, "x")), Error());
    Mark();
    RECT rect = {1, 2, 3, 4};
    Say("GetClientRect destroyed", "%s error=%lu", probe::YesNo(GetClientRect(gone, &rect)), Error());
    Mark();
    Say("GetWindowRect destroyed", "%s error=%lu", probe::YesNo(GetWindowRect(gone, &rect)), Error());
    Mark();
    POINT points[2] = {{1, 2}, {3, 4}};
    int mapped = MapWindowPoints(gone, frame, points, 2);
    Say("MapWindowPoints destroyed", "%d error=%lu", mapped, Error());
    Mark();
    mapped = MapWindowPoints(frame, gone, points, 2);
    Say("MapWindowPoints to destroyed", "%d error=%lu", mapped, Error());
    Mark();
    Say("PostMessageA destroyed", "%s error=%lu", probe::YesNo(PostMessageA(gone, WM_USER, 0, 0)), Error());
    Mark();
    Say("SendMessageA destroyed", "%ld error=%lu", (long)SendMessageA(gone, WM_USER, 0, 0), Error());
    Mark();
    Say("ShowWindow destroyed", "%s error=%lu", probe::YesNo(ShowWindow(gone, SW_SHOW)), Error());
    Mark();
    Say("SetTimer destroyed", "%s error=%lu", probe::YesNo(SetTimer(gone, 1, 100, NULL) != 0), Error());
    Mark();
    Say("KillTimer unknown", "%s error=%lu", probe::YesNo(KillTimer(frame, 77)), Error());
    Mark();
    Say("InvalidateRect destroyed", "%s error=%lu", probe::YesNo(InvalidateRect(gone, NULL, TRUE)), Error());
    Mark();
    Say("GetDC destroyed", "%s error=%lu", probe::YesNo(GetDC(gone) != NULL), Error());
    Mark();
    Say("EnableWindow destroyed", "%s error=%lu", probe::YesNo(EnableWindow(gone, FALSE)), Error());
    Mark();
    Say("GetParent destroyed", "%s error=%lu", probe::NameOf(GetParent(gone)), Error());
    Mark();
    Say("SetFocus destroyed", "%s error=%lu", probe::NameOf(SetFocus(gone)), Error());

    // GDI.
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    Mark();
    Say("SelectObject NULL dc", "%s error=%lu", probe::YesNo(SelectObject(NULL, brush) != NULL), Error());
    HDC memory = CreateCompatibleDC(NULL);
    Mark();
    Say("SelectObject NULL object", "%s error=%lu", probe::YesNo(SelectObject(memory, NULL) != NULL), Error());
    Mark();
    Say("DeleteObject NULL", "%s error=%lu", probe::YesNo(DeleteObject(NULL)), Error());
    Mark();
    Say("GetObjectType NULL", "%lu error=%lu", GetObjectType(NULL), Error());
    Mark();
    Say("GetObjectType brush", "%lu error=%lu", GetObjectType(brush), Error());
    Mark();
    Say("GetObjectType memory dc", "%lu error=%lu", GetObjectType(memory), Error());
    Mark();
    Say("CreateCompatibleBitmap zero", "%s error=%lu", probe::YesNo(CreateCompatibleBitmap(memory, 0, 0) != NULL),
        Error());
    Mark();
    Say("DeleteDC NULL", "%s error=%lu", probe::YesNo(DeleteDC(NULL)), Error());
    DeleteDC(memory);
    DeleteObject(brush);
    Mark();
    Say("GetObjectType deleted", "%lu error=%lu", GetObjectType(brush), Error());

    // Strings.
    char text[64];
    Mark();
    int length = LoadStringA(instance, IDS_FIRST, text, sizeof text);
    Say("LoadStringA", "%d \"%s\" error=%lu", length, text, Error());
    memset(text, 'x', sizeof text);
    text[63] = 0;
    Mark();
    length = LoadStringA(instance, IDS_LONG, text, 8);
    Say("LoadStringA short buffer", "%d \"%s\" error=%lu", length, text, Error());
    memset(text, 'x', sizeof text);
    text[63] = 0;
    Mark();
    length = LoadStringA(instance, IDS_FIRST, text, 0);
    Say("LoadStringA zero buffer", "%d first=%c error=%lu", length, text[0], Error());
    Mark();
    length = LoadStringA(instance, IDS_HIGH, text, sizeof text);
    Say("LoadStringA high word", "%d \"%s\" error=%lu", length, length > 0 ? text : "", Error());
    strcpy(text, "unchanged");
    Mark();
    length = LoadStringA(instance, 77, text, sizeof text);
    Say("LoadStringA missing", "%d \"%s\" error=%lu", length, text, Error());
    Mark();
    length = LoadStringA(instance, IDS_SECOND, text, 1);
    Say("LoadStringA one byte", "%d \"%s\" error=%lu", length, text, Error());

    // Menus.
    Mark();
    Say("GetMenuItemCount NULL", "%d error=%lu", GetMenuItemCount(NULL), Error());
    Mark();
    Say("DestroyMenu NULL", "%s error=%lu", probe::YesNo(DestroyMenu(NULL)), Error());
    Mark();
    Say("LoadMenuA missing", "%s error=%lu", probe::YesNo(LoadMenuA(instance, MAKEINTRESOURCEA(77)) != NULL),
        Error());
    Mark();
    Say("LoadBitmapA missing", "%s error=%lu", probe::YesNo(LoadBitmapA(instance, MAKEINTRESOURCEA(77)) != NULL),
        Error());

    DestroyWindow(frame);
    Say("end", "errors");
    return 0;
}
