// What a soak run checks after every step of the player, and what it counts
// over the ticks. Each check answers "" or a sentence naming the first fault.
//
// After every step:
//  - the engine's own consistency check (CheckTableInvariants) holds;
//  - the table's deck is the game's; while a deal exists all 52 cards lie in
//    piles and their ids are 0..51, each once;
//  - at most one card is highlighted, and it is the game's selection;
//  - the engine's heap holds exactly the undo history (three blocks per
//    snapshot) and the label texts; the history is empty without a deal and, in the one-step
//    games, holds one snapshot (two during a drag);
//  - no drawing object outlives the message that made it;
//  - the frame is still the active window, so the table keeps ticking;
//  - without the card show the speed is one the options dialog offers;
//  - once every motion has ended and no drag is under way, every card rests
//    exactly where its pile's layout puts it (Old Harbor's raised card its
//    lift above, or back down once its pile was laid out again) and inside
//    the table window's client area: fully for squared
//    piles and across, and for piles that fan downwards at least the strip by
//    which the next card shows it (a long fan may reach past the
//    window's bottom: it is squeezed only at the screen's bottom, or never).
// Over the ticks: motions, the game's busy states and the card show end, and
// an empty table starts its card show after the idle countdown.
#pragma once

#include "soak.h"

#include "support/cards.h"
#include "testing/testing.h"

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

struct TableWatch {
    const SoakGame* game = nullptr;
    HWND frame = NULL;
    HWND window = NULL;
    int blocksBase = 0;     // engine blocks in use before the program started
    int gdiBase = 0;        // drawing objects alive once the program was up
    // Consecutive ticks in each state, for the liveness limits.
    int motionTicks = 0;
    int busyTicks = 0;
    int emptyTicks = 0;
    int showTicks = 0;
};

std::string CheckTable(const TableWatch& watch);
// After every step: a state that ended between two ticks starts its count afresh.
void NoteStep(TableWatch& watch);
// Counts a tick that has just run; a fault when a state outlasts its limit.
std::string CountTick(TableWatch& watch);

// The screen: when the last frame has painted the table as it now is (every
// card drawn where it lies and as it looks, nothing waiting to be painted),
// what the window shows must equal a full repaint of it.
bool ScreenAtRest(HWND window);
// What the window shows: its client area's pixels (0xffRRGGBB), row by row.
using Screen = kwt::testing::Pixels;
Screen ReadScreen(HWND window);
void SaveScreen(const Screen& screen, const std::string& path);
// What lies at a point of the table, for a report.
std::string WhatLiesAt(int x, int y);

using kwt::support::CardName;
// printf into a string, for reports (at most 511 characters).
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Undo snapshots in the history.
int UndoDepth();
// Labels that hold a text (each text is an engine heap block).
int LabelTexts();
