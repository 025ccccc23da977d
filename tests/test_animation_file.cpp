// Animation files written frame by frame and read back as a player reads them.

#include "decoded_animation.h"
#include "file_test_support.h"
#include "platform/animation_file.h"
#include "platform/handout_error.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace velkaro::testing {
namespace {

// A frame of one colour with a square that moves with the frame number.
std::vector<std::uint8_t> frameAt(int n, int width, int height)
{
    // Rows lie back to back, four bytes a pixel with no padding, so callers pass `width * 4` as
    // the distance between rows.
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels[static_cast<size_t>((y * width + x) * 4)];
            // The square covers x from n to n + 9 and y from 5 to 14, so in frame 29 it ends at x
            // = 38, still inside the 60 pixels of the narrowest clip that gets that far.
            const bool square = x >= n && x < n + 10 && y >= 5 && y < 15;
            p[0] = square ? 0 : 74, p[1] = square ? 0 : 129, p[2] = square ? 0 : 168, p[3] = 255;
        }
    return pixels;
}

TEST(AnimationFile, GifAndMp4DecodeToTheirFramesAndSize)
{
    // The file count at the end holds only if the working directory starts out empty.
    TempFolder folder;
    const struct {
        const char* name;
        int width, height;
        const char* codec;
        int decodedWidth, decodedHeight;
    } cases[] = {
        {"play.gif", 61, 33, "gif", 61, 33},
        {"play.MP4", 60, 34, "h264", 60, 34},
        // H.264 needs even sides: the odd row and column are left out.
        {"odd.mp4", 61, 33, "h264", 60, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The format can only come from the name's ending, and "play.MP4" needs it to be matched
        // in either case.
        auto file = openAnimationFile(c.name, c.width, c.height, 25);
        for (int n = 0; n < 30; ++n)
            file->addFrame(frameAt(n, c.width, c.height).data(), c.width * 4);
        file->finish();
        const DecodedAnimation decoded = decodeAnimation(c.name);
        EXPECT_TRUE(decoded.readable);
        EXPECT_EQ(decoded.codec, c.codec);
        EXPECT_EQ(decoded.frames, 30);
        EXPECT_EQ(decoded.width, c.decodedWidth);
        EXPECT_EQ(decoded.height, c.decodedHeight);
    }
    EXPECT_EQ(namesIn(".").size(), std::size(cases)) << "no work files left";
}

// Changes far apart, frames held, colours turned back: a player shows each frame as it came.
TEST(AnimationFile, GifShowsEveryFrameAsItCame)
{
    TempFolder folder;
    constexpr int Width = 61, Height = 33, Frames = 30, Rate = 25;
    // Depends on n alone, so the same call gives the frame to write and, later, the frame to
    // expect.
    const auto picture = [](int n) {
        // From frame 20 on only the corner changes, in frames 22, 25 and 28; pairs such as 20 and
        // 21, or 23 and 24, are identical and must still come back as two frames.
        std::vector<std::uint8_t> pixels = frameAt(std::min(n, 20), Width, Height);  // still from frame 20
        if (n % 3 == 1)  // a far corner turns black, then back
            for (int y = 28; y < 31; ++y)
                for (int x = 55; x < 58; ++x) {
                    std::uint8_t* p = &pixels[static_cast<size_t>((y * Width + x) * 4)];
                    p[0] = p[1] = p[2] = 0;
                }
        return pixels;
    };
    auto file = openAnimationFile("play.gif", Width, Height, Rate);
    for (int n = 0; n < Frames; ++n)
        file->addFrame(picture(n).data(), Width * 4);
    file->finish();

    const DecodedAnimation decoded = decodeAnimation("play.gif");
    // Stops the test here on a wrong count, because the loop below indexes `pictures` by frame
    // number.
    ASSERT_EQ(decoded.pictures.size(), static_cast<size_t>(Frames));
    // 30 frames at 25 a second last 1.2 s; one frame is 0.04 s, so a single lost or extra frame
    // time falls outside the tolerance.
    EXPECT_NEAR(decoded.seconds, static_cast<double>(Frames) / Rate, 0.02);
    for (int n = 0; n < Frames; ++n) {
        const std::vector<std::uint8_t> expected = picture(n);
        const std::vector<std::uint32_t>& shown = decoded.pictures[static_cast<size_t>(n)];
        int wrong = 0;
        // Counts channels, not pixels. Channel c sits in bits 8c to 8c + 7 of a shown pixel.
        // Cutting a value to 5 bits loses at most 7: 74 becomes 72, within the 8 allowed.
        for (size_t i = 0; i < shown.size(); ++i)
            for (int c = 0; c < 3; ++c)  // the palette keeps 5 bits a channel
                wrong += std::abs(static_cast<int>(shown[i] >> (8 * c) & 255) - expected[4 * i + static_cast<size_t>(c)]) > 8;
        EXPECT_EQ(wrong, 0) << "frame " << n;
    }
}

TEST(AnimationFile, UnfinishedOrRefusedLeavesNoFile)
{
    // The block destroys the file object with a frame added but without `finish()`, and that must
    // leave nothing behind by the time the folder is listed.
    TempFolder folder;
    {
        auto file = openAnimationFile("cancelled.gif", 40, 20, 10);
        file->addFrame(frameAt(0, 40, 20).data(), 160);
    }
    EXPECT_THROW(openAnimationFile("play.avi", 40, 20, 10), HandoutError);
    // Rounded down to an even number, a width of 1 would leave no picture at all.
    EXPECT_THROW(openAnimationFile("tiny.mp4", 1, 20, 10), HandoutError);
    EXPECT_THROW(openAnimationFile("no/such/folder/play.gif", 40, 20, 10), HandoutError);
    EXPECT_TRUE(namesIn(".").empty());
}

// A disk that fills up part way is an error, not a shorter file.
TEST(AnimationFile, AFullDiskIsAnErrorAndLeavesNoFile)
{
    TempFolder folder;
    constexpr int Width = 200, Height = 100;
    for (const char* name : {"play.gif", "play.mp4"}) {
        SCOPED_TRACE(name);
        // The lambda's return value comes back as the outcome: 0 needs both a HandoutError and no
        // file left.
        const int outcome = exitCodeWithFileSizeLimit(4000, [&] {
            try {
                auto file = openAnimationFile(name, Width, Height, 25);
                for (int n = 0; n < 100; ++n)
                    file->addFrame(frameAt(n, Width, Height).data(), Width * 4);
                file->finish();
                return 1;
            } catch (const HandoutError&) {
                // Unwinding has already destroyed `file` when the handler runs, so this lists what
                // remains after its cleanup.
                const std::vector<std::string> names = namesIn(".");
                // Matches by prefix, so a leftover whose name merely starts with the target's,
                // such as "play.gif" plus a suffix, counts too.
                const bool left = std::any_of(names.begin(), names.end(),
                                              [&](const std::string& n) { return n.rfind(name, 0) == 0; });
                return left ? 2 : 0;
            }
        });
        EXPECT_EQ(outcome, 0) << "1: written in full, 2: a file left";
    }
}

} // namespace
} // namespace velkaro::testing
