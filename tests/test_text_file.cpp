/*
 * Checks the reading of lines, the writing of lines and the numbers that failures carry, against
 * real files in a scratch folder. The reading tests write raw bytes, open a new reader on the
 * path, drain it line by line and compare text, start offset and NUL flag with hand-made tables or
 * with a plain splitter that looks at one byte at a time. The writing tests commit and let the
 * writer go out of scope before they look at the bytes it left. Failures arrive as FileError
 * exceptions, whose number is what gets compared.
 */
#include "platform/text_file.h"

#include "file_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <ostream>
#include <random>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace velkaro {
namespace {

using testing::ScratchFolder;
using testing::fileBytes;
using testing::writeBytes;

// The same string is filled again on each call, so each line is copied into the result before the
// next one is read. For an empty file the first call already returns false and the result is
// empty.
std::vector<std::string> readAll(const std::string& path)
{
    LineReader reader(path);
    std::vector<std::string> lines;
    std::string line;
    while (reader.readLine(line))
        lines.push_back(line);
    return lines;
}

struct ReadCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(LineReader, AcceptsEveryLineEndAndKeepsTheBytes)
{
    const std::string bigLine(200000, 'x');
    const std::string atBufferEnd(64 * 1024 - 1, 'y');  // its CR is the buffer's last byte, the LF the next one's first
    // A line end closes a line but opens none: "a\r\nb\r\n" gives two lines, while "a\r\rb" gives
    // three because the second CR closes an empty one. The string with a NUL needs its length of 8
    // spelled out, as a plain literal would end at the NUL.
    const ReadCase cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"empty lines", "\r\n\r\na\r\n", {"", "", "a"}},
        {"CR CR is an empty line", "a\r\rb", {"a", "", "b"}},
        {"LF CR is an empty line", "a\n\rb", {"a", "", "b"}},
        {"no end after the last line", "a\r\nb", {"a", "b"}},
        {"empty file", "", {}},
        {"Windows-1252 bytes and NUL", std::string("Caf\xE9 \xA6\0|", 8) + "\r\n", {std::string("Caf\xE9 \xA6\0|", 8)}},
        {"line longer than the buffer", bigLine + "\r\nz", {bigLine, "z"}},
        {"CR LF across buffers", atBufferEnd + "\r\nz", {atBufferEnd, "z"}},
    };
    ScratchFolder folder;
    for (const ReadCase& c : cases) {
        writeBytes(folder / "f", c.bytes);
        EXPECT_EQ(readAll(folder / "f"), c.lines) << c.what;
    }
}

TEST(LineReader, ReportsWhereEachLineStarts)
{
    ScratchFolder folder;
    const std::string atBufferEnd(64 * 1024 - 1, 'y');
    // The first lines cover each kind of end, so an offset that counted a fixed length per line
    // end would drift: "cd" starts at 4 after a two-byte end, "e" at 7 after a one-byte end, and
    // the empty line between the two CRs at 9.
    writeBytes(folder / "f", "ab\r\ncd\ne\r\rf\r\n" + atBufferEnd + "\r\ng");
    LineReader reader(folder / "f");
    std::vector<std::uint64_t> offsets;
    std::string line;
    while (reader.readLine(line))
        offsets.push_back(reader.lineOffset());
    // "f" starts at 10 and takes three bytes with its CR LF, so the long line starts at 13. Its
    // 65535 bytes and two more for CR LF put "g" at 65550.
    const std::uint64_t big = 13;
    EXPECT_EQ(offsets, (std::vector<std::uint64_t>{0, 4, 7, 9, 10, big, big + atBufferEnd.size() + 2}));
}

// What nextLine hands out: the line's bytes, whether they hold a NUL, where they start.
struct LineInPlace {
    std::string text;
    bool nul;
    std::uint64_t offset;
    // The vector comparisons in the tests need this; text, flag and offset must all agree.
    bool operator==(const LineInPlace&) const = default;
};

// googletest prints values through this when a comparison fails. Sizes stand in for the text,
// since some lines here are more than a million bytes long.
std::ostream& operator<<(std::ostream& out, const LineInPlace& line)
{
    return out << line.text.size() << " bytes" << (line.nul ? " with NUL" : "") << " at " << line.offset;
}

