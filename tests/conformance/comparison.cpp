/*
 * Parses the printed output of two runs into key and value lines, aligns the two sequences and
 * writes a report of where they part. Compare first notes a run that ended badly, then fills a
 * table of longest common runs and walks it from the front, handing each stretch between equal
 * lines to a local function that pairs the leftovers by key. Entries read by ParseDepartures
 * excuse a pair whose values differ. One flag, agrees, gathers the failures, and the check for
 * stale departures comes last because it needs both that flag and the keys excused during the
 * walk.
 */
#include "comparison.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace kwt::conformance {

namespace {

// Text of blanks alone gives an empty string. Once a first non-blank is found the search for the
// last one must succeed too, so the length is at least 1.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Goes through ParseLines, so blank lines at the end of the output are passed over and the last
// line with content is shown.
std::string LastLine(const std::string& output)
{
    std::vector<Line> lines = ParseLines(output);
    if (lines.empty()) return "(nothing)";
    return lines.back().key + ": " + lines.back().value;
}

// What went wrong with a run, or empty when it ended well.
std::string RunProblem(const char* build, const ProbeRun& run, int boundSeconds)
{
    // The order of the tests matters: a run that did not start or timed out may still hold the
    // default exit code of -1, so the code is looked at last and one problem is named per run.
    std::ostringstream out;
    if (!run.started)
        out << build << ": the probe did not start";
    else if (run.timedOut)
        out << build << ": the probe did not end within " << boundSeconds << " s; its last line: "
            << LastLine(run.output);
    else if (run.exitCode != 0)
        out << build << ": the probe ended with " << run.exitCode << "; its last line: " << LastLine(run.output);
    return out.str();
}

}  // namespace

