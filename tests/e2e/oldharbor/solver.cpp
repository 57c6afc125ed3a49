/*
 * Models positions of a card game and searches depth-first for a line of moves that wins. Solve
 * runs a Search under growing length limits; Search::Run takes the candidates from LegalMoves,
 * plays them out with Apply, tries the best Score first and uses Key to avoid expanding a position
 * twice. Apply is ApplyMoveOnly followed by AutoPlay, so a position reached by a move already has
 * its automatic foundation cards played. Positions are copied rather than undone, and a Move's
 * indexes hold just for the position it was listed for. A winning line passes through Shorten
 * before it is returned.
 */
#include "solver.h"

#include <algorithm>
#include <unordered_set>

namespace oldharbor_e2e {

int Rank(int id)
{
    // Ids run from the two, so an ace has id % 13 = 12, which wraps to 0, while a king's 11
    // becomes 12.
    return (id % 13 + 1) % 13;
}

bool IsRed(int id)
{
    return id < 26;
}

std::string CardName(int id)
{
    // The one-character string makes + append the suit; two plain chars would be added as numbers.
    // Id 38 gives face 12 and suit 2, so "AC".
    return std::string(1, "23456789TJQKA"[id % 13]) + "DHCS"[id / 13];
}

static std::string Names(const std::vector<int>& cards)
{
    std::string names;
    for (int id : cards) {
        if (!names.empty()) names += ' ';
        names += CardName(id);
    }
    return names;
}

std::string Describe(const Position& p)
{
    std::string text = "reserve: " + Names(p.reserve) + "\n";
    for (int f = 0; f < 4; ++f) text += "foundation " + std::to_string(f + 1) + ": " + Names(p.foundations[f]) + "\n";
    for (int c = 0; c < 9; ++c) text += "column " + std::to_string(c + 1) + ": " + Names(p.columns[c]) + "\n";
    if (p.selected >= 0) text += "selected: " + CardName(p.selected) + "\n";
    return text;
}

std::string Describe(const Move& m)
{
    switch (m.kind) {
    case MoveKind::ReserveToFoundation: return "reserve " + std::to_string(m.from + 1) + " up";
    case MoveKind::ReserveToColumn:
        return "reserve " + std::to_string(m.from + 1) + " to column " + std::to_string(m.to + 1);
    case MoveKind::ColumnToFoundation: return "column " + std::to_string(m.from + 1) + " up";
    case MoveKind::ColumnToColumn:
        return std::to_string(m.count) + (m.sequenceToEmpty ? " (as a column)" : "") + " from column " + std::to_string(m.from + 1) + " to column " +
               std::to_string(m.to + 1);
    }
    return "?";
}

// The card lower is the one already lying there. The eight of hearts (19, rank 7) goes on the nine
// of clubs (33, rank 8); nothing goes on an ace, as no rank is -1.
bool CanStack(int lower, int upper)
{
    return IsRed(lower) != IsRed(upper) && Rank(upper) == Rank(lower) - 1;
}

int MoveCapacity(int emptyColumns)
{
    // With 0, 1, 2 and 3 empty columns this gives 1, 2, 4 and 7 cards.
    return 1 + emptyColumns * (emptyColumns + 1) / 2;
}

bool IsWon(const Position& p)
{
    if (!p.reserve.empty()) return false;
    for (const auto& column : p.columns)
        if (!column.empty()) return false;
    return true;
}

static int EmptyColumns(const Position& p)
{
    int empty = 0;
    for (const auto& column : p.columns) empty += column.empty();
    return empty;
}

// The first foundation that takes the card, or -1.
static int FoundationFor(const Position& p, int id)
{
    for (int f = 0; f < 4; ++f) {
        const auto& pile = p.foundations[f];
        // An empty pile takes an ace; a started one takes the next rank of its own suit.
        if (pile.empty() ? Rank(id) == 0 : (pile.back() / 13 == id / 13 && Rank(id) == Rank(pile.back()) + 1))
            return f;
    }
    return -1;
}

// Tells whether a card should stay in play because a lower card of the other colour may still have
// to lie on it. A red five (rank 4) waits while a black pile shows a three (4 - 2 > 1), and is
// free once that pile shows the four.
static bool IsStillNeeded(const Position& p, int id, int foundation)
{
    int rank = Rank(id);
    if (rank <= 1) return false;
    for (int f = 0; f < 4; ++f) {
        if (f == foundation) continue;
        // An empty pile has no suit yet, so it holds back any card from the three up, whatever its
        // colour.
        if (p.foundations[f].empty()) return true;
        int top = p.foundations[f].back();
        if (IsRed(top) != IsRed(id) && rank - Rank(top) > 1) return true;
    }
    return false;
}

bool AutoPlayOnce(Position& p)
{
    auto tryCard = [&](int id) {
        int f = FoundationFor(p, id);
        if (f < 0 || IsStillNeeded(p, id, f)) return -1;
        return f;
    };
    for (size_t i = 0; i < p.reserve.size(); ++i) {
        int f = tryCard(p.reserve[i]);
        if (f >= 0) {
            p.foundations[f].push_back(p.reserve[i]);
            p.reserve.erase(p.reserve.begin() + (long)i);
            // Returning at once keeps the erase from disturbing the loop, and the next call starts
            // again from the first reserve card.
            return true;
        }
    }
    for (auto& column : p.columns) {
        if (column.empty()) continue;
        int f = tryCard(column.back());
        if (f >= 0) {
            p.foundations[f].push_back(column.back());
            column.pop_back();
            return true;
        }
    }
    return false;
}

void AutoPlay(Position& p)
{
    // This ends because a successful step takes a card out of the reserve or a column and none
    // comes back.
    while (AutoPlayOnce(p)) {
    }
}

std::vector<Move> LegalMoves(const Position& p)
{
    std::vector<Move> moves;
    const int empty = EmptyColumns(p);
    for (int i = 0; i < (int)p.reserve.size(); ++i) {
        int f = FoundationFor(p, p.reserve[i]);
        if (f >= 0) moves.push_back({MoveKind::ReserveToFoundation, i, f, 1});
    }
    for (int c = 0; c < 9; ++c) {
        if (p.columns[c].empty()) continue;
        int f = FoundationFor(p, p.columns[c].back());
        if (f >= 0) moves.push_back({MoveKind::ColumnToFoundation, c, f, 1});
    }
    // Onto the tops of other columns.
    for (int to = 0; to < 9; ++to) {
        if (p.columns[to].empty()) continue;
        const int top = p.columns[to].back();
        for (int c = 0; c < 9; ++c) {
            const auto& column = p.columns[c];
            if (c == to || column.empty()) continue;
            // The sequence at the top of column c, as far as the capacity reaches.
            const int reach = MoveCapacity(empty);
            for (int k = 1; k <= reach && k <= (int)column.size(); ++k) {
                int card = column[column.size() - (size_t)k];
                // A deeper card joins the sequence only if the card above it stacks on it; the
                // first break ends the search in this column.
                if (k > 1 && !CanStack(card, column[column.size() - (size_t)k + 1])) break;
                if (CanStack(top, card)) {
                    moves.push_back({MoveKind::ColumnToColumn, c, to, k});
                    // Ranks rise by one with depth, so no longer piece of the same sequence could
                    // fit this top as well.
                    break;
                }
            }
        }
        for (int i = 0; i < (int)p.reserve.size(); ++i)
            if (CanStack(top, p.reserve[i])) moves.push_back({MoveKind::ReserveToColumn, i, to, 1});
    }
    // To an empty column: one card, or by pointing with two or more columns
    // empty the part of the sequence that the other empty columns can carry.
    for (int to = 0; to < 9; ++to) {
        if (!p.columns[to].empty()) continue;
        for (int c = 0; c < 9; ++c) {
            const auto& column = p.columns[c];
            // Moving a lone card to an empty column would just swap two columns.
            if (column.size() <= 1) continue;
            moves.push_back({MoveKind::ColumnToColumn, c, to, 1});
            int run = 1;
            while (run < (int)column.size() && CanStack(column[column.size() - 1 - (size_t)run], column[column.size() - (size_t)run]))
                ++run;
            if (run > 1 && empty >= 2) {
                // The target is itself empty and can't help carry, hence empty - 1. A run of 6
                // with two empty columns gives min(6, 2) = 2 cards. A count of 1 is already listed
                // above, and a whole column would change nothing.
                int count = std::min(run, MoveCapacity(empty - 1));
                if (count > 1 && count < (int)column.size()) moves.push_back({MoveKind::ColumnToColumn, c, to, count, true});
            }
        }
        for (int i = 0; i < (int)p.reserve.size(); ++i) moves.push_back({MoveKind::ReserveToColumn, i, to, 1});
        break;  // every empty column is alike
    }
    return moves;
}

Position ApplyMoveOnly(const Position& position, const Move& m)
{
    Position p = position;
    switch (m.kind) {
    case MoveKind::ReserveToFoundation:
        p.foundations[m.to].push_back(p.reserve[m.from]);
        p.reserve.erase(p.reserve.begin() + m.from);
        break;
    case MoveKind::ReserveToColumn:
        p.columns[m.to].push_back(p.reserve[m.from]);
        p.reserve.erase(p.reserve.begin() + m.from);
        break;
    case MoveKind::ColumnToFoundation:
        p.foundations[m.to].push_back(p.columns[m.from].back());
        p.columns[m.from].pop_back();
        break;
    case MoveKind::ColumnToColumn: {
        auto& from = p.columns[m.from];
        // The copy must come before the erase, and keeps the cards' order. It relies on from and
        // to being different columns, which LegalMoves ensures.
        p.columns[m.to].insert(p.columns[m.to].end(), from.end() - m.count, from.end());
        from.erase(from.end() - m.count, from.end());
        break;
    }
    }
    return p;
}

Position Apply(const Position& position, const Move& m)
{
    Position p = ApplyMoveOnly(position, m);
    AutoPlay(p);
    return p;
}

// Positions that differ only in the order of their columns or foundations
// play alike.
static std::string Key(const Position& p)
{
    std::vector<std::string> columns;
    // Ids become single chars from 0 to 51, below the separators 0x7e and 0x7f, so the parts of a
    // key can't run together. Built from iterators, a string keeps id 0 as a real character.
    for (const auto& column : p.columns) columns.emplace_back(column.begin(), column.end());
    std::sort(columns.begin(), columns.end());
    std::vector<std::string> foundations;
    // The top card is enough, since a pile is built in suit from its ace.
    for (const auto& pile : p.foundations) foundations.emplace_back(pile.empty() ? "" : std::string(1, (char)pile.back()));
    std::sort(foundations.begin(), foundations.end());
    std::string key(p.reserve.begin(), p.reserve.end());
    for (const auto& f : foundations) key += '\x7f' + f;
    for (const auto& c : columns) key += '\x7e' + c;
    return key;
}

// Ranks positions for the move order: a foundation card counts 10, an empty column 6, and a
// neighbouring pair in a column 1 or -1. Three cards with one ordered pair and one unordered pair
// add 0.
static int Score(const Position& p)
{
    int score = 0;
    for (const auto& pile : p.foundations) score += 10 * (int)pile.size();
    for (const auto& column : p.columns) {
        if (column.empty()) score += 6;
        // Cards lying on their own sequence are in order.
        for (size_t i = 1; i < column.size(); ++i) score += CanStack(column[i - 1], column[i]) ? 1 : -1;
    }
    return score;
}

struct Search {
    std::unordered_set<std::string> seen;
    std::vector<Move> line;
    int budget;
    size_t maxLine;

