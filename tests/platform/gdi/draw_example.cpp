// A Win32 program and nothing more: draws into a memory bitmap, prints pixels.
#include <windows.h>

#include <stdio.h>

// Fills a 10x10 memory bitmap, adds a line and a single pixel, then prints three pixels and the
// bitmap's size and depth, all without a window. The original pen and bitmap are selected back
// before the deletions, since GDI objects should not be deleted while a DC holds them.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bitmap = CreateBitmap(10, 10, 1, 32, NULL);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    RECT all = {0, 0, 10, 10};
    HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
    FillRect(dc, &all, green);
    HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(dc, blue);
    MoveToEx(dc, 9, 0, NULL);
    // The end point (9,10) is left out, so rows 0 to 9 of the last column turn blue.
    LineTo(dc, 9, 10);
    SetPixel(dc, 0, 0, RGB(255, 0, 0));
    // These points meet the red pixel, the green fill and the blue line in turn.
    int points[3][2] = {{0, 0}, {5, 5}, {9, 9}};
    for (int i = 0; i < 3; ++i) {
        COLORREF c = GetPixel(dc, points[i][0], points[i][1]);
        printf("pixel %d,%d = %d %d %d\n", points[i][0], points[i][1], GetRValue(c), GetGValue(c), GetBValue(c));
    }
    BITMAP info;
    GetObjectA(bitmap, sizeof info, &info);
    printf("bitmap %ldx%ld, %d bits\n", (long)info.bmWidth, (long)info.bmHeight, info.bmBitsPixel);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBitmap);
    DeleteObject(blue);
    DeleteObject(green);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return 0;
}
