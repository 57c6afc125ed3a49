// The shell's program as a native Wayland client (weston, headless), in
// process, its display chosen as the programs choose theirs:
//
//  - A play (presses and drags on the table, which move the pointer and
//    capture the mouse; the options dialog, the about box, a message box)
//    writes nothing on standard error.
//  - Dialogs and message boxes are dialogs: no minimize or maximize button,
//    the whole title on the title bar.
//  - The title bar's close button closes a dialog; a click on its title
//    does not.
//  - A saved normal rectangle gives the frame its saved size.
//  - The compositor killed while the program runs ends it in order: exit
//    code 1, one line on standard error naming the display, the settings
//    saved with the size the player gave the frame. The program is this
//    test run again, with the play that waits for the end alone.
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
#include "user/session.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>
#include <QWindow>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace kwt::support;

// Where the run that plays until the compositor goes says it is ready, with
// the path of its settings file.
const char kReadyVariable[] = "KWT_WAYLAND_READY_FILE";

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

std::string WindowText(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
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

// The columns of the window's title bar (the band above its client area)
// that show something other than the bar itself, as runs: left, right.
std::vector<std::pair<int, int>> InkInTitleBar(HWND window)
{
    std::vector<std::pair<int, int>> runs;
    RECT frame = {}, client = {};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    const int top = 0,
              bottom = origin.y - frame.top - (origin.x - frame.left);   // above the client area, less a border
    const QImage shot = kwt::testing::WidgetOf(window)->window()->grab().toImage();
    if (bottom - top < 4 || shot.isNull()) return runs;
    // The bar's own colour: the commonest one in its middle row.
    const int middle = (top + bottom) / 2;
    std::map<QRgb, int> counts;
    for (int x = 0; x < shot.width(); ++x) ++counts[shot.pixel(x, middle)];
    QRgb bar = 0;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most) bar = colour, most = count;
    // Inside the side borders, in the rows of the bar.
    const int border = origin.x - frame.left;
    int start = -1;
    for (int x = border + 1; x < shot.width() - border - 1; ++x) {
        bool ink = false;
        for (int y = top + border + 2; y < bottom - 2 && !ink; ++y) ink = shot.pixel(x, y) != bar;
        if (ink && start < 0) start = x;
        if (!ink && start >= 0) runs.emplace_back(start, x - 1), start = -1;
    }
    if (start >= 0) runs.emplace_back(start, shot.width() - border - 2);
    return runs;
}

// A dialog's native window asks for no minimize or maximize button, and
// shows none: its title bar (Qt's decoration draws both buttons on every
// window it decorates, and cuts the title short of them) shows the whole
// title and a close button alone.
void ExpectADialog(HWND dialog, const char* what, const char* title)
{
    QWindow* native = NativeOf(dialog);
    ASSERT_TRUE(native) << what;
    EXPECT_FALSE(native->flags() & Qt::WindowMinimizeButtonHint) << what << " has a minimize button";
    EXPECT_FALSE(native->flags() & Qt::WindowMaximizeButtonHint) << what << " has a maximize button";
    EXPECT_TRUE(native->transientParent()) << what << " is not kept with its owner";
    EXPECT_TRUE(native->flags() & Qt::FramelessWindowHint)
        << what << " wears Qt's decoration, with its minimize and maximize buttons";

    // On the window's own picture: the title's letters, then the close
    // button, as wide as the bar is high, and nothing else.
    const std::vector<std::pair<int, int>> runs = InkInTitleBar(dialog);
    ASSERT_GE(runs.size(), 2u) << what << ": no title and close button drawn";
    const int captionHeight = GetSystemMetrics(SM_CYCAPTION);
    const auto [buttonLeft, buttonRight] = runs.back();
    EXPECT_LE(buttonRight - buttonLeft + 1, captionHeight) << what;
    EXPECT_GE(buttonRight - buttonLeft + 1, captionHeight / 2) << what;
    // The letters lie close together; a gap as wide as a button would be
    // room for another.
    for (size_t i = 1; i + 1 < runs.size(); ++i)
        EXPECT_LT(runs[i].first - runs[i - 1].second, captionHeight / 2) << what << ": something beside the title";
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int drawn = runs[runs.size() - 2].second - runs.front().first + 1;
    // Measured as the window's picture is drawn, at its screen's resolution.
    const int whole =
        QFontMetrics(bold, kwt::testing::WidgetOf(dialog)->window()).boundingRect(QString::fromLatin1(title)).width();
    EXPECT_GE(drawn, whole - 3) << what << ": the title \"" << title << "\" is cut";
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
    RunModal([] { ShowOptions(TableWindow()); },
             [](HWND dialog) { ExpectADialog(dialog, "the options dialog", WindowText(dialog).c_str()); }, 0, IDCANCEL);
    RunModal([] { ShowAbout(Frame()); },
             [](HWND dialog) { ExpectADialog(dialog, "the about box", WindowText(dialog).c_str()); }, 0, IDOK);
    // A caption longer than the question: the box is made wide enough for it.
    RunModal([] { MessageBoxA(Frame(), "A question?", "A caption of many words", MB_YESNO); },
             [](HWND box) { ExpectADialog(box, "the message box", "A caption of many words"); }, 0, IDNO);
    PumpUntilIdle();
    EXPECT_EQ(StandardError().substr(before.size()), "");
}

