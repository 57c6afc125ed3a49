// The version word and the texts made from it.
//
// A VersionWord packs, from the top byte down, a program number (stored, never
// shown), the major and minor version numbers and a revision letter (0 for
// none, 1 for a, 2 for b ...). The about box shows it as "Version 1.1"; every
// exit writes it to the settings file in decimal.
#pragma once

#include <windows.h>

// Names put in front of the version number.
enum {
    VersionKindRelease = 0,    // "Version"
    VersionKindShareware = 1,  // "Shareware Version"
    VersionKindAlpha = 2,      // "Alpha Version"
    VersionKindBeta = 3,       // "Beta Version"
    VersionKindSampler = 4,    // "Sampler Version"
};

// Writes "<kind name> <major>.<minor>" or, with a revision,
// "<kind name> <major>.<minor>.<letter>" into text (capacity characters with
// the terminator; the text is cut short to fit). A kind outside 0..4 is named
// as kind 0.
void FormatVersion(int kind, DWORD versionWord, char* text, int capacity);

// Replaces the section "Version" of the settings file at path by the one key
// "Version" with the word in decimal.
void WriteVersion(const char* path, DWORD versionWord);
