// The comparison of a probe's two runs: the lines our layer's build printed
// against the lines the Windows build printed under Wine, with the short
// list of documented departures (departures.txt) in between.
//
// A probe's line is "key: value"; a key may come more than once (the lines of
// a sequence of events). Lines pair in order: the equal lines the two builds
// have in common, and between those a line of one build with the line of
// the other that has its key. The comparison fails on a value that differs
// and is not a departure, on a line only one build printed, on a departure
// whose lines agree (the list stays true), and on a run that did not end well.
#pragma once

#include <string>
#include <vector>

namespace kwt::conformance {

struct Line {
    std::string key, value;
};

// The lines of a probe's output, carriage returns and blank lines dropped,
// keys without the blanks that indent them.
std::vector<Line> ParseLines(const std::string& output);

struct Departure {
    std::string probe, key, reason;
};

// departures.txt: "probe | key | reason" lines; '#' starts a comment line.
// A line of another shape is an error, named in *error.
std::vector<Departure> ParseDepartures(const std::string& text, std::string* error);

// How one build's run ended.
struct ProbeRun {
    std::string output;
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;      // the exit status when it ended by itself
};

struct Verdict {
    bool agrees = false;
    int lines = 0;          // lines that pair up
    int departures = 0;     // of those, differing on the list
    std::string report;     // every finding, one per line
};

Verdict Compare(const std::string& probe, const ProbeRun& layer, const ProbeRun& windows,
                const std::vector<Departure>& departures, int boundSeconds);

}  // namespace kwt::conformance
