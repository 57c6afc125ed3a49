// Reads an open dialog's text the way another Windows program would: finds
// the visible top-level window with the given title and prints the text of
// its control with the given id, then a line feed. Ends with 1 (and prints
// nothing) when there is no such window or control.
//
//   dialog_text.exe "About Kestrel's Brambles Solitaire" 100
//
// The Wine tests run it beside a program, in the same Wine session, to read
// lines of its About box that the screen shows only as pixels.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: dialog_text TITLE ID\n");
        return 2;
    }
    HWND dialog = FindWindowA(NULL, argv[1]);
    if (!dialog || !IsWindowVisible(dialog)) return 1;
    HWND control = GetDlgItem(dialog, atoi(argv[2]));
    if (!control || !IsWindowVisible(control)) return 1;
    char text[512] = "";
    GetWindowTextA(control, text, sizeof text);
    printf("%s\n", text);
    return 0;
}
