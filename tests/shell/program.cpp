// The shell tests' shared fixtures.
#include "program.h"

#include "shell/main.h"

#include "testing/testing.h"

// Gives the shell tests an orderly end of the program, the saved settings text, and module
// instances built from special resource tables. Stopping first sets the quit answer to yes, so
// that the game's question cannot hold up the exit.
void StopTestProgram()
{
    testGame.confirmQuitResult = 1;
    StopProgram();
}

std::string SettingsFileText()
{
    return SavedText(SettingsFileName);
}

std::string SavedText(const std::string& path)
{
    // The documented flush: writes the system holds back reach the file.
    WritePrivateProfileStringA(NULL, NULL, NULL, path.c_str());
    return ReadText(path);
}

// The tables are defined elsewhere; extern is needed because a const at namespace scope is
// otherwise private to its file.
extern const kwt::resources::ResourceTable missingCardResources;
extern const kwt::resources::ResourceTable restartMenuResources;
extern const kwt::resources::ResourceTable noSplashResources;

HINSTANCE NoSplashInstance()
{
    return kwt::testing::ResourceInstance(noSplashResources);
}

HINSTANCE MissingCardInstance()
{
    return kwt::testing::ResourceInstance(missingCardResources);
}

HINSTANCE RestartMenuInstance()
{
    return kwt::testing::ResourceInstance(restartMenuResources);
}
