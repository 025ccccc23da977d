#include "platform/text_file.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>
#include <emmintrin.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace velkaro {

namespace {

constexpr std::size_t bufferSize = 64 * 1024;  // what a writer collects before it writes
// What a line reader searches at a time; its blocks have as many bytes more, so that the
// last search may run past the end of what was read.
constexpr std::size_t searchWidth = 64;
// What a line reader reads at a time: small blocks at first, as one play's stretch after
// a seek is short and a small file needs no more, and large ones once it has read this
// many small ones straight on, as every read costs a call into the system. Two large
// blocks with their search margins fill one huge page (see LargeBuffer), which costs
// about as much to make as a few dozen calls.
constexpr std::size_t smallBlockSize = 64 * 1024;
constexpr std::size_t largeBlockSize = 1024 * 1024 - searchWidth;
constexpr int smallReadsBeforeLargeBlocks = 16;
// What a copy the kernel cannot do reads at a time.
constexpr std::size_t memoryCopyPiece = 1 << 20;

// Bit i is set when byte i of the 64 at `bytes` is a CR, LF or NUL, and perhaps when it is
// another byte below 14 (a tab, say), which the caller looks at again. One pass of SSE2,
// which every x86-64 has, finds the line ends and what else a reader must know of a line;
// most lines are longer than 64 bytes, so a stretch without any of them is passed quickly.
std::uint64_t lineEndsAndNuls(const char* bytes)
{
    const __m128i thirteen = _mm_set1_epi8('\r');
    auto low = [&](int i) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes) + i);
        return _mm_cmpeq_epi8(_mm_min_epu8(chunk, thirteen), chunk);  // bytes 0 to 13
    };
    const __m128i low0 = low(0), low1 = low(1), low2 = low(2), low3 = low(3);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(low0, low1), _mm_or_si128(low2, low3))) == 0)
        return 0;
    auto bits = [](__m128i lows) { return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(lows))}; };
    return bits(low0) | bits(low1) << 16 | bits(low2) << 32 | bits(low3) << 48;
}

// copy_file_range failures that say only that these files cannot be copied by the kernel.
bool noKernelCopy(int err)
{
    return err == ENOSYS || err == EXDEV || err == EINVAL || err == EOPNOTSUPP || err == EBADF;
}

// Replaces `out` with the `length` bytes at `offset` of `fd`, named `path` in messages.
void readFullyAt(int fd, std::uint64_t offset, std::size_t length, std::string& out, const std::string& path)
{
    out.resize(length);
    std::size_t done = 0;
    while (done < length) {
        ssize_t got = ::pread(fd, out.data() + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throwFileError(errno, "Cannot read", path);
        if (got == 0)  // the file became shorter while we were using it
            throw FileError(errors::inputPastEnd, "Unexpected end of \"" + path + "\"");
        done += static_cast<std::size_t>(got);
    }
}

int openOrThrow(const std::string& path, int flags, std::string_view action)
{
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throwFileError(errno, action, path);
    return fd;
}

// Opens `path` for reading. Anything but a regular file is refused at once: opening a
// pipe would wait for a writer, and a folder or device is no text file.
int openForReading(const std::string& path)
{
    const int fd = openOrThrow(path, O_RDONLY | O_NONBLOCK, "Cannot open");
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int err = errno;
        ::close(fd);
        throwFileError(err, "Cannot open", path);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        throw FileError(errors::pathFileAccessError, "\"" + path + "\" is not a file but a folder, device or pipe");
    }
    return fd;  // O_NONBLOCK changes nothing for a regular file
}

} // namespace

FileError::FileError(int number, const std::string& message)
    : std::runtime_error(message), number(number)
{
}

int errorNumberFromErrno(int err)
{
    switch (err) {
    case ENOMEM:
        return errors::outOfMemory;
    case ENOENT:
        return errors::fileNotFound;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return errors::diskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return errors::permissionDenied;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return errors::diskNotReady;
    case EIO:
        return errors::deviceIoError;
    case EEXIST:
    case ENOTEMPTY:
        return errors::fileAlreadyExists;
    case EMFILE:
    case ENFILE:
        return errors::tooManyFiles;
    case EXDEV:
        return errors::renameAcrossDisks;
    case ENOTDIR:
        return errors::pathNotFound;
    case ENAMETOOLONG:
        return errors::badFileName;
    default:
        return errors::pathFileAccessError;
    }
}