std::vector<LineInPlace> readInPlace(const std::string& path)
{
    LineReader reader(path);
    std::vector<LineInPlace> lines;
    std::string_view line;
    // The view is copied into a string before the next call, so the result does not depend on how
    // long the reader keeps those bytes in place.
    while (reader.nextLine(line))
        lines.push_back({std::string(line), reader.lineHasNul(), reader.lineOffset()});
    return lines;
}

TEST(LineReader, FindsLineEndsAndNulBytesAcrossBlockEdges)
{
    constexpr std::uint64_t block = 64 * 1024;  // what the reader reads at a time
    const std::string endsAtBlockEnd(block - 2, 'a');  // its CR LF are the block's last bytes
    const std::string crAtBlockEnd(block - 1, 'b');    // its CR is the block's last byte
    // Two blocks and 100 bytes touch at least three blocks wherever the line starts, so one block
    // in the middle holds no line end at all.
    const std::string twoBlocks(2 * block + 100, 'c');
    const std::string nulAtBlockEnd = std::string(block - 1, 'd') + '\0' + "e";
    const std::string nulFirstInBlock = std::string(block, 'f') + '\0';
    // Offsets count from the start of the file. With the CR as byte block - 1 and its LF as byte
    // block, the next line starts at block + 1; without that LF it starts at block. A reader that
    // decided on the CR before seeing the next block would report a false empty line in the first
    // case.
    const struct {
        const char* what;
        std::string bytes;
        std::vector<LineInPlace> lines;
    } cases[] = {
        {"line ending with the block", endsAtBlockEnd + "\r\nz", {{endsAtBlockEnd, false, 0}, {"z", false, block}}},
        {"LF as the block's last byte", endsAtBlockEnd + "x\nz", {{endsAtBlockEnd + "x", false, 0}, {"z", false, block}}},
        {"CR at the block end, LF in the next", crAtBlockEnd + "\r\nz", {{crAtBlockEnd, false, 0}, {"z", false, block + 1}}},
        {"CR at the block end, no LF after it", crAtBlockEnd + "\rz", {{crAtBlockEnd, false, 0}, {"z", false, block}}},
        {"line over three blocks", "x\r\n" + twoBlocks + "\r\ny",
         {{"x", false, 0}, {twoBlocks, false, 3}, {"y", false, 3 + twoBlocks.size() + 2}}},
        {"last line over three blocks, no end", twoBlocks, {{twoBlocks, false, 0}}},
        {"NUL as the block's last byte", nulAtBlockEnd + "\r\nz", {{nulAtBlockEnd, true, 0}, {"z", false, block + 3}}},
        {"NUL as a block's first byte", nulFirstInBlock + "\nz", {{nulFirstInBlock, true, 0}, {"z", false, block + 2}}},
        {"NUL marks only its own line", std::string("a\0b\r\nc\r\n", 7), {{std::string("a\0b", 3), true, 0}, {"c", false, 5}}},
        {"other bytes below 14 end no line", "a\tb\x0B\x0C\x01\r\nz", {{"a\tb\x0B\x0C\x01", false, 0}, {"z", false, 8}}},
    };
    ScratchFolder folder;
    for (const auto& c : cases) {
        writeBytes(folder / "f", c.bytes);
        EXPECT_EQ(readInPlace(folder / "f"), c.lines) << c.what;
    }
}

// Lines as the reader must hand them out, split byte by byte.
std::vector<LineInPlace> splitInPlace(const std::string& bytes, std::size_t from)
{
    std::vector<LineInPlace> lines;
    // Scanning can start in the middle of the file, but the offsets stay those of the whole file,
    // as the reader reports them after a seek.
    std::size_t start = from;
    bool nul = false;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        if (bytes[i] == '\0')
            nul = true;
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        lines.push_back({bytes.substr(start, i - start), nul, start});
        // The LF of a CR LF is stepped over here, or it would close an empty line of its own. For
        // "a\r\nb" the CR at 1 closes "a", i moves to 2 and the next line starts at 3.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
        nul = false;
    }
    // Bytes after the last line end are a line too; when the file finishes with a line end, start
    // equals the size and nothing is added.
    if (start < bytes.size())
        lines.push_back({bytes.substr(start), nul, start});
    return lines;
}

