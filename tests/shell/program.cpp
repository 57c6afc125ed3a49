// The shell tests' shared fixtures.
#include "program.h"

#include "shell/main.h"

#include "module.h"
#include "testing.h"
#include "window_internal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

// ---- Files ----

TemporaryDirectory::TemporaryDirectory()
{
    previous_ = std::filesystem::current_path().string();
    std::string pattern = (std::filesystem::temp_directory_path() / "kwt-shell-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    ChangeDirectory(path_);
}

TemporaryDirectory::~TemporaryDirectory()
{
    ChangeDirectory(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryDirectory::MakeSubdirectories(int count, const std::string& name) const
{
    std::filesystem::path deepest = path_;
    for (int i = 0; i < count; ++i) deepest /= name;
    std::filesystem::create_directories(deepest);
    return deepest.string();
}

void ChangeDirectory(const std::string& path)
{
    std::filesystem::current_path(path);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ReadText(const std::string& path)
{
    std::string text = ReadFile(path);
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];
    return lines;
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool FileExists(const std::string& path)
{
    return std::filesystem::exists(path);
}

std::string SettingsFileText()
{
    return ReadText(SettingsFileName);
}

// ---- A running program ----

extern const kwt::ResourceTable missingCardResources;
extern const kwt::ResourceTable restartMenuResources;
extern const kwt::ResourceTable noSplashResources;

HINSTANCE NoSplashInstance()
{
    return kwt::InstanceForResources(&noSplashResources);
}

HINSTANCE MissingCardInstance()
{
    return kwt::InstanceForResources(&missingCardResources);
}

HINSTANCE RestartMenuInstance()
{
    return kwt::InstanceForResources(&restartMenuResources);
}

int StartProgram(int showCommand)
{
    return InitApplication(GetModuleHandleA(NULL), NULL, showCommand);
}

HWND Frame()
{
    HWND frame = GetFrameWindow();
    return IsWindow(frame) ? frame : NULL;
}

HWND TableWindow()
{
    return GetTableWindow();
}

std::vector<HWND> TopLevelWindows()
{
    std::vector<HWND> windows;
    for (HWND window : kwt::user::AllWindows())
        if (!(GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD)) windows.push_back(window);
    return windows;
}

static HWND FindWindowOfClass(const char* className)
{
    for (HWND window : kwt::user::AllWindows()) {
        char name[64] = "";
        GetClassNameA(window, name, sizeof name);
        if (strcmp(name, className) == 0) return window;
    }
    return NULL;
}

HWND FindSplash()
{
    return FindWindowOfClass(SPLASH_CLASS_NAME);
}

UINT ClassStyle(HWND window)
{
    const kwt::user::Window* record = kwt::user::FindWindowRecord(window);
    return record && record->windowClass ? record->windowClass->style : 0;
}

HWND CreateOtherWindow()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSA other = {};
        other.lpfnWndProc = DefWindowProcA;
        other.hInstance = GetModuleHandleA(NULL);
        other.hCursor = LoadCursorA(NULL, IDC_ARROW);
        other.lpszClassName = "ShellTestOther";
        registered = RegisterClassA(&other) != 0;
    }
    return CreateWindowExA(0, "ShellTestOther", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150, NULL,
                           NULL, GetModuleHandleA(NULL), NULL);
}

static bool DispatchPending()
{
    bool any = false;
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        any = true;
        if (message.message == WM_QUIT) {
            PostQuitMessage((int)message.wParam);  // for the loop that waits for it
            return any;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return any;
}

void PumpFor(int milliseconds)
{
    DWORD start = GetTickCount();
    do {
        if (!DispatchPending()) usleep(1000);
    } while ((int)(GetTickCount() - start) < milliseconds);
}

bool PumpUntil(const std::function<bool()>& condition, int milliseconds)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if ((int)(GetTickCount() - start) >= milliseconds) return false;
        if (!DispatchPending()) usleep(1000);
    }
}

void PumpUntilIdle()
{
    kwt::testing::PumpUntilIdle();
}

static HWND helperWindow;

struct ModalRun {
    std::function<void(HWND)> action;
    int dwell;
    WPARAM closeCommand;
    HWND dialog;
    DWORD seenAt;
    bool busy;
    bool closed;
};
static ModalRun* modalRun;
static bool lastClosedByTest;

bool ModalClosedByTest()
{
    return lastClosedByTest;
}

static LRESULT CALLBACK HelperWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_TIMER || !modalRun || modalRun->busy || modalRun->closed)
        return DefWindowProcA(window, message, wParam, lParam);
    ModalRun& run = *modalRun;
    HWND active = GetActiveWindow();
    if (!run.dialog) {
        if (!active || active == Frame()) return 0;  // the modal loop has not started yet
        run.dialog = active;
        run.seenAt = GetTickCount();
        run.busy = true;
        if (run.action) run.action(run.dialog);
        run.busy = false;
        run.seenAt = GetTickCount();
    } else if ((int)(GetTickCount() - run.seenAt) >= run.dwell) {
        run.closed = true;
        if (IsWindow(run.dialog)) PostMessageA(run.dialog, WM_COMMAND, run.closeCommand, 0);
    }
    return 0;
}

