#pragma once

// Sequential text files over POSIX calls, so that every failure carries the exact
// operating-system reason and reaches the user as the program's error number.
// Lines are bytes: nothing is converted, and every line ends with CR LF when written.

#include "platform/large_buffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velkaro {

// The program's error numbers for file failures.
namespace errors {
inline constexpr int overflow = 6;
inline constexpr int outOfMemory = 7;
inline constexpr int badFileName = 52;
inline constexpr int fileNotFound = 53;
inline constexpr int deviceIoError = 57;
inline constexpr int fileAlreadyExists = 58;
inline constexpr int diskFull = 61;
inline constexpr int inputPastEnd = 62;
inline constexpr int tooManyFiles = 67;
inline constexpr int permissionDenied = 70;
inline constexpr int diskNotReady = 71;
inline constexpr int renameAcrossDisks = 74;
inline constexpr int pathFileAccessError = 75;
inline constexpr int pathNotFound = 76;
inline constexpr int playbookBusy = 100;  // another writer held the playbook's lock for the whole wait
} // namespace errors

// A failed file operation; `number` is the program's error number (see `errors`).
struct FileError : std::runtime_error {
    FileError(int number, const std::string& message);
    int number;
};

// Maps an errno value to the program's error number.
int errorNumberFromErrno(int err);

// What errno value `err` means to the user, in the program's words ("the disk is full").
std::string systemErrorText(int err);

// Throws a FileError for errno value `err`, naming the action and the path.
[[noreturn]] void throwFileError(int err, std::string_view action, const std::string& path);

// Reads a file line by line in large blocks; accepts CR LF, LF or CR line ends. Lines are
// handed out in place, as views into the block, and copied only when one runs past it.
class LineReader {
public:
    // Opens `path` for reading; throws FileError when it cannot.
    explicit LineReader(const std::string& path);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Points `line` at the next line without its line end; false, with `line` empty, at
    // the end of the file. The view holds until the next call or seek().
    bool nextLine(std::string_view& line);
    // The same, copied into `line`.
    bool readLine(std::string& line);
    // Whether the line last read holds a NUL byte.
    bool lineHasNul() const { return lineHasNul_; }
    // Byte offset in the file of the first byte of the line last read.
    std::uint64_t lineOffset() const { return lineOffset_; }
    // Goes on reading at byte `offset`, which the caller knows to start a line.
    void seek(std::uint64_t offset);
    // The open file, for looking at it (fstat, pread) without moving the reader.
    int descriptor() const { return fd_; }

private:
    class ReadAhead;

    bool fill();
    void startReadingAhead();
    // Position in the block of the CR or LF that ends the line at pos_; end_ when none.
    std::size_t lineEndInBlock();

    std::string path_;
    int fd_ = -1;
    std::unique_ptr<char[]> smallBlock_;      // for the first reads after the open or a seek
    std::optional<LargeBuffer> largeBlocks_;  // two blocks for the reads after those, made for the first
    char* block_;                             // the block being read: in one of those
    std::unique_ptr<ReadAhead> readAhead_;    // while the reader reads straight through a large file
    int smallReads_ = 0;                      // since the open or the last seek
    std::size_t pos_ = 0, end_ = 0;
    std::uint64_t blockOffset_ = 0;  // file offset of block_[0]
    std::uint64_t lineOffset_ = 0;
    bool lineHasNul_ = false;
    bool skipLf_ = false;            // the last line ended with CR; a following LF belongs to it
    std::string straddling_;         // the part of a line read from earlier blocks
    // The block is searched 64 bytes at a time: bit i of found_ is set when byte
    // searched_ - 64 + i is a CR, LF or NUL not taken yet.
    std::size_t searched_ = 0;
    std::uint64_t found_ = 0;
};

// Reads byte ranges at given offsets of a file.
class PositionedReader {
public:
    // Opens `path` for reading; throws FileError when it cannot.
    explicit PositionedReader(const std::string& path);
    ~PositionedReader();
    PositionedReader(const PositionedReader&) = delete;
    PositionedReader& operator=(const PositionedReader&) = delete;

    // Replaces `out` with the `length` bytes at `offset`; throws FileError when they are not all there.
    void readAt(std::uint64_t offset, std::size_t length, std::string& out);
    // The open file, for copying from it without reading it into memory.
    int descriptor() const { return fd_; }

private:
    std::string path_;
    int fd_ = -1;
};

// Writes a file line by line through a buffer; nothing is certain on disk before commit().
class LineWriter {
public:
    enum class Mode { Replace, Append };

    // Creates or replaces (or appends to) `path`; throws FileError when it cannot.
    explicit LineWriter(const std::string& path, Mode mode = Mode::Replace);
    // Takes over `fd`, a file open for writing at its start, named `path` in messages.
    LineWriter(int fd, const std::string& path);
    // Closes an uncommitted file without reporting errors.
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // Writes the bytes of `line` followed by CR LF; throws FileError on failure.
    void writeLine(std::string_view line);
    // Writes `bytes` as they are; throws FileError on failure.
    void writeBytes(std::string_view bytes);
    // Writes `bytes` at byte `offset`, apart from the buffer of the lines written in order
    // (not for a file opened to append); throws FileError on failure.
    void writeAt(std::uint64_t offset, std::string_view bytes);
    // Writes `pieces` one after the other from byte `offset`, many of them a call.
    void writeAt(std::uint64_t offset, std::span<const std::string_view> pieces);
    // Replaces `out` with the `length` bytes written at `offset`, for a file open for
    // reading too (a rewrite's work file); throws FileError when they are not all there.
    void readAt(std::uint64_t offset, std::size_t length, std::string& out) const;
    // Writes the `length` bytes of `source` at `offset` as they are, copied by the kernel
    // where the file systems allow it (a copy through this process's memory costs several
    // times more); throws FileError on failure.
    void copyFrom(PositionedReader& source, std::uint64_t offset, std::uint64_t length);
    // Starts writing the `length` bytes at `offset` to disk without waiting for them, so
    // that the disk works while the caller goes on and commit() finds less left to sync.
    // Throws FileError when the system already knows they cannot be written; a file that
    // cannot be written this way leaves it all to commit().
    void startWriteback(std::uint64_t offset, std::uint64_t length);
    // Flushes, syncs to disk and closes; throws FileError on any failure. Once it
    // succeeded, another call does nothing.
    void commit();

private:
    void flush();

    std::string path_;
    int fd_ = -1;
    std::string buffer_;
};

} // namespace velkaro
