// The settings file: a private profile file in the current directory holding
// the frame's placement and the three options between runs.
//
//   [Configuration]
//   Flags=0
//   Speed=120
//   Colors=2
//   Window=0 1 -1 -1 -1 -1 40 30 680 510
//   [Version]
//   Version=218169600
//
// The placement is read before any window exists (GameInitApp, through
// InitGameApp), the options while the table window is created (GameCreate,
// LoadGameSettings), and everything is written back when the table window is
// destroyed (GameDestroy, SaveGameSettings).
#include "shell/game.h"

#include "engine/cards.h"
#include "engine/cardshow.h"
#include "shell/version.h"

#include <stdio.h>

static const char kConfiguration[] = "Configuration";

// The options dialog's range; a speed below 1 would keep cards from ever
// arriving, so a value from the file is held within it.
enum { SlowestSpeed = 50, FastestSpeed = 200 };

void BuildSettingsPath(const char* fileName, std::string& path)
{
    // The directory is read at whatever length it has: the size asked for
    // includes the terminator, a good read answers the length without it.
    std::string directory;
    DWORD size = GetCurrentDirectoryA(0, NULL);
    while (size > 0) {
        directory.assign(size, '\0');
        DWORD length = GetCurrentDirectoryA(size, directory.data());
        if (length < size) {
            directory.resize(length);
            break;
        }
        size = length;  // the directory changed between the two calls
    }
    if (size == 0) directory.clear();

    path = directory;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    path += fileName;
}

// One field of "Window": blanks and tabs, then an optional sign and decimal
// digits. Answers the position after the field, or none when it is not a
// number that fits in a LONG.
static const char* ScanPlacementField(const char* text, LONG* value)
{
    while (*text == ' ' || *text == '\t') ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = (*text++ == '-');
    if (*text < '0' || *text > '9') return NULL;
    long long number = 0;
    while (*text >= '0' && *text <= '9') {
        number = number * 10 + (*text++ - '0');
        if (number > 2147483648LL) return NULL;
    }
    if (negative) number = -number;
    if (number > 2147483647LL) return NULL;
    *value = (LONG)number;
    return text;
}

// Ten numbers separated by blanks or tabs; anything after the tenth is ignored.
static bool ParsePlacement(const char* text, LONG fields[10])
{
    for (int i = 0; i < 10; ++i) {
        if (i > 0 && *text != ' ' && *text != '\t') return false;
        text = ScanPlacementField(text, &fields[i]);
        if (!text) return false;
    }
    return true;
}

// A record that would leave the frame hidden or out of reach counts as absent:
// a hidden or unknown show state, an empty normal rectangle, one larger than
// any window can be (its width or height may not even fit in an int), or one
// that lies off the screen.
static bool PlacementUsable(const WINDOWPLACEMENT& placement)
{
    if (placement.showCmd == SW_HIDE || placement.showCmd > SW_MAX) return false;
    const RECT& normal = placement.rcNormalPosition;
    if (normal.right <= normal.left || normal.bottom <= normal.top) return false;
    long long width = (long long)normal.right - normal.left;
    long long height = (long long)normal.bottom - normal.top;
    if (width > GetSystemMetrics(SM_CXMAXTRACK) || height > GetSystemMetrics(SM_CYMAXTRACK)) return false;
    int screenLeft = GetSystemMetrics(SM_XVIRTUALSCREEN);
    int screenTop = GetSystemMetrics(SM_YVIRTUALSCREEN);
    int screenRight = screenLeft + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    int screenBottom = screenTop + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    return normal.left < screenRight && normal.right > screenLeft && normal.top < screenBottom &&
           normal.bottom > screenTop;
}

void LoadWindowPlacement(const char* path, WINDOWPLACEMENT* placement)
{
    if (!placement) return;
    placement->length = 0;
    char value[128];
    GetPrivateProfileStringA(kConfiguration, "Window", "", value, sizeof value, path);
    LONG fields[10];
    if (!ParsePlacement(value, fields)) return;

    WINDOWPLACEMENT read = {};
    read.flags = (UINT)fields[0];
    read.showCmd = (UINT)fields[1];
    read.ptMinPosition.x = fields[2];
    read.ptMinPosition.y = fields[3];
    read.ptMaxPosition.x = fields[4];
    read.ptMaxPosition.y = fields[5];
    read.rcNormalPosition.left = fields[6];
    read.rcNormalPosition.top = fields[7];
    read.rcNormalPosition.right = fields[8];
    read.rcNormalPosition.bottom = fields[9];
    if (!PlacementUsable(read)) return;
    read.length = sizeof(WINDOWPLACEMENT);
    *placement = read;
}

void LoadSettings(const char* path)
{
    // The current value is the default of each read, so a missing key keeps it.
    table.optionFlags = GetPrivateProfileIntA(kConfiguration, "Flags", (INT)table.optionFlags, path);
    int speed = (int)GetPrivateProfileIntA(kConfiguration, "Speed", table.speed, path);
    if (speed < SlowestSpeed) speed = SlowestSpeed;
    if (speed > FastestSpeed) speed = FastestSpeed;
    table.speed = speed;
    table.colourScheme = (int)GetPrivateProfileIntA(kConfiguration, "Colors", table.colourScheme, path);
}

static void WriteInt(const char* key, int value, const char* path)
{
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    WritePrivateProfileStringA(kConfiguration, key, text, path);
}

void SaveSettings(const char* path, HWND frame)
{
    // Removing the section first drops any key other than the four below.
    WritePrivateProfileStringA(kConfiguration, NULL, NULL, path);
    WriteInt("Flags", (int)table.optionFlags, path);
    WriteInt("Speed", table.speed, path);
    WriteInt("Colors", table.colourScheme, path);

    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    if (frame && GetWindowPlacement(frame, &placement)) {
        char text[128];
        snprintf(text, sizeof text, "%d %d %d %d %d %d %d %d %d %d", (int)placement.flags,
                 (int)placement.showCmd, (int)placement.ptMinPosition.x, (int)placement.ptMinPosition.y,
                 (int)placement.ptMaxPosition.x, (int)placement.ptMaxPosition.y,
                 (int)placement.rcNormalPosition.left, (int)placement.rcNormalPosition.top,
                 (int)placement.rcNormalPosition.right, (int)placement.rcNormalPosition.bottom);
        WritePrivateProfileStringA(kConfiguration, "Window", text, path);
    }
    WriteVersion(path, VersionWord);
}

// ---- The life cycle of the settings, as every game's hooks run it ----

static std::string GameSettingsPath()
{
    std::string path;
    BuildSettingsPath(SettingsFileName, path);
    return path;
}

void InitGameApp(HINSTANCE instance, AppInfo* info, WINDOWPLACEMENT* placement)
{
    info->menu = MAKEINTRESOURCEA(MenuResourceId);
    info->icon = LoadIconA(instance, MAKEINTRESOURCEA(IconResourceId));
    LoadWindowPlacement(GameSettingsPath().c_str(), placement);
}

void LoadGameSettings(void)
{
    LoadSettings(GameSettingsPath().c_str());
}

void SaveGameSettings(HWND frame)
{
    StopCardShow();  // puts the player's speed back before it is saved
    std::string path = GameSettingsPath();
    SaveSettings(path.c_str(), frame);
    WritePrivateProfileStringA("Module", NULL, NULL, path.c_str());
    // The documented flush: the system may hold profile writes back, and
    // these are the program's last.
    WritePrivateProfileStringA(NULL, NULL, NULL, path.c_str());
}