std::string systemErrorText(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // beyond the file-size limit: to the user as good as full
        return "the disk is full";
    case EROFS:
        return "the disk is write-protected";
    case EACCES:
    case EPERM:
        return "the file or its folder is write-protected";
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return "the disk is not in the drive or not ready";
    case EIO:
        return "the disk could not be read or written";
    case EISDIR:
        return "a folder has that name";
    case ENOENT:
        return "there is no such file or folder";
    case ENOTDIR:
        return "a part of the path is not a folder";
    case ENOMEM:
        return "out of memory";
    case EMFILE:
    case ENFILE:
        return "too many files are open";
    default:
        return std::strerror(err);
    }
}

void throwFileError(int err, std::string_view action, const std::string& path)
{
    std::string message(action);
    message += " \"" + path + "\": " + systemErrorText(err);
    throw FileError(errorNumberFromErrno(err), message);
}

// ---- LineReader

// Reads a file's next block on a thread of its own while the caller takes the lines of
// the block before it: the system's copy of the file into memory and the search for line
// ends then take turns on two processors instead of one after the other.
class LineReader::ReadAhead {
public:
    // Starts reading `size` bytes of `fd` into `block`.
    ReadAhead(int fd, char* block, std::size_t size)
        : fd_(fd), size_(size), target_(block), thread_([this] { run(); })
    {
    }

    // Waits for a read under way.
    ~ReadAhead()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_one();
        thread_.join();
    }

    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    struct Read {
        char* block;
        ssize_t got;  // what read() returned
        int err;      // errno after it
    };

    // Waits for the block read ahead and hands it out; `finished`, which the caller is
    // done with, takes the next one unless that read was the last (the end or a failure).
    Read take(char* finished)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return filled_ != nullptr; });
        const Read read{std::exchange(filled_, nullptr), got_, err_};
        if (read.got > 0) {
            target_ = finished;
            changed_.notify_one();
        }
        return read;
    }

private:
    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stop_ || target_ != nullptr; });
            if (stop_)
                return;
            char* const block = std::exchange(target_, nullptr);
            lock.unlock();
            ssize_t got;
            do {
                got = ::read(fd_, block, size_);
            } while (got < 0 && errno == EINTR);
            const int err = errno;
            lock.lock();
            filled_ = block;
            got_ = got;
            err_ = err;
            changed_.notify_one();
            if (got <= 0)
                return;
        }
    }

    const int fd_;
    const std::size_t size_;
    std::mutex mutex_;
    std::condition_variable changed_;
    char* target_;            // the block to read into next; null while there is none
    char* filled_ = nullptr;  // the block read, until it is taken
    ssize_t got_ = 0;
    int err_ = 0;
    bool stop_ = false;
    std::thread thread_;  // last: it starts once the rest is ready
};

LineReader::LineReader(const std::string& path)
    : path_(path),
      fd_(openForReading(path)),
      smallBlock_(std::make_unique_for_overwrite<char[]>(smallBlockSize + searchWidth)),
      block_(smallBlock_.get())
{
}

LineReader::~LineReader()
{
    readAhead_.reset();  // before the file closes under it
    ::close(fd_);
}

void LineReader::seek(std::uint64_t offset)
{
    readAhead_.reset();
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0)
        throwFileError(errno, "Cannot read", path_);
    blockOffset_ = offset;
    smallReads_ = 0;
    pos_ = end_ = 0;
    searched_ = 0;
    found_ = 0;
    skipLf_ = false;
}

