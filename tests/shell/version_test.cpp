// The version line of the about box, from the packed version word.
#include "shell/version.h"

#include <gtest/gtest.h>

#include <string>
#include <string.h>

namespace {

// Checks how FormatVersion turns a kind and a packed word into text: a table of kinds and words,
// two words that differ in the top byte, and a buffer too short for the result.
struct VersionCase {
    int kind;
    DWORD word;
    const char* text;
};

// Below the top byte come major, minor and revision, a byte each. 0x0002031A gives 2, 3 and 0x1A =
// 26, the letter z; revision 0 adds no letter.
const VersionCase kVersionCases[] = {
    {VersionKindRelease, 0x0D010100, "Version 1.1"},           // brambles
    {VersionKindRelease, 0x07010100, "Version 1.1"},           // oldharbor
    {VersionKindRelease, 0x09010100, "Version 1.1"},           // lantern
    {VersionKindRelease, 0x00010101, "Version 1.1.a"},         // revision 1 is the letter a
    {VersionKindRelease, 0xFF010102, "Version 1.1.b"},         // the program number is never shown
    {VersionKindRelease, 0x0002031A, "Version 2.3.z"},
    {VersionKindRelease, 0x000C2200, "Version 12.34"},
    {VersionKindRelease, 0x00FFFF00, "Version 255.255"},
    {VersionKindRelease, 0x00000000, "Version 0.0"},
    {VersionKindShareware, 0x0D010100, "Shareware Version 1.1"},
    {VersionKindAlpha, 0x0D000903, "Alpha Version 0.9.c"},
    {VersionKindBeta, 0x0D010100, "Beta Version 1.1"},
    {VersionKindSampler, 0x0D010100, "Sampler Version 1.1"},
    {5, 0x0D010100, "Version 1.1"},                            // an unknown kind is named as kind 0
    {-1, 0x0D010100, "Version 1.1"},
};

TEST(FormatVersion, FormatsEveryWordOfTheTable)
{
    for (const VersionCase& c : kVersionCases) {
        // The starting text makes a call that writes nothing fail the comparison.
        char text[128] = "unchanged";
        FormatVersion(c.kind, c.word, text, sizeof text);
        EXPECT_STREQ(c.text, text) << "kind " << c.kind << " word 0x" << std::hex << c.word;
    }
}

TEST(FormatVersion, WordsDifferingOnlyInTheProgramNumberGiveTheSameText)
{
    char first[128], second[128];
    FormatVersion(VersionKindRelease, 0x0D010203, first, sizeof first);
    FormatVersion(VersionKindRelease, 0x77010203, second, sizeof second);
    EXPECT_STREQ(first, second);
}

TEST(FormatVersion, ShortBufferIsCutAndTerminated)
{
    char text[8];
    // Filled without a zero, so the terminator has to come from the call.
    memset(text, 'x', sizeof text);
    FormatVersion(VersionKindShareware, 0x0D010100, text, sizeof text);
    // Eight bytes hold seven characters and the terminator.
    EXPECT_STREQ("Sharewa", text);
}

}  // namespace
