#include "storage/play_index.h"

#include "file_test_support.h"
#include "storage/play_list.h"
#include "storage/playbook_edits.h"
#include "storage/step_reader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace velkaro {
namespace {

using testing::ScratchFolder;
using testing::writeBytes;

// Plays whose lines are scattered, repeated and out of order, in every kind of line end.
const std::string Scattered =
    "Title\r\n"
    "0:0:3|1|0|Three|a step above its header|\r\n"
    "-1:0:1|2| 0| 0|One|\r\n"
    "0:0:1|1|0|One|a|\n"
    "-1:0:2|2| 1| 0|Two|\r"
    "-1:0:02|9| 1| 0|a key that is not play 2's|\r\n"
    "0:0:2|1|0|Two|first|\r\n"
    "-1:0:1|3| 1| 0|One again, below another play|\r\n"
    "1:0:1|1|0|One|b|\r\n"
    "-1:0:3|2| 0| 0|Three|\r\n"
    "1:0:2|1|0|Two|second|\r\n"
    "1:0:2|1|0|Two|duplicate|\n"
    "-1:0:4|1| 0| 0|Four, no steps|\r\n"
    "-1:0:5|1| 0| 0|Five|\r\n"
    "0:0:5|1|0|Five|the last line, without an end|";

// Every load of a step (and of a header, step -1) of plays listed, unlisted and absent
// reads with the index what it reads from the top.
void expectSameReads(const std::string& path, const PlayIndex& index)
{
    for (long play : {0L, 1L, 2L, 3L, 4L, 5L, 6L}) {
        for (long step = -1; step <= 2; ++step) {
            SCOPED_TRACE("play " + std::to_string(play) + " step " + std::to_string(step));
            const PlayStepLines top = readPlayStep(path, play, step);
            const PlayStepLines indexed = readPlayStep(path, play, step, &index);
            EXPECT_EQ(indexed.title, top.title);
            EXPECT_EQ(indexed.headers, top.headers);
            EXPECT_EQ(indexed.step, top.step);
        }
        EXPECT_EQ(readStepLines(path, play, 0, 3, &index), readStepLines(path, play, 0, 3));
    }
}

PlayLinesRange rangeOf(const std::string& path, const PlayIndex& index, long play)
{
    LineReader reader(path);
    return index.range(reader, play);
}

std::uint64_t offsetOf(const std::string& bytes, std::string_view line)
{
    return bytes.find(line);
}

TEST(PlayIndex, ReadsOnlyThePlaysStretchToTheSameLines)
{
    ScratchFolder folder;
    const std::string path = folder / "p.sit";
    writeBytes(path, Scattered);
    PlayIndex index;
    const PlayListFile list = readPlayList(path, index);
    ASSERT_EQ(list.entries.size(), 7u);
    expectSameReads(path, index);

    // The first line of a play is the earliest with one of its keys, wherever its header is.
    const PlayLinesRange three = rangeOf(path, index, 3);
    EXPECT_EQ(three.first, offsetOf(Scattered, "0:0:3|"));
    EXPECT_EQ(three.last, offsetOf(Scattered, "-1:0:3|"));
    EXPECT_EQ(rangeOf(path, index, 5).first, offsetOf(Scattered, "-1:0:5|"));
    EXPECT_TRUE(rangeOf(path, index, 6).none);
}

// The file changed under the index in ways its identity shows, or does not.
TEST(PlayIndex, AChangedFileIsReadFromTheTop)
{
    ScratchFolder folder;
    const std::string path = folder / "p.sit";
    writeBytes(path, Scattered);
    PlayIndex index;
    readPlayList(path, index);
    struct stat indexed;
    ASSERT_EQ(::stat(path.c_str(), &indexed), 0);

    // Play 5's lines moved to the top: another size and time.
    writeBytes(path, "Title\r\n0:0:5|1|0|Five|now first|\r\n-1:0:5|1| 0| 0|Five|\r\n" + Scattered.substr(7));
    EXPECT_EQ(rangeOf(path, index, 5).first, 0u);
    expectSameReads(path, index);

    // The same size and modification time, every line two bytes further up.
    std::string shifted = Scattered;
    shifted.erase(0, 2);
    shifted += "xx";
    writeBytes(path, shifted);
    const timespec times[2] = {indexed.st_atim, indexed.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(rangeOf(path, index, 5).first, 0u);
    expectSameReads(path, index);
}

TEST(PlayIndex, FollowsTheProgramsOwnRewrite)
{
    ScratchFolder folder;
    const std::string base = folder / "p";
    const std::string path = base + ".sit";
    writeBytes(path, Scattered);
    PlayIndex index;
    readPlayList(path, index);
    const FileIdentity before = *fileIdentity(path);

    // A step line of play 5 written above play 3's header, so above play 5's first line too.
    const std::uint64_t at = offsetOf(Scattered, "-1:0:3|");
    const PlaybookEdit edit{Scattered.size(), {{at, "", "0:0:5|1|0|Five|written above|\r\n"}}};
    const FileIdentity after = applyEdit(base, edit);
    index.follow(before, edit, after);
    expectSameReads(path, index);
    EXPECT_EQ(readPlayStep(path, 5, 0, &index).step, "0:0:5|1|0|Five|written above|");
    // Plays starting above the change are still found at once.
    EXPECT_EQ(rangeOf(path, index, 1).first, offsetOf(Scattered, "-1:0:1|"));
    EXPECT_EQ(rangeOf(path, index, 5).first, 0u);

    // A rewrite of a version the index does not know leaves it knowing nothing.
    const FileIdentity later = applyEdit(base, inverted(edit));
    index.follow(before, edit, later);
    EXPECT_EQ(rangeOf(path, index, 1).first, 0u);
    expectSameReads(path, index);
}

} // namespace
} // namespace velkaro
