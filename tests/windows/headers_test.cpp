// Our <windows.h> against the system's, as MinGW-w64 sees both for a 32-bit
// program: every constant, macro, structure layout and type size we declare
// must come out the same, and every function we declare must have the
// system's signature. headers.cmake compiled the probes; here the compiler's
// verdicts and the two assembly outputs are judged.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

const std::string kDir = KWT_HEADER_PROBE_DIR;

// Where the two systems rightly differ. Everything else must agree.
const std::map<std::string, const char*> kKnownDifferences = {
    {"ks_WINAPI", "the calling conventions exist on 32-bit x86 only; ours are empty"},
    {"ks_CALLBACK", "the calling conventions exist on 32-bit x86 only; ours are empty"},
    {"ks_APIENTRY", "the calling conventions exist on 32-bit x86 only; ours are empty"},
    {"ks_WINAPIV", "the calling conventions exist on 32-bit x86 only; ours are empty"},
    {"ks_GetWindowLongPtr", "32-bit Windows maps it to GetWindowLongA; our 64-bit layer has a function of its own"},
    {"ks_SetWindowLongPtr", "32-bit Windows maps it to SetWindowLongA; our 64-bit layer has a function of its own"},
};

std::string Read(const std::string& name)
{
    std::ifstream in(kDir + "/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int Result(const std::string& step)
{
    std::string text = Read(step + ".result");
    return text.empty() ? -1 : std::stoi(text);
}

// The data the compiler wrote for each probe symbol: its directives
// (.long 16, .ascii "GetDCA\0", .space 4) in order.
std::map<std::string, std::string> ProbeData(const std::string& assembly)
{
    std::map<std::string, std::string> data;
    static const std::regex label(R"(^_(k[a-z]_\w+):$)");
    static const std::regex datum(R"(^\s+\.(long|quad|word|short|byte|ascii|asciz|string|space|zero)\s+(.*)$)");
    std::istringstream lines(assembly);
    std::string current;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, label)) {
            current = m[1];
            data[current];
        } else if (!current.empty() && std::regex_match(line, m, datum)) {
            data[current] += std::string(m[1]) + " " + std::string(m[2]) + "; ";
        } else {
            current.clear();
        }
    }
    return data;
}

TEST(WindowsHeaders, EveryNameWeDeclareExistsInTheSystemHeaders)
{
    ASSERT_EQ(Result("ours"), 0) << "the probe does not compile against our headers:\n" << Read("ours.log");
    EXPECT_EQ(Result("system"), 0) << "names the system does not declare (or declares otherwise):\n"
                                   << Read("system.log");
}

TEST(WindowsHeaders, OurFunctionsHaveTheSystemsSignatures)
{
    EXPECT_EQ(Result("signatures"), 0) << Read("signatures.log");
    std::string listing = Read("signatures.c");
    EXPECT_GT(std::count(listing.begin(), listing.end(), '\n'), 200)
        << "the listing of our functions is nearly empty";
}

TEST(WindowsHeaders, ConstantsLayoutsAndSizesAgree)
{
    ASSERT_EQ(Result("ours"), 0);
    ASSERT_EQ(Result("system"), 0);
    std::map<std::string, std::string> ours = ProbeData(Read("ours.s")), system = ProbeData(Read("system.s"));

    int compared = 0;
    for (const auto& [name, value] : ours) {
        auto theirs = system.find(name);
        ASSERT_NE(theirs, system.end()) << name << " is missing from the system build of the probe";
        EXPECT_FALSE(value.empty()) << name << " has no constant value (initialised at run time?)";
        if (kKnownDifferences.count(name)) continue;
        ++compared;
        EXPECT_EQ(value, theirs->second) << name;
    }
    EXPECT_EQ(ours.size(), system.size());
    for (const auto& [name, reason] : kKnownDifferences) EXPECT_TRUE(ours.count(name)) << name << ": " << reason;

    // The probe covers the headers, not a handful of names.
    auto count = [&](const char* prefix) {
        return std::count_if(ours.begin(), ours.end(), [&](const auto& entry) { return entry.first.rfind(prefix, 0) == 0; });
    };
    EXPECT_GT(count("kv_"), 500);
    EXPECT_GT(count("ko_"), 80);
    EXPECT_GT(count("kz_"), 60);
    EXPECT_GT(count("kf_"), 30);
    EXPECT_GT(compared, 1000);
}

}  // namespace
