// Soak runs: a seeded random player starts the real program in-process (Qt's
// offscreen platform) and, for thousands of actions, does what a player can
// do: presses, releases, drags with moves in between (onto piles, to random
// points, off the window), double-clicks, right-clicks, the game's menu
// commands, animation ticks in ones and in long runs, answers to every
// message box, and changes of speed as the options dialog makes them. After
// every step the table is checked (checks.cpp); the first fault ends the run
// with the seed and the action log, so that it can be replayed.
//
// The player knows no game's rules itself; each game's test file describes
// its program (the rules' own answers among it) in a SoakGame record. A seed
// replays exactly, also as one of several runs in a process.
//
// By hand:
//   KWT_SOAK_ACTIONS=n     actions per run (the test cases play 12000, a third
//                          of that in the sanitizer build)
//   KWT_SOAK_SEED=s        the first seed, instead of the case's own
//   KWT_SOAK_RUNS=k        seeds s, s+1 ... s+k-1 one after another
//   KWT_SOAK_TRACE=1       every step echoed as it runs; 2 adds the table's state
//   KWT_SOAK_KEEP_LOG=1    keep the log of a run that held (it goes otherwise)
//   KWT_SOAK_HANG_SECONDS  how long a step may take before the run counts as hung
// e.g. KWT_SOAK_SEED=100 KWT_SOAK_RUNS=40 KWT_SOAK_ACTIONS=20000
//      build/tests/soak/oldharbor_soak --gtest_filter='*/0'
#pragma once

#include "engine/cards.h"
#include "engine/piles.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct SoakCommand {
    UINT id;
    const char* name;
    int weight;          // how often the player chooses it, relative to the others
};

struct SoakQuestion {
    std::string caption;
    std::string text;
};

struct SoakGame {
    const char* name;                        // "brambles": names the log file
    Card* deck;                              // the game's 52 card records
    std::vector<SoakCommand> commands;       // New, Undo, Quit ... (never Options or Exit)
    int undoCommand;                         // which of them is Undo
    Pile* stock;                             // the pile a player works by pressing it, or none
    std::vector<SoakQuestion> questions;     // every message box the game may show
    // Puts the module's own state back to what it is at program start, so that
    // every run of a process starts alike and a seed replays exactly.
    std::function<void()> resetModule;
    // The rules' own question: may the card (with what lies on it) go there?
    std::function<bool(const Card*, const Pile*)> isLegalMove;
    // Whether a press may take the card (the top of a pile, any tableau card ...).
    std::function<bool(const Card*)> canTake;
    // Whether a move of the card takes the cards above it along (a tableau run).
    std::function<bool(const Card*)> carriesCardsAbove;
    // Foundations: the player prefers moves there, so that games go far.
    std::function<bool(const Pile*)> isFoundation;
    Card** selectedCard;                     // the module's selection for moves by pointing
    // Timed work of the game that ignores presses while it runs (the deal,
    // automatic play, column moves); it must come to an end by itself.
    std::function<bool()> busy;
    // Whether every resting card is meant to lie where its pile's
    // layout puts it (Lantern Night's deal leaves the stock's faces to the
    // next step); none: always.
    std::function<bool()> laidOut;
    // A card that the rules raise out of its place for a look (Old Harbor), or none.
    std::function<Card*()> raisedCard;
    int raiseLift;                           // pixels such a card lies above its place
    int maxUndoDepth;                        // snapshots the history may hold; 0: any number
    std::function<std::string()> describeState;  // the game's timed state, for the log
    // States worth reaching (a column move, the waste turned over ...): the
    // closing line of a run counts how often each began.
    std::vector<std::pair<std::string, std::function<bool()>>> milestones;
};

struct SoakRun {
    unsigned seed;
    long actions;        // top-level actions (a drag is one, a run of ticks is one)
};

// Plays one run; "" when every check held, otherwise the report: the fault,
// the seed, how to replay it and the end of the action log (the whole log is
// kept in a file whose name the report gives).
std::string RunSoak(const SoakGame& game, const SoakRun& run);

// The runs a test case makes: its own seed and action count unless the
// environment says otherwise (KWT_SOAK_SEED, KWT_SOAK_RUNS, KWT_SOAK_ACTIONS).
std::vector<SoakRun> SoakRuns(unsigned seed, long actions);
