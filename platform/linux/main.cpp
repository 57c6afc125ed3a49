// The process entry point of every program: starts Qt and hands over to WinMain.
#include <windows.h>

#include "controls/controls.h"
#include "gdi/fonts.h"
#include "kernel/profile.h"
#include "user/display.h"
#include "user/session.h"
#include "user/user.h"

#include <malloc.h>

#include <string>

int main(int argc, char** argv)
{
    // Window surfaces and bitmaps are large blocks that come and go as
    // windows are sized and pictures decoded. glibc would raise its mmap
    // threshold after the first such block is freed and keep later ones on
    // the heap, freed but held; a fixed threshold hands each back to the
    // system when it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // The threads beside the interface thread (the start-up work below, Qt's
    // display reader) allocate little; an arena of their own each would stay
    // resident, a quarter of a megabyte in all, long after they are done.
    mallopt(M_ARENA_MAX, 1);
    // What the first table needs and can be had while the program sets
    // itself up is set going first: fontconfig's configuration (on a thread,
    // while Qt connects to the display), the window manager's answer about
    // frames, the checks of the pictures at the screen's scale and the
    // session bus's connection (each on a thread, while the windows are made).
    kwt::gdi::StartReadingFontConfiguration();
    // Without its display the program says so in one line and ends (exit code 1).
    const auto application = kwt::user::StartApplication(argc, argv);
    kwt::user::AskFrameMetrics();
    kwt::user::CheckPicturesAhead(GetModuleHandleA(NULL));
    kwt::user::ConnectSessionBusAhead();
    kwt::gdi::ChooseStyleForTheFonts();
    kwt::user::InstallSessionEnd();
    // The system's control classes exist before the program's first line, as on Win32.
    kwt::controls::RegisterControlClasses();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    int code = WinMain(GetModuleHandleA(NULL), NULL, commandLine.data(), SW_SHOWDEFAULT);
    kwt::user::AwaitSessionBus();
    kwt::kernel::CommitProfileWrites();
    return code;
}
