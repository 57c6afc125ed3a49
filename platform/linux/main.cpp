// The process entry point of every program: starts Qt and hands over to WinMain.
#include <windows.h>

#include "controls/controls.h"
#include "kernel/profile.h"
#include "user/display.h"
#include "user/session.h"

#include <string>

int main(int argc, char** argv)
{
    // Without its display the program says so in one line and ends (exit code 1).
    const auto application = kwt::user::StartApplication(argc, argv);
    kwt::user::InstallSessionEnd();
    // The system's control classes exist before the program's first line, as on Win32.
    kwt::controls::RegisterControlClasses();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    int code = WinMain(GetModuleHandleA(NULL), NULL, commandLine.data(), SW_SHOWDEFAULT);
    kwt::kernel::CommitProfileWrites();
    return code;
}
