// The shared helpers themselves: scratch directories of their own per test
// process, what a failed one reports and when one stays, environment
// variables set for a while, card names good and bad, and the arguments an
// end-to-end test program declares.
#include "e2e/arguments.h"
#include "support/cards.h"
#include "support/environment.h"
#include "support/scratch.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace {

using namespace kwt::support;
namespace fs = std::filesystem;

TEST(ScratchDirectory, IsFreshNamedAfterTheProcessAndGoesWithEverythingInIt)
{
    const fs::path before = fs::current_path();
    std::string entered, kept;
    {
        ScratchDirectory one("probe");
        ScratchDirectory two("probe", ScratchDirectory::Stay);
        // The paths are copied out because both objects are gone when the checks after the block
        // look for the directories.
        entered = one.Path();
        kept = two.Path();
        // Tag and process are the same for both, so only the characters filled in by mkdtemp tell
        // them apart.
        EXPECT_NE(entered, kept);
        EXPECT_NE(std::string::npos, entered.find("kwt-probe-" + std::to_string(getpid()) + "-"));
        // The second directory was made with Stay, so the first is still the current one.
        EXPECT_EQ(fs::path(entered), fs::current_path());
        two.Write("a/b/file.txt", "text");
        EXPECT_EQ("text", ReadFile(two.File("a/b/file.txt")));
    }
    EXPECT_EQ(before, fs::current_path());
    EXPECT_FALSE(fs::exists(entered));
    EXPECT_FALSE(fs::exists(kept));
}

TEST(ScratchDirectory, ThatCannotBeMadeFailsTheTestAndStaysPut)
{
    // mkdtemp makes no missing parent folders, so a TMPDIR that does not exist makes the
    // constructor fail.
    const EnvironmentVariable nowhere("TMPDIR", "/no/such/folder/for/kwt");
    const fs::path before = fs::current_path();
    // Exactly one failure with this text is expected, so a Path() that is not empty would add a
    // second one and fail the check as well.
    EXPECT_NONFATAL_FAILURE(
        {
            ScratchDirectory none("probe");
            EXPECT_TRUE(none.Path().empty());
        },
        "no scratch directory");
    EXPECT_EQ(before, fs::current_path());
}

TEST(EnvironmentVariable, HoldsItsValueWhileItLivesAndGivesTheOldOneBack)
{
    const char* const name = "KWT_SUPPORT_TEST_VARIABLE";
    // A null from getenv becomes nullopt, which keeps a variable that is not set apart from one
    // set to an empty string.
    const auto value = [&]() -> std::optional<std::string> {
        const char* now = getenv(name);
        return now ? std::optional<std::string>(now) : std::nullopt;
    };
    // Starts from a known state, whatever the environment brought along, so that the last check
    // can expect no value.
    unsetenv(name);
    {
        const EnvironmentVariable set(name, "first");
        EXPECT_EQ(value(), "first");
        {
            // Each object must restore what it found, and finding nothing counts too. The values
            // run first, none, second, none, first, none as the scopes open and close.
            const EnvironmentVariable removed(name, std::nullopt);
            EXPECT_EQ(value(), std::nullopt);
            {
                const EnvironmentVariable again(name, "second");
                EXPECT_EQ(value(), "second");
            }
            EXPECT_EQ(value(), std::nullopt);
        }
        EXPECT_EQ(value(), "first");
    }
    EXPECT_EQ(value(), std::nullopt);
}

TEST(ScratchDirectory, KeptOnFailureStaysOnlyWhenTheTestHasFailed)
{
    std::string gone;
    {
        // No check has failed yet when this object goes, so the directory is removed although
        // KeepOnFailure() was called. HasFailure() covers the whole test so far, so an earlier
        // failed check would keep it.
        ScratchDirectory passing("probe", ScratchDirectory::Stay);
        passing.KeepOnFailure();
        gone = passing.Path();
    }
    EXPECT_FALSE(fs::exists(gone));

    // A failing test in a child process, whose failure is not this test's.
    EXPECT_EXIT(
        {
            std::string kept;
            {
                ScratchDirectory failing("probe", ScratchDirectory::Stay);
                failing.KeepOnFailure();
                kept = failing.Path();
                ADD_FAILURE() << "the failure that keeps it";
            }
            const bool there = fs::exists(kept);
            fs::remove_all(kept);
            _exit(there ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "The scratch directory .*kwt-probe-.* is kept");
}

TEST(CardNames, NameTheIdsAndRefuseWhatIsNoCard)
{
    // The ids run through 13 ranks, from two to ace, within each suit, the suits in the order D,
    // H, C, S: 7H is 13 + 5 = 18 and TC is 26 + 8 = 34. The refused names are empty, too short,
    // too long, of a wrong rank, of a wrong suit and in lower case.
    const struct { const char* name; int id; } cases[] = {
        {"2D", 0}, {"AD", 12}, {"7H", 18}, {"TC", 34}, {"KS", 50}, {"AS", 51},
        {"", -1}, {"K", -1}, {"KSS", -1}, {"1S", -1}, {"KX", -1}, {"ks", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.id, CardId(c.name)) << c.name;
        // The refused names share the id -1, so only the good ones can be turned back into their
        // names.
        if (c.id >= 0) {
            EXPECT_EQ(c.name, CardIdName(c.id));
        }
    }
    // 52 is the first id past AS, the last card.
    EXPECT_EQ("?", CardIdName(52));
    EXPECT_EQ("?", CardIdName(-1));
    EXPECT_EQ("none", CardName(nullptr));

    Card deck[2] = {};
    deck[0].id = 50;
    deck[1].id = 18;
    EXPECT_EQ(&deck[1], FindCard(deck, 2, "7H"));
    // QQ fails as a name, since Q is no suit, while 2D is a good name that this deck lacks; the
    // two messages keep these cases apart.
    EXPECT_NONFATAL_FAILURE(FindCard(deck, 2, "QQ"), "no such card: QQ");
    EXPECT_NONFATAL_FAILURE(FindCard(deck, 2, "2D"), "the deck has no 2D");
}

std::string firstArgument, secondArgument;
// Take() is called on the class and not on this object, so the declaration has to be in place
// before the test runs.
const kwt::e2e::Arguments arguments{{"FIRST", &firstArgument}, {"SECOND", &secondArgument}};

TEST(EndToEndArguments, FillTheDeclaredVariablesInOrderOrShowTheUsage)
{
    char program[] = "e2e", one[] = "one", two[] = "two", three[] = "three";
    char* given[] = {program, one, two, nullptr};
    // The count includes the program's name but not the closing null pointer.
    ASSERT_TRUE(kwt::e2e::Arguments::Take(3, given));
    EXPECT_EQ("one", firstArgument);
    EXPECT_EQ("two", secondArgument);

    char* tooFew[] = {program, three, nullptr};
    char* tooMany[] = {program, three, three, three, nullptr};
    // std::pair turns both arrays, of different lengths, into char**, so that they fit in one
    // list.
    for (auto [argc, argv] : {std::pair{2, tooFew}, std::pair{4, tooMany}}) {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(kwt::e2e::Arguments::Take(argc, argv)) << argc;
        EXPECT_EQ("usage: e2e [GoogleTest options] FIRST SECOND\n", ::testing::internal::GetCapturedStderr());
    }
    // The refused command lines carried "three", so even a partial fill would show here.
    EXPECT_EQ("one", firstArgument) << "a refused command line fills nothing";
}

}  // namespace
