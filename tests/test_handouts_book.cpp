// Pictures and animations from velkaro-book, the real program, read back.

#include "book_runner.h"
#include "decoded_animation.h"
#include "paths_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace velkaro::testing {
namespace {

// Player 1 (token 1) holds the ball 120 and 100 twips off it, a near thing at some
// sizes of the court: he dribbles, passes to player 4 (token 2), token 3 screens, and
// the second pass option comes on in step 2 and goes back off the court in step 3.
const std::vector<PlayStep> NearThings = {
    {{{0, {1000, 1000}}, {1, {880, 900}}, {2, {3000, 1000}}, {3, {1000, 3000}}, {19, {6210, 4890}}}, {}},
    {{{0, {1600, 1000}}, {1, {1480, 900}}, {2, {3000, 1000}}, {3, {1000, 3000}}, {19, {4000, 2000}}}, {{19, "2"}}},
    {{{0, {3120, 1100}}, {1, {1480, 900}}, {2, {3000, 1000}}, {3, {2000, 3000}}, {19, {6210, 4890}}}, {{3, "1"}}},
};

class HandoutsBook : public ::testing::Test {
protected:
    TempFolder folder;

    void SetUp() override { writeLines("plays.sit", playbookWith(NearThings)); }

    static std::set<std::string> listing()
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            names.insert(entry.path().filename().string());
        return names;
    }
};

// How many elements of each kind an SVG file holds.
std::map<std::string, int> svgElements(const std::string& svg)
{
    std::map<std::string, int> kinds;
    for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
        std::size_t end = at + 1;
        while (end < svg.size() && svg[end] >= 'a' && svg[end] <= 'z')
            ++end;
        if (end > at + 1)
            ++kinds[svg.substr(at + 1, end - at - 1)];
    }
    return kinds;
}

TEST_F(HandoutsBook, EverySizeOfPictureShowsTheSamePaths)
{
    std::map<std::string, int> first;
    for (const char* width : {"660", "1000", "2000"}) {
        SCOPED_TRACE(width);
        const Outcome run = book({"render", "plays.sit", "1", "3", "-o", "paths.svg", "--paths", "1-3", "--width", width});
        ASSERT_EQ(run.status, 0) << run.err;
        const auto kinds = svgElements(fileBytes("paths.svg"));
        if (first.empty())
            first = kinds;
        EXPECT_EQ(kinds, first);
    }
    // The same picture without paths has fewer lines: the paths are there to compare.
    ASSERT_EQ(book({"render", "plays.sit", "1", "3", "-o", "court.svg"}).status, 0);
    EXPECT_LT(fileBytes("court.svg").size(), fileBytes("paths.svg").size());
}

TEST_F(HandoutsBook, RangeOfOneStepDrawsTheMovesIntoIt)
{
    ASSERT_EQ(book({"render", "plays.sit", "1", "3", "-o", "into3.svg", "--paths", "3-3"}).status, 0);
    ASSERT_EQ(book({"render", "plays.sit", "1", "3", "-o", "from2.svg", "--paths", "2-3"}).status, 0);
    EXPECT_EQ(svgElements(fileBytes("into3.svg")), svgElements(fileBytes("from2.svg")));
    // Step 1 has no moves into it: the court alone.
    ASSERT_EQ(book({"render", "plays.sit", "1", "1", "-o", "into1.svg", "--paths", "1-1"}).status, 0);
    ASSERT_EQ(book({"render", "plays.sit", "1", "1", "-o", "court1.svg"}).status, 0);
    EXPECT_EQ(svgElements(fileBytes("into1.svg")), svgElements(fileBytes("court1.svg")));
}

TEST_F(HandoutsBook, AnimateWritesGifAndMp4WithEveryFrame)
{
    // 10 frames a second: a second held at each end, and 4 frames for each of the 2 moves.
    const struct {
        std::vector<std::string> options;
        const char* codec;
        int width, height;
    } cases[] = {
        {{"-o", "play.gif"}, "gif", 200, 165},
        {{"-o", "play.mp4", "--paths", "--paper", "--uniform-numbers"}, "h264", 200, 164},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options[1]);
        std::vector<std::string> arguments{"animate", "plays.sit", "1", "--width", "200", "--fps", "10",
                                           "--frames-per-move", "4", "--no-caption"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const Outcome run = book(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "Wrote " + c.options[1] + " (200 x 165, 28 frames at 10 a second)\n");
        EXPECT_EQ(run.err, "");  // not a terminal: no progress
        const DecodedAnimation decoded = decodeAnimation(c.options[1]);
        EXPECT_TRUE(decoded.readable);
        EXPECT_EQ(decoded.codec, c.codec);
        EXPECT_EQ(decoded.frames, 28);
        EXPECT_EQ(decoded.width, c.width);
        EXPECT_EQ(decoded.height, c.height);
    }
}

TEST_F(HandoutsBook, FramesCarryTheCaptionOfTheStepBeingPlayed)
{
    const std::vector<std::string> gif{"animate", "plays.sit", "1", "--width", "200", "--fps", "10",
                                       "--frames-per-move", "4", "-o", "play.gif"};
    ASSERT_EQ(book(gif).status, 0);
    const DecodedAnimation captioned = decodeAnimation("play.gif");
    EXPECT_EQ(captioned.frames, 28);
    EXPECT_GT(captioned.height, 165 + 20);  // the court is 165 high
    // The band under the court changes with the step: the first frame shows step 1, the
    // last step 3; the court part of the held frames is the same.
    ASSERT_EQ(captioned.pictures.size(), 28u);
    const auto band = [&](const std::vector<std::uint32_t>& picture) {
        return std::vector<std::uint32_t>(picture.begin() + 170 * 200, picture.end());
    };
    EXPECT_NE(band(captioned.pictures.front()), band(captioned.pictures.back()));
    EXPECT_EQ(band(captioned.pictures[0]), band(captioned.pictures[9]));

    std::vector<std::string> player = gif;
    player.insert(player.end(), {"--player", "4"});
    const Outcome view = book(player);
    ASSERT_EQ(view.status, 0) << view.err;
    EXPECT_EQ(decodeAnimation("play.gif").frames, 28);
}

TEST_F(HandoutsBook, AnimateThatCannotFinishLeavesNoFile)
{
    const std::vector<std::string> cases[] = {
        {"animate", "plays.sit", "9", "-o", "play.gif"},
        {"animate", "plays.sit", "1", "-o", "play.avi"},
        {"animate", "plays.sit", "1"},
        {"animate", "plays.sit", "1", "-o", "play.gif", "--paths", "1-3"},
        {"animate", "plays.sit", "1", "-o", "play.gif", "--fps", "0"},
        {"animate", "plays.sit", "1", "-o", "play.gif", "--player", "6"},
        {"animate", "plays.sit", "1", "-o", "no/such/folder/play.mp4"},
        {"animate", "missing.sit", "1", "-o", "play.gif"},
    };
    const auto before = listing();
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.back());
        const Outcome run = book(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("velkaro-book: ")) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
    EXPECT_EQ(listing(), before);
}

} // namespace
} // namespace velkaro::testing
