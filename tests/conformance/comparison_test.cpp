// The comparison of a probe's two runs: what passes, what fails and why.
#include "comparison.h"

#include <gtest/gtest.h>

namespace {

using namespace kwt::conformance;

// A fresh ProbeRun describes a run that never started, so both started and exitCode must be set
// for one that ended well. Tests of bad endings start from this and spoil single fields.
ProbeRun Ended(const std::string& output)
{
    ProbeRun run;
    run.started = true;
    run.exitCode = 0;
    run.output = output;
    return run;
}

// Kept at namespace scope so that the table of cases can point to it.
const std::vector<Departure> kNone;

TEST(ConformanceComparison, LinesSplitAtTheFirstColon)
{
    // The blank line is dropped and the repeated key "a" is kept, which leaves four lines out of
    // five.
    const std::vector<Line> lines = ParseLines("a: 1\r\n\nb: x: y\nplain\na: 2\n");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].key, "a");
    EXPECT_EQ(lines[0].value, "1");
    EXPECT_EQ(lines[1].key, "b");
    EXPECT_EQ(lines[1].value, "x: y");
    EXPECT_EQ(lines[2].key, "plain");
    EXPECT_EQ(lines[3].key, "a");
    EXPECT_EQ(lines[3].value, "2");
}

// A sequence of events in another order: the lines out of place show as
// lines of one build only, and the others still pair.
TEST(ConformanceComparison, EventsOutOfOrderShowWhereTheyDiffer)
{
    const std::string windows = "w: enable off\nw: activate\nw: focus\nend: x\n";
    const std::string layer = "w: activate\nw: focus\nw: enable off\nend: x\n";
    const Verdict verdict = Compare("p", Ended(layer), Ended(windows), kNone, 30);
    EXPECT_FALSE(verdict.agrees);
    // The common run is activate, focus and end, hence 3. "enable off" stands before that run on
    // windows and inside it in the layer, so its two copies fall into different gaps and do not
    // pair, although key and value are the same.
    EXPECT_EQ(verdict.lines, 3) << verdict.report;
    EXPECT_EQ(verdict.report, "only windows: w: enable off\nonly layer: w: enable off\n");

    // Here the keys repeat but nothing is out of order: "w: one" and "end: x" pair, and "w: two"
    // is left in a gap with no windows line.
    const Verdict extra = Compare("p", Ended("w: one\nw: two\nend: x\n"), Ended("w: one\nend: x\n"), kNone, 30);
    EXPECT_FALSE(extra.agrees);
    EXPECT_NE(extra.report.find("only layer: w: two"), std::string::npos) << extra.report;
}

TEST(ConformanceComparison, VerdictsOfOneDifference)
{
    // Fits probe "p" and key "b", so the same list excuses a difference in one case and is stale
    // in another, where both builds print "b: 2".
    const std::vector<Departure> kept = {{"p", "b", "the reason"}};
    struct Case {
        const char* what;
        std::string layer, windows;
        // Null selects otherProbe, which is declared below the table.
        const std::vector<Departure>* departures;
        bool agrees;
        // A piece the report must contain, not the whole report.
        const char* finding;   // in the report
    } cases[] = {
        {"same lines", "a: 1\nb: 2\n", "a: 1\r\nb: 2\r\n", &kNone, true, ""},
        {"a value differs", "a: 1\nb: 3\n", "a: 1\nb: 2\n", &kNone, false, "differs: b\n    layer:   3\n    windows: 2"},
        {"the difference is documented", "a: 1\nb: 3\n", "a: 1\nb: 2\n", &kept, true, "departure: b"},
        {"a documented line agrees", "a: 1\nb: 2\n", "a: 1\nb: 2\n", &kept, false,
         "departure no longer needed: p | b"},
        {"a line only on windows", "a: 1\n", "a: 1\nb: 2\n", &kNone, false, "only windows: b: 2"},
        {"a line only in the layer", "a: 1\nc: 4\n", "a: 1\n", &kNone, false, "only layer: c: 4"},
        {"another probe's departure", "a: 1\nb: 3\n", "a: 1\nb: 2\n", nullptr, false, "differs: b"},
    };
    // An entry for probe "q" must neither excuse a difference in "p" nor be called stale there,
    // since Compare drops it before looking at any line.
    const std::vector<Departure> otherProbe = {{"q", "b", "elsewhere"}};
    for (const Case& c : cases) {
        const Verdict verdict = Compare("p", Ended(c.layer), Ended(c.windows), c.departures ? *c.departures : otherProbe, 30);
        EXPECT_EQ(verdict.agrees, c.agrees) << c.what << "\n" << verdict.report;
        EXPECT_NE(verdict.report.find(c.finding), std::string::npos) << c.what << "\n" << verdict.report;
    }
}

TEST(ConformanceComparison, ARunThatHangsOrFailsFailsTheComparison)
{
    // The output equals the other run's, so the failure can come from the way the run ended and
    // nothing else. The exit code of -1 must not be reported in place of the timeout.
    ProbeRun hung = Ended("a: 1\nb: 2\n");
    hung.timedOut = true;
    hung.exitCode = -1;
    Verdict verdict = Compare("p", hung, Ended("a: 1\nb: 2\n"), kNone, 30);
    EXPECT_FALSE(verdict.agrees);
    EXPECT_NE(verdict.report.find("layer: the probe did not end within 30 s; its last line: b: 2"), std::string::npos)
        << verdict.report;

    ProbeRun failed = Ended("a: 1\n");
    // The outputs are equal here too; the exit code alone has to fail the verdict, under the name
    // of the build it came from.
    failed.exitCode = 3;
    verdict = Compare("p", Ended("a: 1\n"), failed, kNone, 30);
    EXPECT_FALSE(verdict.agrees);
    EXPECT_NE(verdict.report.find("windows: the probe ended with 3"), std::string::npos) << verdict.report;

    // A default ProbeRun has no output either, so the report also holds "only layer: a: 1"; the
    // search is for the line about the start.
    verdict = Compare("p", Ended("a: 1\n"), ProbeRun(), kNone, 30);
    EXPECT_FALSE(verdict.agrees);
    EXPECT_NE(verdict.report.find("windows: the probe did not start"), std::string::npos) << verdict.report;
}

TEST(ConformanceComparison, DeparturesListNeedsAReasonOnEveryLine)
{
    std::string error;
    // The comment and the blank line yield no entry and no error, and the blanks around the bars
    // are trimmed while the one inside "bare name" stays.
    std::vector<Departure> departures =
        ParseDepartures("# comment\n\nprofile | bare name | resolves here\n", &error);
    EXPECT_TRUE(error.empty()) << error;
    ASSERT_EQ(departures.size(), 1u);
    EXPECT_EQ(departures[0].probe, "profile");
    EXPECT_EQ(departures[0].key, "bare name");
    EXPECT_EQ(departures[0].reason, "resolves here");

    // In turn: no second bar, an empty key, an empty probe and an empty reason. Each must give the
    // same error and no entries.
    for (const char* broken : {"profile | bare name\n", "profile | | why\n", "| key | why\n", "profile | key |\n"}) {
        departures = ParseDepartures(broken, &error);
        EXPECT_TRUE(departures.empty()) << broken;
        EXPECT_NE(error.find("is not \"probe | key | reason\""), std::string::npos) << broken << error;
    }
}

}  // namespace