HWND RunModal(const std::function<void()>& opener, const std::function<void(HWND dialog)>& action,
              int dwellMilliseconds, WPARAM closeCommand)
{
    if (!helperWindow) {
        WNDCLASSA helper = {};
        helper.lpfnWndProc = HelperWndProc;
        helper.hInstance = GetModuleHandleA(NULL);
        helper.lpszClassName = "ShellTestHelper";
        RegisterClassA(&helper);
        helperWindow = CreateWindowExA(0, "ShellTestHelper", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL,
                                       GetModuleHandleA(NULL), NULL);
    }
    ModalRun run = {action, dwellMilliseconds, closeCommand, NULL, 0, false, false};
    modalRun = &run;
    SetTimer(helperWindow, 1, 20, NULL);
    opener();
    KillTimer(helperWindow, 1);
    modalRun = NULL;
    lastClosedByTest = run.closed;
    return run.dialog;
}

void StopProgram()
{
    testGame.confirmQuitResult = 1;
    for (HWND window : TopLevelWindows())
        if (window != helperWindow && IsWindow(window)) DestroyWindow(window);
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
        if (message.message != WM_QUIT) DispatchMessageA(&message);
    HINSTANCE instance = GetAppInstance();
    UnregisterClassA(FRAME_CLASS_NAME, instance);
    UnregisterClassA(TABLE_CLASS_NAME, instance);
    UnregisterClassA(SPLASH_CLASS_NAME, instance);
}

// ---- Input ----

void PressAt(HWND window, int x, int y)
{
    kwt::testing::MousePress(window, x, y);
    PumpUntilIdle();
}

void ReleaseAt(HWND window, int x, int y)
{
    kwt::testing::MouseRelease(window, x, y);
    PumpUntilIdle();
}

void MoveTo(HWND window, int x, int y)
{
    kwt::testing::MouseMove(window, x, y);
    PumpUntilIdle();
}

static int QtKeyOf(int virtualKey)
{
    switch (virtualKey) {
    case VK_LEFT:   return Qt::Key_Left;
    case VK_RIGHT:  return Qt::Key_Right;
    case VK_UP:     return Qt::Key_Up;
    case VK_DOWN:   return Qt::Key_Down;
    case VK_PRIOR:  return Qt::Key_PageUp;
    case VK_NEXT:   return Qt::Key_PageDown;
    case VK_HOME:   return Qt::Key_Home;
    case VK_END:    return Qt::Key_End;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_TAB:    return Qt::Key_Tab;
    }
    return 0;
}

void PressKey(HWND window, int virtualKey)
{
    // A key goes where the keyboard focus is, as the display's own keys do;
    // window only says which window should have it.
    if (GetFocus() != window && (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD)) SetFocus(window);
    QWidget* target = QApplication::focusWidget();
    if (!target) target = kwt::testing::WidgetOf(window);
    int key = QtKeyOf(virtualKey);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
    PumpUntilIdle();
}