bool LineReader::fill()
{
    blockOffset_ += end_;
    pos_ = end_ = 0;
    searched_ = 0;
    found_ = 0;
    ssize_t got;
    int err;
    if (readAhead_) {
        const ReadAhead::Read read = readAhead_->take(block_);
        block_ = read.block;
        got = read.got;
        err = read.err;
        if (got <= 0)
            readAhead_.reset();
    } else {
        std::size_t size = smallBlockSize;
        if (smallReads_ < smallReadsBeforeLargeBlocks) {
            block_ = smallBlock_.get();
            ++smallReads_;
        } else {
            if (!largeBlocks_)
                largeBlocks_.emplace(2 * (largeBlockSize + searchWidth));
            block_ = largeBlocks_->data();
            size = largeBlockSize;
        }
        do {
            got = ::read(fd_, block_, size);
        } while (got < 0 && errno == EINTR);
        err = errno;
        // Reading on in large blocks, the reader reads straight through a large file.
        if (got > 0 && size == largeBlockSize)
            startReadingAhead();
    }
    if (got < 0)
        throwFileError(err, "Cannot read", path_);
    end_ = static_cast<std::size_t>(got);
    return got > 0;
}

void LineReader::startReadingAhead()
{
    char* const otherBlock = largeBlocks_->data() + largeBlockSize + searchWidth;
    try {
        readAhead_ = std::make_unique<ReadAhead>(fd_, otherBlock, largeBlockSize);
    } catch (const std::system_error&) {
        // No thread to be had: reading on in this one is only slower.
    }
}

bool LineReader::nextLine(std::string_view& line)
{
    straddling_.clear();
    lineHasNul_ = false;
    bool started = false;
    for (;;) {
        if (pos_ == end_ && !fill()) {
            line = straddling_;
            return started;
        }
        if (skipLf_) {
            skipLf_ = false;
            if (block_[pos_] == '\n') {
                ++pos_;
                continue;
            }
        }
        if (!started) {
            started = true;
            lineOffset_ = blockOffset_ + pos_;
        }
        const std::size_t lineEnd = lineEndInBlock();
        const std::string_view piece(block_ + pos_, lineEnd - pos_);
        if (lineEnd == end_) {
            straddling_.append(piece);
            pos_ = end_;
            continue;
        }
        skipLf_ = block_[lineEnd] == '\r';
        pos_ = lineEnd + 1;
        if (straddling_.empty()) {
            line = piece;
        } else {
            straddling_.append(piece);
            line = straddling_;
        }
        return true;
    }
}

bool LineReader::readLine(std::string& line)
{
    std::string_view view;
    const bool read = nextLine(view);
    line.assign(view);
    return read;
}

std::size_t LineReader::lineEndInBlock()
{
    // In locals: the compiler cannot tell that the block's bytes are not the members.
    const char* const block = block_;
    const std::size_t end = end_;
    std::size_t searched = searched_;
    std::uint64_t found = found_;
    for (;;) {
        while (found == 0) {
            if (searched >= end) {
                searched_ = searched;
                found_ = 0;
                return end;
            }
            found = lineEndsAndNuls(block + searched);
            if (end - searched < searchWidth)
                found &= (std::uint64_t{1} << (end - searched)) - 1;
            searched += searchWidth;
        }
        const std::size_t at = searched - searchWidth + static_cast<std::size_t>(std::countr_zero(found));
        found &= found - 1;
        if (at < pos_)
            continue;  // the LF of a CR LF that ended the line before
        if (block[at] == '\r' || block[at] == '\n') {
            searched_ = searched;
            found_ = found;
            return at;
        }
        lineHasNul_ = lineHasNul_ || block[at] == '\0';
    }
}

// ---- PositionedReader

PositionedReader::PositionedReader(const std::string& path)
    : path_(path), fd_(openForReading(path))
{
}

PositionedReader::~PositionedReader()
{
    ::close(fd_);
}

void PositionedReader::readAt(std::uint64_t offset, std::size_t length, std::string& out)
{
    readFullyAt(fd_, offset, length, out, path_);
}

// ---- LineWriter

LineWriter::LineWriter(const std::string& path, Mode mode)
    : path_(path),
      fd_(openOrThrow(path, O_WRONLY | O_CREAT | (mode == Mode::Append ? O_APPEND : O_TRUNC), "Cannot write"))
{
    buffer_.reserve(bufferSize);
}

LineWriter::LineWriter(int fd, const std::string& path)
    : path_(path), fd_(fd)
{
    buffer_.reserve(bufferSize);
}