std::vector<Line> ParseLines(const std::string& output)
{
    std::vector<Line> lines;
    std::istringstream in(output);
    for (std::string text; std::getline(in, text);) {
        // getline takes off the newline alone. A carriage return left on one build's lines would
        // make equal values differ.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (Trim(text).empty()) continue;
        Line line;
        // The separator is a colon with a blank after it, and the first one counts: "b: x: y" has
        // the key "b" and the value "x: y", while "a:1" is a key without a value.
        const size_t colon = text.find(": ");
        if (colon == std::string::npos) {
            line.key = text;
        } else {
            line.key = Trim(text.substr(0, colon));
            // The value is not trimmed, so a difference in its blanks is a difference between the
            // builds.
            line.value = text.substr(colon + 2);
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<Departure> ParseDepartures(const std::string& text, std::string* error)
{
    std::vector<Departure> departures;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before comments and blank lines are skipped, so the number in an error is the
        // line's place in the text.
        ++number;
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        const size_t first = trimmed.find('|');
        // Without a first bar the search must not go on: npos + 1 wraps to 0 and would search from
        // the start again.
        const size_t second = first == std::string::npos ? first : trimmed.find('|', first + 1);
        Departure departure;
        if (second != std::string::npos) {
            departure.probe = Trim(trimmed.substr(0, first));
            departure.key = Trim(trimmed.substr(first + 1, second - first - 1));
            // Further bars belong to the reason: "p | k | a | b" gives "a | b".
            departure.reason = Trim(trimmed.substr(second + 1));
        }
        // Covers both a missing bar, which leaves all three fields empty, and a field of blanks.
        // The first bad line discards the entries read before it.
        if (departure.probe.empty() || departure.key.empty() || departure.reason.empty()) {
            if (error) *error = "line " + std::to_string(number) + " is not \"probe | key | reason\": " + trimmed;
            return {};
        }
        departures.push_back(departure);
    }
    // An empty result can also come from a text of comments alone, so a caller tells success from
    // failure by *error.
    if (error) error->clear();
    return departures;
}

Verdict Compare(const std::string& probe, const ProbeRun& layer, const ProbeRun& windows,
                const std::vector<Departure>& departures, int boundSeconds)
{
    Verdict verdict;
    std::ostringstream report;
    bool agrees = true;
    for (const std::string& problem :
         {RunProblem("layer", layer, boundSeconds), RunProblem("windows", windows, boundSeconds)})
        if (!problem.empty()) {
            // A bad run fails the verdict but does not stop the comparison; the lines it did print
            // are still compared below.
            report << problem << "\n";
            agrees = false;
        }

    // Entries for other probes are left out. One entry covers each pair with its key, and of two
    // entries with the same key the later reason stays.
    std::map<std::string, std::string> reasons;
    for (const Departure& departure : departures)
        if (departure.probe == probe) reasons[departure.key] = departure.reason;

    // The lines pair in order: the longest run of equal lines common to both,
    // then, in each gap between those, a line of one build with the line of
    // the other that has its key.
    const std::vector<Line> ours = ParseLines(layer.output), theirs = ParseLines(windows.output);
    const size_t n = ours.size(), m = theirs.size();
    auto same = [&](size_t i, size_t j) { return ours[i].key == theirs[j].key && ours[i].value == theirs[j].value; };
    // common[i][j] is the length of the longest common run of ours from i and theirs from j. The
    // extra row and column of zeros stand for a side that has run out.
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    // Filled from the end, since a cell reads its neighbours at i + 1 and j + 1. Testing before
    // the decrement ends the unsigned count at 0.
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            common[i][j] = same(i, j) ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);

    std::set<std::string> departed;
    // Settles one stretch without equal lines. Both ranges exclude their end and either may be
    // empty.
    auto gap = [&](size_t ourFrom, size_t ourTo, size_t theirFrom, size_t theirTo) {
        std::vector<bool> paired(ourTo - ourFrom, false);
        for (size_t j = theirFrom; j < theirTo; ++j) {
            const Line& their = theirs[j];
            // ourTo means no match yet. The first unpaired line with the key is taken, so repeated
            // keys pair in the order they were printed.
            size_t match = ourTo;
            for (size_t i = ourFrom; i < ourTo && match == ourTo; ++i)
                if (!paired[i - ourFrom] && ours[i].key == their.key) match = i;
            if (match == ourTo) {
                report << "only windows: " << their.key << ": " << their.value << "\n";
                agrees = false;
                continue;
            }
            paired[match - ourFrom] = true;
            // Paired lines count here even though their values differ. They cannot be equal, since
            // an equal pair inside a gap would have made the common run longer.
            ++verdict.lines;
            auto reason = reasons.find(their.key);
            if (reason != reasons.end()) {
                ++verdict.departures;
                departed.insert(their.key);
                // A documented difference is reported but leaves agrees as it was.
                report << "departure: " << their.key << "\n    layer:   " << ours[match].value
                       << "\n    windows: " << their.value << "\n    because " << reason->second << "\n";
                continue;
            }
            report << "differs: " << their.key << "\n    layer:   " << ours[match].value
                   << "\n    windows: " << their.value << "\n";
            agrees = false;
        }
        for (size_t i = ourFrom; i < ourTo; ++i)
            if (!paired[i - ourFrom]) {
                report << "only layer: " << ours[i].key << ": " << ours[i].value << "\n";
                agrees = false;
            }
    };
    // gapOurs and gapTheirs mark where the lines not yet settled begin on each side.
    size_t i = 0, j = 0, gapOurs = 0, gapTheirs = 0;
    while (i < n && j < m) {
        if (same(i, j)) {
            gap(gapOurs, i, gapTheirs, j);
            ++verdict.lines;
            gapOurs = ++i;
            gapTheirs = ++j;
        } else if (common[i + 1][j] >= common[i][j + 1]) {
            // Steps over the line whose loss keeps the longer common run; a tie steps over ours.
            ++i;
        } else {
            ++j;
        }
    }
    // Settles what follows the last equal line, or both whole outputs when no line is equal.
    gap(gapOurs, n, gapTheirs, m);

    // A departure must still describe a difference; one whose lines agree,
    // or whose line is gone, comes off the list.
    if (agrees)
        for (const auto& [key, reason] : reasons)
            if (!departed.count(key)) {
                // The outer test of agrees is made once, so each stale entry is listed even after
                // the first has cleared the flag. After an earlier failure none are, as a missing
                // line may be that failure's doing.
                report << "departure no longer needed: " << probe << " | " << key << "\n";
                agrees = false;
            }
    verdict.agrees = agrees;
    verdict.report = report.str();
    return verdict;
}

}  // namespace kwt::conformance
