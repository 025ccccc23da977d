#include "platform/text_file.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkaro {

namespace {

constexpr std::size_t bufferSize = 64 * 1024;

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

LineReader::LineReader(const std::string& path)
    : path_(path), fd_(openForReading(path)), buffer_(std::make_unique_for_overwrite<char[]>(bufferSize))
{
}

LineReader::~LineReader()
{
    ::close(fd_);
}

void LineReader::seek(std::uint64_t offset)
{
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0)
        throwFileError(errno, "Cannot read", path_);
    bufferOffset_ = offset;
    pos_ = end_ = 0;
    skipLf_ = false;
    nextLfKnown_ = false;
}

bool LineReader::fill()
{
    bufferOffset_ += end_;
    pos_ = end_ = 0;
    nextLfKnown_ = false;
    ssize_t got;
    do {
        got = ::read(fd_, buffer_.get(), bufferSize);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        throwFileError(errno, "Cannot read", path_);
    end_ = static_cast<std::size_t>(got);
    return got > 0;
}

bool LineReader::readLine(std::string& line)
{
    line.clear();
    bool started = false;
    for (;;) {
        if (pos_ == end_ && !fill())
            return started;
        if (skipLf_) {
            skipLf_ = false;
            if (buffer_[pos_] == '\n') {
                ++pos_;
                continue;
            }
        }
        if (!started) {
            started = true;
            lineOffset_ = bufferOffset_ + pos_;
        }
        const std::size_t lineEnd = lineEndInBuffer();
        line.append(buffer_.get() + pos_, lineEnd - pos_);
        if (lineEnd != end_) {
            skipLf_ = buffer_[lineEnd] == '\r';
            pos_ = lineEnd + 1;
            return true;
        }
        pos_ = end_;
    }
}

std::size_t LineReader::lineEndInBuffer()
{
    // The next LF is kept while lines end before it (CR-ended lines), so that a file
    // without LF is not searched to the end of the buffer once per line.
    if (!nextLfKnown_ || nextLf_ < pos_) {
        const void* lf = std::memchr(buffer_.get() + pos_, '\n', end_ - pos_);
        nextLf_ = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_.get()) : end_;
        nextLfKnown_ = true;
    }
    const void* cr = std::memchr(buffer_.get() + pos_, '\r', nextLf_ - pos_);
    return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - buffer_.get()) : nextLf_;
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
    out.resize(length);
    std::size_t done = 0;
    while (done < length) {
        ssize_t got = ::pread(fd_, out.data() + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throwFileError(errno, "Cannot read", path_);
        if (got == 0)  // the file became shorter while we were using it
            throw FileError(errors::inputPastEnd, "Unexpected end of \"" + path_ + "\"");
        done += static_cast<std::size_t>(got);
    }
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

void LineWriter::readAt(std::uint64_t offset, std::size_t length, std::string& out) const
{
    out.resize(length);
    std::size_t done = 0;
    while (done < length) {
        ssize_t got = ::pread(fd_, out.data() + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throwFileError(errno, "Cannot read", path_);
        if (got == 0)
            throw FileError(errors::inputPastEnd, "Unexpected end of \"" + path_ + "\"");
        done += static_cast<std::size_t>(got);
    }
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
