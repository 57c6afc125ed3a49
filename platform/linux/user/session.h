// The orderly end of a program that the system or the desktop asks to stop.
#pragma once

namespace kwt::user {

// From here on, SIGTERM, SIGHUP and SIGINT, and the desktop session ending
// (the session manager's request to save, or Qt's quit request), end the
// program at the next turn of its message loop as the destruction of its
// windows does: nothing asks the player, the settings are saved, and
// GetMessageA returns WM_QUIT with exit code 0. The signal handler only
// writes to a pipe; everything else runs on the message loop. When the X
// server goes away, Qt ends the process on the spot (exit code 1); the
// windows are destroyed, and the settings saved, on the way out. Call once,
// after the QApplication exists.
void InstallSessionEnd();

}   // namespace kwt::user
