// Waiting for the program in an end-to-end test: a condition polled until it
// holds or a generous deadline passes, never a fixed time. A wait that fails
// says what it waited for and what it saw last, and saves the screen.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace kwt::e2e {

// How long a wait lasts before it fails: long enough for a loaded machine of
// two cores; a program that works answers in a fraction of it.
inline constexpr std::chrono::milliseconds Patience{60000};

// Polls the condition until it holds; a failure names what was awaited, the
// last thing seen (when lastSeen is given) and the saved screenshot.
//   ASSERT_TRUE(WaitUntil("the deal", [&] { return Dealt(); }));
::testing::AssertionResult WaitUntil(const std::string& what, const std::function<bool()>& condition,
                                     const std::function<std::string()>& lastSeen = {},
                                     std::chrono::milliseconds deadline = Patience);

// Saves the whole screen as a PNG file named after the running test and the
// name, in the folder KWT_E2E_SHOTS names, else the current directory; its
// path, or empty when the screen could not be saved.
std::string SaveScreen(const std::string& name);
// Saves the screen only when KWT_E2E_SHOTS names a folder: pictures of a
// test's main moments, for a look by a person.
void ShotIfAsked(const std::string& name);

}   // namespace kwt::e2e
