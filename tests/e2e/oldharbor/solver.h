// A model of an Old Harbor position and a search for a line of play that
// wins it, for the end-to-end test that plays whole games in the running
// program. The model plays by the program's rules: foundations up in suit
// from the Ace, columns down in alternating colours, any card to an empty
// column, sequences between columns by pointing as far as the empty columns
// allow, and after every move the safe cards go up by themselves, one at a
// time, the reserve first (left to right), then the column tops in order.
// Cards are the program's ids: suit id / 13 (diamonds, hearts, clubs,
// spades), face id % 13 (two ... ace).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace oldharbor_e2e {

struct Position {
    std::vector<int> reserve;                      // left to right
    std::array<std::vector<int>, 4> foundations;   // bottom to top
    std::array<std::vector<int>, 9> columns;       // bottom to top
    int selected = -1;                             // the card shown shaded, none between moves
    bool operator==(const Position&) const = default;
};

enum class MoveKind {
    ReserveToFoundation,   // by double-click: the first foundation that takes it
    ReserveToColumn,       // by drag
    ColumnToFoundation,    // by double-click
    ColumnToColumn,        // one card by drag, or count cards by pointing
};

struct Move {
    MoveKind kind;
    int from;     // reserve index or column 0..8
    int to;       // column 0..8; for foundation moves the foundation it reaches
    int count;    // cards that travel (column to column)
    // Pointed at an empty column with the answer Yes to "Move column?": the
    // sequence goes as far as the other empty columns allow.
    bool sequenceToEmpty = false;
};

int Rank(int id);        // Ace 0 ... King 12
bool IsRed(int id);
std::string CardName(int id);   // "9H", "TS", "AD"
std::string Describe(const Position& position);
std::string Describe(const Move& move);

bool CanStack(int lower, int upper);
int MoveCapacity(int emptyColumns);
bool IsWon(const Position& position);

// Every move the player could make, foundation moves first.
std::vector<Move> LegalMoves(const Position& position);
// The move and the automatic play after it.
Position Apply(const Position& position, const Move& move);
Position ApplyMoveOnly(const Position& position, const Move& move);
// One card of automatic play, as one step of the program's timer makes it;
// false when no safe card is left.
bool AutoPlayOnce(Position& position);
// Automatic play until no safe card is left.
void AutoPlay(Position& position);

// A winning line from the position, searching at most `budget` positions;
// empty when none was found (the position may still be winnable).
std::vector<Move> Solve(const Position& position, int budget);

}  // namespace oldharbor_e2e
