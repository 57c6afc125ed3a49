// The shell's program as a native Wayland client (weston, headless), in
// process, its display chosen as the programs choose theirs:
//
//  - A play (presses and drags on the table, which move the pointer and
//    capture the mouse; the options dialog, the about box, a message box)
//    writes nothing on standard error.
//  - Dialogs and message boxes are dialogs: no minimize or maximize button.
//  - A saved normal rectangle gives the frame its saved size.
//
// Usage: wayland_e2e, under run-under-xvfb --wm weston.
#include "support/program.h"
#include "support/scratch.h"
#include "test_game.h"

#include "shell/about.h"
#include "shell/game.h"
#include "shell/main.h"

#include "testing/testing.h"
#include "user/display.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace kwt::support;

std::string errorFile;
std::string StandardError()
{
    fflush(stderr);
    std::ifstream in(errorFile);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

QWindow* NativeOf(HWND window)
{
    QWidget* widget = kwt::testing::WidgetOf(window);
    return widget ? widget->window()->windowHandle() : nullptr;
}

void SaveWindow(const char* value)
{
    std::string path;
    BuildSettingsPath(SettingsFileName, path);
    WritePrivateProfileStringA("Configuration", "Window", value, path.c_str());
}

class Wayland : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland")) << "meant to run under weston";
    }
    void TearDown() override
    {
        testGame.confirmQuitResult = 1;
        StopProgram();
    }

    void Start(const char* saved)
    {
        ResetTestGame();
        if (saved) SaveWindow(saved);
        ASSERT_EQ(0, StartProgram(SW_SHOWDEFAULT));
        ASSERT_TRUE(PumpUntil([] { return NativeOf(Frame()) && NativeOf(Frame())->isExposed(); }))
            << "the frame never showed";
    }

    kwt::support::ScratchDirectory directory{"wayland"};
};

// A dialog's native window asks for no minimize or maximize button.
void ExpectADialog(HWND dialog, const char* what)
{
    QWindow* native = NativeOf(dialog);
    ASSERT_TRUE(native) << what;
    EXPECT_FALSE(native->flags() & Qt::WindowMinimizeButtonHint) << what << " has a minimize button";
    EXPECT_FALSE(native->flags() & Qt::WindowMaximizeButtonHint) << what << " has a maximize button";
    EXPECT_TRUE(native->transientParent()) << what << " is not kept with its owner";
}

TEST_F(Wayland, APlayWritesNothingOnStandardErrorAndDialogsAreDialogs)
{
    const std::string before = StandardError();
    Start(nullptr);
    EndSplash();
    PumpUntilIdle();
    // Presses, a drag of the deck's top card to the empty pile, clicks.
    DragAlong(TableWindow(), POINT{30, 30}, POINT{210, 40}, 6);
    ClickAt(TableWindow(), 30, 30);
    ClickAt(TableWindow(), 300, 200);
    RightClickAt(TableWindow(), 300, 200);
    // The capture a drag takes, asked of the layer directly too.
    SetCapture(TableWindow());
    ReleaseCapture();
    SetCursorPos(100, 100);
    RunModal([] { ShowOptions(TableWindow()); }, [](HWND dialog) { ExpectADialog(dialog, "the options dialog"); },
             0, IDCANCEL);
    RunModal([] { ShowAbout(Frame()); }, [](HWND dialog) { ExpectADialog(dialog, "the about box"); }, 0, IDOK);
    RunModal([] { MessageBoxA(Frame(), "A question?", "Test", MB_YESNO); },
             [](HWND box) { ExpectADialog(box, "the message box"); }, 0, IDNO);
    PumpUntilIdle();
    EXPECT_EQ(StandardError().substr(before.size()), "");
}

TEST_F(Wayland, ASavedNormalRectangleGivesTheFrameItsSize)
{
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        Start("0 1 -1 -1 -1 -1 40 30 640 510");
        RECT rect = {};
        ASSERT_TRUE(GetWindowRect(Frame(), &rect));
        EXPECT_EQ(600, rect.right - rect.left);
        EXPECT_EQ(480, rect.bottom - rect.top);
        // On the screen: the frame with the compositor's (or Qt's) frame
        // around the client area is the saved size.
        QWindow* native = NativeOf(Frame());
        ASSERT_TRUE(PumpUntil([&] { return native->frameGeometry().width() == 600; }))
            << native->frameGeometry().width() << "x" << native->frameGeometry().height();
        EXPECT_EQ(480, native->frameGeometry().height());
        testGame.confirmQuitResult = 1;
        StopProgram();
    }
}

}   // namespace

int main(int argc, char** argv)
{
    // Standard error goes to a file, for the test to read, before Qt starts.
    char path[] = "/tmp/kwt-wayland-stderr-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0) return 2;
    errorFile = path;
    const int saved = dup(2);
    dup2(file, 2);
    close(file);
    kwt::user::ChooseDisplayBackend();
    int result;
    {
        QApplication application(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    // What was written there is the report's too.
    const std::string written = StandardError();
    dup2(saved, 2);
    fputs(written.c_str(), stderr);
    unlink(path);
    return result;
}