LineWriter::~LineWriter()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void LineWriter::writeLine(std::string_view line)
{
    buffer_.append(line);
    buffer_.append("\r\n");
    if (buffer_.size() >= bufferSize)
        flush();
}

void LineWriter::writeBytes(std::string_view bytes)
{
    buffer_.append(bytes);
    if (buffer_.size() >= bufferSize)
        flush();
}

void LineWriter::writeAt(std::uint64_t offset, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            throwFileError(errno, "Cannot write", path_);
        if (put == 0)
            throwFileError(ENOSPC, "Cannot write", path_);
        done += static_cast<std::size_t>(put);
    }
}

void LineWriter::writeAt(std::uint64_t offset, std::span<const std::string_view> pieces)
{
    std::vector<iovec> gathered;
    std::size_t piece = 0, done = 0;  // bytes of pieces[piece] written
    for (;;) {
        while (piece < pieces.size() && done == pieces[piece].size()) {
            ++piece;
            done = 0;
        }
        if (piece == pieces.size())
            return;
        gathered.clear();
        for (std::size_t i = piece; i < pieces.size() && gathered.size() < IOV_MAX; ++i) {
            const std::size_t skip = i == piece ? done : 0;
            gathered.push_back({const_cast<char*>(pieces[i].data()) + skip, pieces[i].size() - skip});
        }
        ssize_t put = ::pwritev(fd_, gathered.data(), static_cast<int>(gathered.size()), static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            throwFileError(errno, "Cannot write", path_);
        if (put == 0)
            throwFileError(ENOSPC, "Cannot write", path_);
        offset += static_cast<std::uint64_t>(put);
        for (auto left = static_cast<std::size_t>(put); left > 0;) {
            if (done == pieces[piece].size()) {
                ++piece;
                done = 0;
            }
            const std::size_t taken = std::min(left, pieces[piece].size() - done);
            left -= taken;
            done += taken;
        }
    }
}

void LineWriter::readAt(std::uint64_t offset, std::size_t length, std::string& out) const
{
    readFullyAt(fd_, offset, length, out, path_);
}

void LineWriter::copyFrom(PositionedReader& source, std::uint64_t offset, std::uint64_t length)
{
    flush();
    while (length > 0) {
        loff_t from = static_cast<loff_t>(offset);
        ssize_t copied = ::copy_file_range(source.descriptor(), &from, fd_, nullptr, static_cast<std::size_t>(length), 0);
        if (copied < 0 && errno == EINTR)
            continue;
        if (copied < 0 && !noKernelCopy(errno))
            throwFileError(errno, "Cannot write", path_);
        if (copied <= 0) {
            // Through memory; a source that ended early fails in the read.
            const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(length, memoryCopyPiece));
            source.readAt(offset, piece, buffer_);
            flush();
            copied = static_cast<ssize_t>(piece);
        }
        offset += static_cast<std::uint64_t>(copied);
        length -= static_cast<std::uint64_t>(copied);
    }
}

void LineWriter::startWriteback(std::uint64_t offset, std::uint64_t length)
{
    // A file that cannot take it (a pipe, say) leaves it all to commit().
    if (::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE) != 0 &&
        errno != ESPIPE && errno != EINVAL && errno != ENOSYS)
        throwFileError(errno, "Cannot write", path_);
}

void LineWriter::flush()
{
    std::size_t done = 0;
    while (done < buffer_.size()) {
        ssize_t put = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            throwFileError(errno, "Cannot write", path_);
        if (put == 0)  // no progress and no reason given: the device takes nothing more
            throwFileError(ENOSPC, "Cannot write", path_);
        done += static_cast<std::size_t>(put);
    }
    buffer_.clear();
}

void LineWriter::commit()
{
    if (fd_ < 0)
        return;  // committed already
    flush();
    if (::fsync(fd_) != 0 && errno != EINVAL)  // EINVAL: a file that cannot be synced (a pipe, say)
        throwFileError(errno, "Cannot write", path_);
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR)
        throwFileError(errno, "Cannot write", path_);
}

} // namespace velkaro
