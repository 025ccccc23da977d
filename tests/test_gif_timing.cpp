// How long a GIF plays as a reader times it. Delays are whole hundredths of a second and
// readers show a delay under 2 hundredths as 10, so a GIF at more frames a second than
// 50, or at a rate that does not divide 100, is timed from its own bytes here.

#include "book_runner.h"
#include "decoded_animation.h"
#include "platform/animation_file.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace velkaro::testing {
namespace {

// The delay of every frame, in hundredths, as its graphic control extension gives it.
std::vector<int> gifDelays(const std::string& bytes)
{
    std::vector<int> delays;
    int images = 0;
    std::size_t at = 13;  // the signature and the screen descriptor
    const auto byte = [&](std::size_t i) {
        if (i >= bytes.size())
            throw std::runtime_error("the GIF ends early");
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[i]));
    };
    const auto skipColourTable = [&](unsigned flags) {
        if (flags & 0x80)
            at += 3u << ((flags & 7) + 1);
    };
    const auto skipSubBlocks = [&] {
        while (byte(at) != 0)
            at += byte(at) + 1;
        ++at;
    };
    if (bytes.compare(0, 6, "GIF89a") != 0)
        throw std::runtime_error("not a GIF89a");
    skipColourTable(byte(10));
    for (;;) {
        switch (byte(at++)) {
        case 0x21:  // an extension: its label, then sub-blocks
            if (byte(at) == 0xF9)
                delays.push_back(static_cast<int>(byte(at + 3) | byte(at + 4) << 8));
            ++at;
            skipSubBlocks();
            break;
        case 0x2C:  // an image: position and size, flags, colours, LZW code size, data
            ++images;
            at += 8;
            skipColourTable(byte(at++));
            ++at;
            skipSubBlocks();
            break;
        case 0x3B:
            if (images != static_cast<int>(delays.size()))
                throw std::runtime_error("an image without its delay");
            return delays;
        default:
            throw std::runtime_error("not a GIF block at byte " + std::to_string(at - 1));
        }
    }
}

// The delay a reader shows.
int shownDelay(int delay)
{
    return delay < 2 ? 10 : delay;
}

int shownHundredths(const std::vector<int>& delays)
{
    return std::accumulate(delays.begin(), delays.end(), 0, [](int sum, int d) { return sum + shownDelay(d); });
}

// Frame n: a white strip with a black mark at column n.
constexpr int Width = 200, Height = 4;
std::vector<std::uint8_t> markedFrame(int n)
{
    std::vector<std::uint8_t> pixels(Width * Height * 4, 255);
    for (int y = 0; y < Height; ++y)
        std::fill_n(&pixels[static_cast<size_t>((y * Width + n) * 4)], 3, 0);
    return pixels;
}

// The column of the mark in a decoded picture.
int markOf(const std::vector<std::uint32_t>& picture)
{
    for (int x = 0; x < Width; ++x) {
        if ((picture[static_cast<size_t>(x)] & 0xffffff) == 0)
            return x;
    }
    return -1;
}

TEST(GifTiming, EveryDelayIsShownAsWrittenAndTheGifLastsTheAnimationsTime)
{
    TempFolder folder;
    const struct {
        int fps, frames, hundredths;  // the animation's time, rounded
    } cases[] = {
        {25, 30, 120}, {30, 90, 300}, {30, 100, 333}, {7, 10, 143}, {50, 7, 14},
        {60, 160, 267}, {60, 161, 268}, {75, 7, 9}, {100, 160, 160}, {100, 161, 161}, {100, 1, 1}, {100, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames at " + std::to_string(c.fps));
        auto file = openAnimationFile("play.gif", Width, Height, c.fps);
        for (int n = 0; n < c.frames; ++n)
            file->addFrame(markedFrame(n).data(), Width * 4);
        file->finish();

        const std::vector<int> delays = gifDelays(fileBytes("play.gif"));
        ASSERT_FALSE(delays.empty());
        for (const int delay : delays)
            EXPECT_GE(delay, 2);
        // One frame can last no less than the shortest delay a reader keeps.
        EXPECT_EQ(shownHundredths(delays), std::max(c.hundredths, 2));

        // Each frame shows a picture of its own time, and the last one the last picture.
        const DecodedAnimation decoded = decodeAnimation("play.gif");
        ASSERT_EQ(decoded.pictures.size(), delays.size());
        int start = 0;
        for (std::size_t k = 0; k < delays.size(); ++k) {
            const int mark = markOf(decoded.pictures[k]);
            const int markStart = (100 * mark + c.fps / 2) / c.fps;
            EXPECT_TRUE(markStart >= start && markStart < start + delays[k])
                << "frame " << k << " from " << start << " for " << delays[k] << " shows picture " << mark;
            start += delays[k];
        }
        EXPECT_EQ(markOf(decoded.pictures.back()), c.frames - 1);
    }
}

// The animate command at rates that do and do not divide a second in hundredths: the
// first and last steps held a second each and one move in between.
TEST(GifTiming, AnimatedPlayLastsThePlaysTimeAsAReaderShowsIt)
{
    TempFolder folder;
    writeLines("plays.sit", TwoPlays);
    const struct {
        const char* fps;
        const char* framesPerMove;
        int hundredths;
        const char* wrote;
    } cases[] = {
        {"30", "30", 300, " 90 frames at 30 a second)\n"},
        {"7", "30", 629, " 44 frames at 7 a second)\n"},
        {"60", "30", 250, " 150 frames at 60 a second)\n"},
        {"100", "45", 245, " 245 frames at 100 a second)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fps) + " a second");
        const Outcome run = book({"animate", "plays.sit", "7", "-o", "play.gif", "--width", "64", "--fps", c.fps,
                                  "--frames-per-move", c.framesPerMove});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.out.ends_with(c.wrote)) << run.out;
        const std::vector<int> delays = gifDelays(fileBytes("play.gif"));
        for (const int delay : delays)
            EXPECT_GE(delay, 2);
        EXPECT_EQ(shownHundredths(delays), c.hundredths);
    }
}

} // namespace
} // namespace velkaro::testing
