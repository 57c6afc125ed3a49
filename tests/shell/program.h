// What the shell's tests share: the test game's program on the shared
// harness (tests/support), in a scratch directory for its settings file, and
// the modules of the test scripts that lack a part.
#pragma once

#include "support/program.h"
#include "support/scratch.h"
#include "testing/testing.h"
#include "test_game.h"

#include <windows.h>

#include <string>

using namespace kwt::support;
using kwt::testing::ClassStyle;

// StopProgram with the test game's quit question answered yes.
void StopTestProgram();

std::string SettingsFileText();  // ReadText of the test game's settings file in the current directory
// A profile file as text once the writes held back have reached it.
std::string SavedText(const std::string& path);

// The module of a program whose card back is missing.
HINSTANCE MissingCardInstance();
// The module of a program without a splash picture.
HINSTANCE NoSplashInstance();
// The module of a menu with the Restart command.
HINSTANCE RestartMenuInstance();
