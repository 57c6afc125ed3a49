/*
 * Polls a condition and, when time runs out, turns the failure into a report with a picture.
 * WaitUntil gets the picture through SaveScreen, which builds the file name from the environment,
 * the running test and the given name. ShotIfAsked takes the same path, but only with a folder
 * set.
 */
#include "e2e/wait.h"

#include "e2e/screen.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace kwt::e2e {

namespace {

// The running test's full name, fit for a file name.
std::string TestName()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "e2e";
    // A parameterized test has slashes in its name, which would otherwise be read as folders.
    for (char& c : name)
        if (c == '/' || c == ' ') c = '_';
    return name;
}

}   // namespace

::testing::AssertionResult WaitUntil(const std::string& what, const std::function<bool()>& condition,
                                     const std::function<std::string()>& lastSeen, std::chrono::milliseconds deadline)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (condition()) return ::testing::AssertionSuccess();
        // Checked after the condition, so even a zero deadline looks once.
        if (std::chrono::steady_clock::now() - start >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));   // between two looks
    }
    // Counts on through the whole process, so two failed waits in one test get different file
    // names.
    static int failures = 0;
    std::ostringstream message;
    // Whole seconds, cut off: a deadline of 1500 ms reads as 1 s.
    message << "waited " << std::chrono::duration_cast<std::chrono::seconds>(deadline).count() << " s for " << what;
    if (lastSeen) message << "; last seen:\n" << lastSeen();
    const std::string shot = SaveScreen("failure-" + std::to_string(++failures));
    message << (shot.empty() ? "\n(the screen could not be saved)" : "\nthe screen is in " + shot);
    return ::testing::AssertionFailure() << message.str();
}

std::string SaveScreen(const std::string& name)
{
    const char* folder = std::getenv("KWT_E2E_SHOTS");
    std::error_code ignored;
    const std::filesystem::path where = folder && *folder ? std::filesystem::path(folder) : std::filesystem::current_path();
    // The same test runs on several desktops at once: each keeps its own pictures.
    const char* desktop = std::getenv("KWT_E2E_WM");
    const std::string prefix = desktop && *desktop ? std::string(desktop) + "-" : std::string();
    const std::string path = std::filesystem::absolute(where, ignored) / (prefix + TestName() + "-" + name + ".png");
    return WritePng(GrabScreen(), path) ? path : std::string();
}

void ShotIfAsked(const std::string& name)
{
    const char* folder = std::getenv("KWT_E2E_SHOTS");
    if (folder && *folder) SaveScreen(name);
}

}   // namespace kwt::e2e