// A left press and release on the window's title bar, at x (its outer
// widget's coordinates), in the middle of the bar's height.
void ClickTitleBar(HWND window, int x)
{
    QWidget* outer = kwt::testing::WidgetOf(window)->window();
    RECT frame = {};
    GetWindowRect(window, &frame);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    const QPointF at(x, (origin.y - frame.top) / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, outer->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(outer, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, outer->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(outer, &release);
    PumpUntilIdle();
}

TEST_F(Wayland, TheTitleBarsCloseButtonClosesTheDialogAndTheTitleDoesNot)
{
    Start(nullptr);
    EndSplash();
    PumpUntilIdle();
    // A click on the title leaves the dialog open (the test closes it).
    RunModal([] { ShowAbout(Frame()); },
             [](HWND dialog) {
                 const std::vector<std::pair<int, int>> runs = InkInTitleBar(dialog);
                 ASSERT_FALSE(runs.empty());
                 ClickTitleBar(dialog, runs.front().first);
                 EXPECT_TRUE(IsWindowVisible(dialog));
             },
             0, IDOK);
    EXPECT_TRUE(ModalClosedByTest()) << "a click on the title closed the about box";
    // A click on the close button closes it, as the window manager's would.
    RunModal([] { ShowAbout(Frame()); },
             [](HWND dialog) {
                 const std::vector<std::pair<int, int>> runs = InkInTitleBar(dialog);
                 ASSERT_FALSE(runs.empty());
                 ClickTitleBar(dialog, (runs.back().first + runs.back().second) / 2);
             },
             0, IDOK);
    EXPECT_FALSE(ModalClosedByTest()) << "the close button left the about box open";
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

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Run alone (by the test below): the frame given a size of the player's,
// then the program's own loop until the compositor goes, which ends it.
TEST_F(Wayland, DISABLED_PlayUntilTheCompositorGoes)
{
    const char* ready = getenv(kReadyVariable);
    ASSERT_TRUE(ready) << "run by CompositorGoneEndsInOrderWithTheSettingsSaved";
    Start("0 1 -1 -1 -1 -1 40 30 640 510");
    EndSplash();
    ASSERT_TRUE(MoveWindow(Frame(), 40, 30, 700, 520, TRUE));
    QWindow* native = NativeOf(Frame());
    ASSERT_TRUE(PumpUntil([&] { return native->frameGeometry().width() == 700; }))
        << native->frameGeometry().width() << "x" << native->frameGeometry().height();
    PumpUntilIdle();
    std::string path;
    BuildSettingsPath(SettingsFileName, path);
    std::ofstream(std::string(ready) + ".part") << path;
    std::rename((std::string(ready) + ".part").c_str(), ready);
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0) DispatchMessageA(&message);
    ADD_FAILURE() << "the program's loop ended with the compositor still there";
}

TEST(WaylandCompositor, GoneEndsInOrderWithTheSettingsSaved)
{
    const char* compositor = getenv("KWT_E2E_WM_PID");
    ASSERT_TRUE(compositor) << "meant to run under run-under-xvfb --wm weston";
    kwt::support::ScratchDirectory directory{"wayland-gone", kwt::support::ScratchDirectory::Stay};
    directory.KeepOnFailure();
    const std::string ready = directory.File("ready");
    const std::string output = directory.File("output");
    // The run's own scratch directory, and its settings file, are made in
    // this test's.
    const std::string previousTemporary = getenv("TMPDIR") ? getenv("TMPDIR") : "";
    // This process stays off the compositor (its own Qt would end with it);
    // the run is a client of it, as the player asks with QT_QPA_PLATFORM.
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("wayland")) << "run with QT_QPA_PLATFORM=offscreen";
    const std::string previousPlatform = getenv("QT_QPA_PLATFORM") ? getenv("QT_QPA_PLATFORM") : "";
    setenv("QT_QPA_PLATFORM", "wayland", 1);
    setenv(kReadyVariable, ready.c_str(), 1);
    setenv("TMPDIR", directory.Path().c_str(), 1);
    const pid_t child = fork();
    if (child == 0) {
        // Only what exec needs: this process has Qt's threads.
        const int file = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, 2);
        dup2(file, 1);
        execl("/proc/self/exe", "wayland_e2e", "--gtest_also_run_disabled_tests",
              "--gtest_filter=Wayland.DISABLED_PlayUntilTheCompositorGoes", (char*)nullptr);
        _exit(127);
    }
    unsetenv(kReadyVariable);
    setenv("QT_QPA_PLATFORM", previousPlatform.c_str(), 1);
    if (previousTemporary.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", previousTemporary.c_str(), 1);
    ASSERT_NE(-1, child);
    int status = 0;
    bool readyNow = false;
    for (int tries = 0; tries < 600 && !readyNow; ++tries) {
        readyNow = std::filesystem::exists(ready);
        if (!readyNow && waitpid(child, &status, WNOHANG) == child) break;
        if (!readyNow) usleep(100 * 1000);
    }
    if (!readyNow) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the program never got ready:\n" << ReadAll(output);
    }
    std::string settings = ReadAll(ready);
    for (char& c : settings) c = c == '\\' ? '/' : c;   // the program's path, in its own spelling

    ASSERT_EQ(0, kill(atoi(compositor), SIGTERM));
    bool ended = false;
    for (int tries = 0; tries < 300 && !ended; ++tries) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended) usleep(100 * 1000);
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the program outlived its compositor by 30 s:\n" << ReadAll(output);
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ":\n" << ReadAll(output);
    EXPECT_EQ(1, WEXITSTATUS(status));

    // Standard output has the test run's own report, standard error the one
    // line; both go to the file, so the report's lines are left out.
    std::vector<std::string> said;
    std::istringstream lines(ReadAll(output));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("[", 0) == 0 || line.rfind("Note: ", 0) == 0 || line.empty()) continue;
        said.push_back(line);
    }
    ASSERT_EQ(1u, said.size()) << "said:\n" << ReadAll(output);
    EXPECT_NE(std::string::npos, said.front().find(getenv("WAYLAND_DISPLAY"))) << said.front();

    const std::string file = ReadAll(settings);
    std::istringstream entries(file);
    int rect[4] = {};
    bool found = false;
    for (std::string line; std::getline(entries, line);) {
        if (line.rfind("Window=", 0) != 0) continue;
        std::istringstream values(line.substr(7));
        int skipped;
        for (int i = 0; i < 6; ++i) values >> skipped;
        values >> rect[0] >> rect[1] >> rect[2] >> rect[3];
        found = !values.fail();
    }
    ASSERT_TRUE(found) << "the settings were not saved:\n" << file;
    EXPECT_EQ(700, rect[2] - rect[0]) << file;
    EXPECT_EQ(520, rect[3] - rect[1]) << file;
}

}   // namespace

int main(int argc, char** argv)
{
    // Standard error goes to a file, for the test to read, before Qt starts;
    // the run that ends with the compositor leaves it where its caller put it.
    if (getenv(kReadyVariable)) {
        kwt::user::ChooseDisplayBackend();
        QApplication application(argc, argv);
        kwt::user::InstallSessionEnd();   // as the programs' entry point does
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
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
