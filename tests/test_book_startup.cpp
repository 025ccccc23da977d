// What velkaro-book loads at start: the file commands run without Qt and without the
// video encoders; the commands that draw load what they need, and only then.

#include "book_runner.h"
#include "file_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace velkaro::testing {
namespace {

// The dynamic linker names every library it loads on standard error, the ones a
// program opens while it runs included.
Outcome bookWithLoadsShown(const std::vector<std::string>& arguments)
{
    setenv("LD_DEBUG", "files", 1);
    Outcome run = book(arguments);
    unsetenv("LD_DEBUG");
    return run;
}

bool loaded(const Outcome& run, const std::string& library)
{
    return run.err.find("file=" + library) != std::string::npos;
}

TEST(BookStartUp, OnlyTheCommandsThatDrawLoadQtAndOnlyAnimationsTheEncoders)
{
    ScratchFolder folder;
    const std::string playbook = folder / "plays.sit";
    std::filesystem::copy_file(VELKARO_SOURCE_DIR "/examples/plays.sit", playbook);
    const struct {
        std::vector<std::string> arguments;
        bool qt, encoders;
    } cases[] = {
        {{"list", playbook}, false, false},
        {{"check", playbook}, false, false},
        {{"show", playbook, "1", "1"}, false, false},
        {{"render", playbook, "1", "1", "-o", folder / "step.png", "--width", "100"}, true, false},
        {{"animate", playbook, "2", "-o", folder / "play.gif", "--width", "80", "--fps", "5"}, true, true},
    };
    for (const auto& c : cases) {
        const Outcome run = bookWithLoadsShown(c.arguments);
        const std::string& command = c.arguments[0];
        ASSERT_EQ(run.status, 0) << command << ": " << run.err.substr(run.err.size() - std::min<size_t>(run.err.size(), 400));
        ASSERT_TRUE(loaded(run, "libstdc++")) << command << ": the linker's report is missing";
        EXPECT_EQ(loaded(run, "libQt6Core"), c.qt) << command;
        EXPECT_EQ(loaded(run, "libQt6Gui"), c.qt) << command;
        for (const char* encoder : {"libavcodec", "libavformat", "libgif", "velkaro_encoders"})
            EXPECT_EQ(run.err.find(encoder) != std::string::npos, c.encoders) << command << " " << encoder;
    }
}

} // namespace
} // namespace velkaro::testing