    bool Run(const Position& p)
    {
        if (IsWon(p)) return true;
        // The budget is charged before the repeat check, so repeated positions use it up too. A
        // position cut off here is not entered in seen.
        if (budget-- <= 0 || line.size() >= maxLine) return false;
        if (!seen.insert(Key(p)).second) return false;
        std::vector<std::pair<int, Move>> next;
        for (const Move& m : LegalMoves(p)) next.push_back({Score(Apply(p, m)), m});
        // Being stable, the sort leaves equal scores in the order of LegalMoves, foundation moves
        // first.
        std::stable_sort(next.begin(), next.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [score, m] : next) {
            line.push_back(m);
            // On success the move stays in line, so the whole winning line is there when the
            // recursion unwinds.
            if (Run(Apply(p, m))) return true;
            line.pop_back();
            if (budget <= 0) return false;
        }
        return false;
    }
};

// Depth-first lines wander; where a position of the line can reach a later
// one in a single move, the moves between are cut out.
static std::vector<Move> Shorten(const Position& start, std::vector<Move> line)
{
    for (bool shorter = true; shorter;) {
        shorter = false;
        // positions[i] is the state before line[i], so there is one more position than there are
        // moves.
        std::vector<Position> positions{start};
        for (const Move& m : line) positions.push_back(Apply(positions.back(), m));
        for (size_t i = 0; i + 2 < positions.size() && !shorter; ++i) {
            for (const Move& m : LegalMoves(positions[i])) {
                const Position reached = Apply(positions[i], m);
                for (size_t j = positions.size() - 1; j >= i + 2; --j) {
                    // Equality is exact, column order included, unlike Key; otherwise the column
                    // numbers in the remaining moves would no longer fit.
                    if (!(positions[j] == reached)) continue;
                    // Moves i to j - 1 give way to one: with i = 3 and j = 7, four moves become
                    // one. The positions are then out of date, so the loops end and a new pass
                    // rebuilds them.
                    line.erase(line.begin() + (long)i, line.begin() + (long)j);
                    line.insert(line.begin() + (long)i, m);
                    shorter = true;
                    break;
                }
                if (shorter) break;
            }
        }
    }
    return line;
}

std::vector<Move> Solve(const Position& position, int budget)
{
    // Short lines first: the limit on the length grows until one is found.
    for (size_t maxLine : {40, 60, 90, 250}) {
        // Each of the four limits gets a quarter of the budget and a fresh seen set, so positions
        // met under a shorter limit can be explored further. A position already won gives an empty
        // line.
        Search search{{}, {}, budget / 4, maxLine};
        if (search.Run(position)) return Shorten(position, search.line);
    }
    return {};
}

}  // namespace oldharbor_e2e
