/*
 * Checks compactPlaybook, which rewrites a playbook so that the lines of each listed play stand
 * together in list order, and withPlayName, which puts a play's name into a single line. The tests
 * work on real files in scratch folders: they write a ".sit" file, compact it and compare bytes,
 * with ".bak" expected to hold the former contents. Compaction can be called with just a path, or
 * with a PlaybookRewrite and a CompactionSizes filled beforehand, and both ways must give the same
 * file. Failures must arrive as a FileError and leave the playbook's bytes as they were.
 */
#include "storage/compaction.h"

#include "../bench/compaction_reference.h"
#include "../bench/playbook_generator.h"
#include "file_test_support.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace velkaro {
namespace {

using testing::ScratchFolder;
using testing::fileBytes;
using testing::writeBytes;

TEST(Compaction, NameFieldOfHeadersAndSteps)
{
    // The name is the field after the fourth bar of a header line and after the third bar of a
    // step line. So "-1:0:7|3| 1| 0", with three bars, comes back unchanged, while "2:0:7|3|0|"
    // has its third bar and therefore an empty name to fill.
    const std::pair<const char*, const char*> cases[] = {
        {"-1:0:7|3| 1| 0|Old| 5| 0|", "-1:0:7|3| 1| 0|New| 5| 0|"},
        {"2:0:7|3|0|Old|notes|1|", "2:0:7|3|0|New|notes|1|"},
        {"-1:0:7|3| 1| 0|Old", "-1:0:7|3| 1| 0|New"},  // an unterminated name runs to the end
        {"2:0:7|3|0|", "2:0:7|3|0|New"},               // an empty last field is still the field
        {"-1:0:7|3| 1| 0", "-1:0:7|3| 1| 0"},          // too short to have a name
        {"2:0:7|3|0", "2:0:7|3|0"},
        {"2:0:7", "2:0:7"},
        {"-12:0:7|a|b|c|Old|", "-12:0:7|a|b|c|New|"},  // "-1" at the start makes it a header
        {"2:0:7|3|0|New|same|", "2:0:7|3|0|New|same|"},
    };
    for (auto [line, renamed] : cases)
        EXPECT_EQ(withPlayName(line, "New"), renamed) << line;
}

TEST(Compaction, GroupsPlaysInListOrder)
{
    ScratchFolder folder;
    const std::string base = folder / "plays";
    // The input mixes what regrouping has to sort out: a step of play 2 ahead of its header, three
    // kinds of line end, lines that belong to no play, a second header for play 1, a play missing
    // from the list, and a last line without an end.
    const std::string original = "Old title\r\n"
                                 "0:0:2|1|0|Two|two first|\r\n"
                                 "-1:0:1|2| 1| 0|One| 5| 0|\r\n"
                                 "|\r\n"
                                 "0:0:1|1|0|One|notes 0:0:2|x|\r\n"
                                 "stray line\n"
                                 "-1:0:2|1| 0| 0|Two| 5| 0|\r\n"
                                 "1:0:1|2|0|Old name|second|\r"
                                 "-1:0:1|9| 1| 0|One again| 5| 0|\r\n"
                                 "2:0:1|3|0|One|after the second header|\r\n"
                                 "0:0:3|1|0|Three|not listed|\r\n"
                                 "1:0:2|2|0|Deux";
    writeBytes(base + ".sit", original);
    compactPlaybook(base, "New title", {{2, "Two", false}, {1, "One renamed", false}});
    // Play 2 comes first because the list names it first; within a play the lines keep their file
    // order, so step 0:0:2 stays ahead of its header. Play 1 stops at its second header, which
    // drops "-1:0:1|9" and step 2:0:1 after it. Names come from the list, so "Deux" becomes "Two",
    // and lines end in "\r\n" whatever ended them before. The "0:0:2|" inside the notes of 0:0:1
    // does not move that line to play 2.
    EXPECT_EQ(fileBytes(base + ".sit"), "New title\r\n"
                                        "0:0:2|1|0|Two|two first|\r\n"
                                        "-1:0:2|1| 0| 0|Two| 5| 0|\r\n"
                                        "1:0:2|2|0|Two\r\n"
                                        "-1:0:1|2| 1| 0|One renamed| 5| 0|\r\n"
                                        "0:0:1|1|0|One renamed|notes 0:0:2|x|\r\n"
                                        "1:0:1|2|0|One renamed|second|\r\n");
    EXPECT_EQ(fileBytes(base + ".bak"), original);
    EXPECT_FALSE(fileExists(base + ".idb"));
}

TEST(Compaction, SameBytesAsRegroupingPlayByPlay)
{
    for (const char* lineEnd : {"\r\n", "\n", "\r"}) {
        // Seed 7 adds a play of over a megabyte, more than one gathered write, and lists
        // the plays backwards, so that most lines go apart from the ones before; without odd lines,
        // which could drop that play's lines from a second header on.
        for (unsigned seed = 1; seed <= 7; ++seed) {
            // Each way of compacting rewrites plays.sit in place, so each gets its own folder, and
            // all three start from the same bytes.
            ScratchFolder fast, counted, reference;
            const bool large = seed == 7;
            testing::PlaybookGenerator generator({.plays = 40,
                                                  .steps = 5,
                                                  .seed = seed,
                                                  .lineEnd = lineEnd,
                                                  .oddRate = large ? 0.0 : 0.25,
                                                  .longPlaySteps = large ? 4000 : 0});
            testing::GeneratedPlaybook playbook = generator.write(fast / "plays.sit");
            if (large)
                std::reverse(playbook.playList.begin(), playbook.playList.end());
            const std::string original = fileBytes(fast / "plays.sit");
            writeBytes(counted / "plays.sit", original);
            writeBytes(reference / "plays.sit", original);

            compactPlaybook(fast / "plays", "Regrouped", playbook.playList);
            testing::compactPlaybookPlayByPlay(reference / "plays", "Regrouped", playbook.playList);
            // As velkaro-book compact does it: every number's lines found while the list is read.
            {
                // The rewrite lives only inside this block, so it is destroyed before the
                // compacted file is read and compared below.
                PlaybookRewrite rewrite(counted / "plays", ".idb");
                CompactionSizes sizes;
                readPlayList(rewrite.playbookPath(), TitleLine::Skip,
                             [&](std::string_view line, std::uint64_t) { sizes.add(line); });
                compactPlaybook(rewrite, "Regrouped", playbook.playList, &sizes);
            }

            const std::string compacted = fileBytes(fast / "plays.sit");
            EXPECT_EQ(compacted, fileBytes(reference / "plays.sit")) << "seed " << seed;
            EXPECT_EQ(fileBytes(counted / "plays.sit"), compacted) << "seed " << seed;
            EXPECT_EQ(fileBytes(fast / "plays.bak"), original);
            // Equal files would also result if all the ways dropped nearly everything; this bound
            // demands that more than half of the bytes survive.
            EXPECT_GT(compacted.size(), original.size() / 2) << "seed " << seed;
        }
    }
}

TEST(Compaction, AFileChangedBetweenThePassesIsAnErrorNotAWrongFile)
{
    ScratchFolder folder;
    const std::string base = folder / "plays";
    const std::string original = "Title\r\n-1:0:1|1| 1| 0|One| 5| 0|\r\n0:0:1|1|0|One|x|\r\n-1:0:2|1| 1| 0|Two| 5| 0|\r\n";
    std::string otherPlay = original;
    otherPlay.replace(otherPlay.find("0:0:1|"), 6, "0:0:2|");  // same size, another play's line
    // The first change keeps the file's length, so comparing sizes of the whole file would not
    // reveal it. The second cuts the last ten bytes, which leaves a final line ending in "|Tw".
    for (const std::string& changed : {otherPlay, original.substr(0, original.size() - 10)}) {
        writeBytes(base + ".sit", original);
        PlaybookRewrite rewrite(base, ".idb");
        CompactionSizes sizes;
        readPlayList(rewrite.playbookPath(), TitleLine::Skip,
                     [&](std::string_view line, std::uint64_t) { sizes.add(line); });
        // The order matters: the sizes describe the original, and the file is swapped only after
        // they are counted, so compactPlaybook meets lines that no longer fit the counts it was
        // given.
        writeBytes(base + ".sit", changed);
        EXPECT_THROW(compactPlaybook(rewrite, "Title", {{2, "Two", false}, {1, "One", false}}, &sizes), FileError);
        // The playbook must be left as it was found, which here means the changed bytes and not
        // the ones that were counted.
        EXPECT_EQ(fileBytes(base + ".sit"), changed);
    }
}

TEST(Compaction, FailureLeavesThePlaybookAlone)
{
    ScratchFolder folder;
    const std::string base = folder / "plays";
    const std::string original = "Title\r\n-1:0:1|1| 1| 0|One| 5| 0|\r\n-1:0:2|1| 1| 0|Two| 5| 0|\r\n";
    writeBytes(base + ".sit", original);
    ASSERT_EQ(mkdir((base + ".idb").c_str(), 0777), 0);  // the work file cannot be created
    try {
        compactPlaybook(base, "Title", {{2, "Two", false}, {1, "One", false}});
        FAIL() << "compacted without a work file";
    } catch (const FileError& error) {
        EXPECT_EQ(error.number, 75);
    }
    EXPECT_EQ(fileBytes(base + ".sit"), original);
    // A backup would mean that the run had gone on without its work file.
    EXPECT_FALSE(fileExists(base + ".bak"));

    try {
        // No missing.sit exists in the folder. The error number must be 53 here and 75 for the
        // blocked work file above, so a caller can tell the two failures apart.
        compactPlaybook(folder / "missing", "Title", {{1, "One", false}, {2, "Two", false}});
        FAIL() << "compacted a missing playbook";
    } catch (const FileError& error) {
        EXPECT_EQ(error.number, 53);
    }
}

} // namespace
} // namespace velkaro
