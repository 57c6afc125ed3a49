// A small game module for the shell's tests. It defines every hook of the
// game contract the way the real modules do where the shell can see it
// (AppInfo, settings, the save at exit, RedrawMoving on each tick) and records
// each call, so that a test can drive a real program through the platform
// layer and check what reached the game.
#pragma once

#include "engine/cards.h"
#include "engine/piles.h"
#include "shell/game.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct HookCall {
    std::string hook;
    HWND window;
    Card* card;
    LPARAM point;
    Pile* pile;
};

struct TestGame {
    // What the hooks answer or do.
    int initAppResult = 0;
    int createResult = 0;
    int setCursorResult = 0;
    int confirmQuitResult = 1;
    int commandResult = 0;     // GameCommand's answer for ids 104 and up
    bool dragOnPress = false;  // GameLButtonDown starts a drag of the card pressed
    std::function<void()> onCreate;  // runs at the end of GameCreate
    std::function<void()> onTimer;   // runs inside GameTimer, after RedrawMoving

    // What reached them.
    std::vector<HookCall> calls;
    int timerCalls = 0;
    RECT clientRectAtSize = {};  // table.clientRect as GameSize saw it
    RECT windowClientAtSize = {};  // the table window's own client rectangle then
    HMENU initMenuPopup = NULL;
    int initMenuPosition = -1;
    WPARAM lastCommand = 0;
    HCURSOR setCursorShape = NULL;

    int Count(const std::string& hook) const;
    const HookCall* Last(const std::string& hook) const;
};

extern TestGame testGame;

// The test game's table: a deck on pile 0 (squared at 20, 20) and an empty
// pile 1 at 200, 20; both give their cards CardVisible and CardPickable.
extern Card testDeck[52];
extern Pile testPiles[2];

// Forgets every recorded call and restores the default answers.
void ResetTestGame(void);
