// Version word and version text.
#include "shell/version.h"

#include <stdio.h>

// Turns a packed version word into display text or a decimal settings entry. The kind indexes
// these names, so their order must match the VersionKind values.
static const char* const kVersionKindNames[] = {
    "Version",
    "Shareware Version",
    "Alpha Version",
    "Beta Version",
    "Sampler Version",
};

void FormatVersion(int kind, DWORD versionWord, char* text, int capacity)
{
    if (!text || capacity <= 0) return;
    const int kindCount = (int)(sizeof kVersionKindNames / sizeof kVersionKindNames[0]);
    const char* name = kVersionKindNames[(kind >= 0 && kind < kindCount) ? kind : 0];
    // For 218169600 (0x0D010100) major is 1, minor 1 and revision 0, giving "Version 1.1";
    // revision 1 would add ".a", as 96 + 1 is 'a'.
    int major = (int)((versionWord >> 16) & 0xFF);
    int minor = (int)((versionWord >> 8) & 0xFF);
    int revision = (int)(versionWord & 0xFF);
    // The program number in the top byte takes no part in the text.
    if (revision != 0)
        snprintf(text, (size_t)capacity, "%s %d.%d.%c", name, major, minor, (char)(96 + revision));
    else
        snprintf(text, (size_t)capacity, "%s %d.%d", name, major, minor);
}

void WriteVersion(const char* path, DWORD versionWord)
{
    char number[16];
    snprintf(number, sizeof number, "%lu", (unsigned long)versionWord);
    // A NULL key deletes the whole section, so this must come before the write.
    WritePrivateProfileStringA("Version", NULL, NULL, path);
    WritePrivateProfileStringA("Version", "Version", number, path);
}