// The reader's blocks grow while it reads on, it reads ahead once they are large, and it
// starts small again after a seek: lines come out the same at every block edge.
TEST(LineReader, ReadsAlikeAsItsBlocksGrowAndAfterASeek)
{
    // The seed is constant and the generator's sequence is set by the C++ standard, so a failure
    // comes back with the same bytes on the next run.
    std::mt19937 random(26);
    std::string bytes;
    auto addRandomLines = [&](std::size_t until) {
        while (bytes.size() < until) {
            // Of 1000 values 15 give a line end, 5 of each kind, 2 give a NUL and the others a
            // letter, so lines are some 60 bytes long on average. A CR that happens to be followed
            // by an LF counts as one end for both the reader and the splitter.
            const unsigned pick = random() % 1000;
            if (pick < 15)
                bytes += pick < 5 ? "\r\n" : pick < 10 ? "\n" : "\r";
            else if (pick < 17)
                bytes += '\0';
            else
                bytes += static_cast<char>('a' + pick % 26);
        }
    };
    addRandomLines(2'000'000);
    bytes += std::string(1'500'000, 'L');  // longer than the largest block
    // The argument is the total size to reach, not an amount to add: this puts about 2.5 million
    // bytes after the long line.
    addRandomLines(6'000'000);
    ScratchFolder folder;
    writeBytes(folder / "f", bytes);
    const std::vector<LineInPlace> expected = splitInPlace(bytes, 0);
    // The seeks below take their offsets from the expected lines, so the test stops here if plain
    // reading already differs.
    ASSERT_EQ(readInPlace(folder / "f"), expected);

    // Forward from the first blocks, and back from where the reader reads ahead.
    const std::size_t lines = expected.size();
    for (const auto& [before, line] : {std::pair{std::size_t{1000}, lines - 5}, std::pair{lines * 3 / 4, lines / 3}}) {
        LineReader reader(folder / "f");
        std::string_view text;
        for (std::size_t i = 0; i < before; ++i)
            reader.nextLine(text);
        reader.seek(expected[line].offset);
        std::vector<LineInPlace> after;
        while (reader.nextLine(text))
            after.push_back({std::string(text), reader.lineHasNul(), reader.lineOffset()});
        // The splitter starts afresh at the same offset, so a NUL flag or a half-read line carried
        // over from before the seek would show as a difference.
        EXPECT_EQ(after, splitInPlace(bytes, expected[line].offset)) << "after a seek to line " << line;
    }
}

TEST(LineReader, MissingFileIsFileNotFound)
{
    ScratchFolder folder;
    try {
        LineReader reader(folder / "missing.sit");
        // FAIL returns from the test and throws nothing by default, so the handler sees only what
        // the constructor threw.
        FAIL() << "opened a missing file";
    } catch (const FileError& error) {
        EXPECT_EQ(error.number, 53);
    }
}

TEST(LineWriter, WritesCrLfAndAppends)
{
    ScratchFolder folder;
    // Longer than nothing and not ending in CR LF, so any rest of it would show: opening without a
    // mode must drop it.
    writeBytes(folder / "f", "old content\n");
    {
        LineWriter writer(folder / "f");
        writer.writeLine("Caf\xE9|");
        writer.writeLine("");
        writer.commit();
    }
    EXPECT_EQ(fileBytes(folder / "f"), "Caf\xE9|\r\n\r\n");
    {
        LineWriter writer(folder / "f", LineWriter::Mode::Append);
        writer.writeLine("|");
        writer.commit();
    }
    EXPECT_EQ(fileBytes(folder / "f"), "Caf\xE9|\r\n\r\n|\r\n");
}

// Pieces written one after the other at an offset, empty ones among them, and more of
// them than one call of the system takes.
TEST(LineWriter, WritesGatheredPiecesAtAnOffset)
{
    ScratchFolder folder;
    writeBytes(folder / "f", "0123456789");
    std::vector<std::string_view> pieces = {"", "ab", "", "c"};
    // The digits 0 and 1 lie before offset 2 and must survive. The loop adds 2000 "x" and 1000
    // empty pieces, so even without the empty ones 2002 pieces remain, more than the 1024 Linux
    // accepts in one gathered write.
    std::string expected = "01abc";
    for (int i = 0; i < 3000; ++i) {
        pieces.push_back(i % 3 ? "x" : "");
        expected += i % 3 ? "x" : "";
    }
    {
        // Opened without O_TRUNC, since truncation would lose the two digits in front of the
        // offset.
        LineWriter writer(::open((folder / "f").c_str(), O_WRONLY), folder / "f");
        writer.writeAt(2, pieces);
        // A list with nothing but empty pieces must leave the byte at offset 1 alone.
        writer.writeAt(1, std::vector<std::string_view>{"", ""});
        writer.startWriteback(0, expected.size());
        writer.commit();
    }
    EXPECT_EQ(fileBytes(folder / "f"), expected);
}

