// For in-process tests: the help windows WinHelpA opens, found, read and
// hidden. Not used by the programs.
#pragma once

#include <string>

namespace kwt::testing {

// The help windows: the message that names a help file it cannot find, and
// the viewer.
enum class HelpWindow { Message, Viewer };
bool HelpWindowExists(HelpWindow which);
bool HelpWindowShown(HelpWindow which);
void HideHelpWindow(HelpWindow which);
// The text of the help message, "" when there is none.
std::string HelpMessageText();

}   // namespace kwt::testing
