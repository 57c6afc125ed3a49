// The orderly end of a program that the system or the desktop asks to stop.
#pragma once

namespace kwt::user {

// From here on, SIGTERM, SIGHUP and SIGINT, and the desktop session ending
// (the session manager's request to save, or Qt's quit request), end the
// program at the next turn of its message loop as the destruction of its
// windows does: nothing asks the player, the settings are saved, and
// GetMessageA returns WM_QUIT with exit code 0. The signal handler only
// writes to a pipe; everything else runs on the message loop. When the
// display goes away (the X server, or the Wayland compositor), the program
// ends at once, before Qt would end it: its windows destroyed as above with
// their Qt widgets and menus left alone, the settings saved, one line on
// standard error naming the display, exit code 1. Call once, after the
// QApplication exists.
void InstallSessionEnd();

}   // namespace kwt::user
