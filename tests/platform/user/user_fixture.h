// A fixture for the window system's tests: two window classes whose
// procedure logs every message and lets a test answer any message itself,
// and clean-up that leaves no window behind.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct Logged {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// "UserFrame" (CS_HREDRAW | CS_VREDRAW, arrow pointer) and "UserChild"
// (CS_DBLCLKS, up-arrow pointer); "UserPlain" has neither style.
extern const char kFrameClass[];
extern const char kChildClass[];
extern const char kPlainClass[];

class UserTest : public ::testing::Test {
public:
    // Answers a message before the default handling; return true with
    // `result` set to answer it, false to let it go on.
    using Hook = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT& result)>;
    static void SetHook(Hook hook);

protected:
    void SetUp() override;
    void TearDown() override;

    HWND MakeFrame(DWORD style = WS_OVERLAPPEDWINDOW, int x = 10, int y = 20, int width = 300, int height = 200);
    HWND MakeChild(HWND parent, int id = 7, DWORD style = WS_CHILD | WS_VISIBLE, int x = 0, int y = 0, int width = 100,
                   int height = 80, const char* className = kChildClass);

    static std::vector<Logged>& Log();
    // The messages of the window, or of every window when window is NULL,
    // that are among `kinds` (all when empty), in the order they came.
    static std::vector<UINT> Messages(HWND window, std::vector<UINT> kinds = {});
    static std::vector<Logged> Entries(HWND window, UINT kind);
    static void ClearLog();
    static void Pump();
};

LRESULT CALLBACK LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