// Stretches of another file go in between written bytes, copied by the kernel or, where it
// cannot copy (into a pipe), through memory; a source that ends early is a read past its end.
TEST(LineWriter, CopiesStretchesOfAnotherFile)
{
    ScratchFolder folder;
    writeBytes(folder / "source", "0123456789");
    PositionedReader source(folder / "source");
    {
        LineWriter writer(folder / "copy");
        writer.writeBytes("<");
        // The arguments are offset and length: 5 bytes from offset 2 are "23456". The "<" written
        // just before must reach the file first, even if it was still waiting in a buffer.
        writer.copyFrom(source, 2, 5);
        writer.writeLine("");
        // A length of zero adds nothing, and the next copy takes the source's very last byte,
        // which is still within it.
        writer.copyFrom(source, 0, 0);
        writer.copyFrom(source, 9, 1);
        writer.commit();
    }
    EXPECT_EQ(fileBytes(folder / "copy"), "<23456\r\n9");

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    {
        LineWriter piped(pipeEnds[1], "pipe");
        piped.copyFrom(source, 3, 4);
        piped.commit();
    }
    // Zeroed so that the four bytes read are followed by a NUL, which EXPECT_STREQ needs. Four
    // bytes fit into the pipe's own buffer, so the writer above finishes although nobody was
    // reading yet.
    char got[8] = {};
    EXPECT_EQ(::read(pipeEnds[0], got, sizeof got), 4);
    EXPECT_STREQ(got, "3456");
    ::close(pipeEnds[0]);

    LineWriter past(folder / "past");
    try {
        // Offset 8 plus 5 bytes reaches 13, but the source has 10, so only two of the five exist.
        past.copyFrom(source, 8, 5);
        ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.number, errors::inputPastEnd);
    }
}

TEST(LineWriter, FailuresCarryTheProgramsNumbers)
{
    ScratchFolder folder;
    mkdir((folder / "a folder").c_str(), 0777);
    // Zero stands for "no error", so a create that succeeds by mistake fails the comparison with
    // 75 or 53.
    auto numberWhenCreating = [](const std::string& path) {
        try {
            LineWriter writer(path);
            return 0;
        } catch (const FileError& error) {
            return error.number;
        }
    };
    EXPECT_EQ(numberWhenCreating(folder / "a folder"), 75);
    EXPECT_EQ(numberWhenCreating(folder / "no such folder/f.sit"), 53);

    // A full disk: the write beyond the limit fails, whether in writeLine or commit.
    int code = testing::exitCodeWithFileSizeLimit(1000, [&] {
        try {
            LineWriter writer(folder / "big");
            // Each line takes 52 bytes with its CR LF, 5200 in all against a limit of 1000. The
            // commit is inside the try because buffered lines may meet the limit only there.
            for (int i = 0; i < 100; ++i)
                writer.writeLine(std::string(50, 'x'));
            writer.commit();
            return 0;
        } catch (const FileError& error) {
            return error.number;
        }
    });
    EXPECT_EQ(code, 61);
}

TEST(ErrorNumbers, DiskFullReadOnlyNotReadyAndOutOfMemoryGetTheirNumbers)
{
    // EFBIG, which a write beyond a file size limit sets, shares the number of a full disk; the
    // test above relies on that pairing.
    const std::pair<int, int> cases[] = {
        {ENOSPC, 61}, {EFBIG, 61},  {EDQUOT, 61}, {EACCES, 70},    {EPERM, 70},
        {EROFS, 70},  {ENXIO, 71},  {ENODEV, 71}, {ENOMEDIUM, 71}, {ENOMEM, 7},
    };
    for (auto [err, number] : cases)
        EXPECT_EQ(errorNumberFromErrno(err), number) << "errno " << err;
}

} // namespace
} // namespace velkaro
