#include "platform/playbook_rewrite.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace velkaro {

namespace {

// Names, on the inode of a playbook being rewritten in place, the ".swap" that holds the
// whole new version, so that a writer through any of its names finds it. Its value:
// "DEVICE INODE" of the playbook, "DEVICE INODE SIZE SECONDS NANOSECONDS" of the swap
// file, and the swap file's absolute path, separated by single spaces.
constexpr const char* swapMark = "user.velkaro.swap";

FileIdentity identityOf(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

int openOrThrow(const std::string& path, int flags, std::string_view action, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throwFileError(errno, action, path);
    return fd;
}

// A new file at `path`, never through a link: whatever was left under the name by an
// earlier run (a file, or a link planted there) is removed first. Only safe under the lock.
// Open for reading too, whatever its mode: the compaction reads back what it wrote.
int createAfresh(const std::string& path, mode_t mode = 0666)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throwFileError(errno, "Cannot remove", path);
    return openOrThrow(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, "Cannot create", mode);
}

void writeAll(int fd, const char* data, std::size_t size, const std::string& path)
{
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            throwFileError(errno, "Cannot write", path);
        data += put;
        size -= static_cast<std::size_t>(put);
    }
}

// Copies every byte of `from` into `to` from its start; returns how many.
std::uint64_t copyBytes(int from, const std::string& fromPath, int to, const std::string& toPath)
{
    std::vector<char> chunk(256 * 1024);
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(from, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throwFileError(errno, "Cannot read", fromPath);
        if (got == 0)
            return total;
        writeAll(to, chunk.data(), static_cast<std::size_t>(got), toPath);
        total += static_cast<std::uint64_t>(got);
    }
}

void syncOrThrow(int fd, const std::string& path)
{
    if (::fsync(fd) != 0 && errno != EINVAL)  // EINVAL: the file system cannot sync it
        throwFileError(errno, "Cannot sync", path);
}

void closeOrThrow(Descriptor& file, const std::string& path)
{
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        throwFileError(errno, "Cannot write", path);
}

// Makes the latest renames in `dir` durable.
void syncFolder(const std::string& dir)
{
    Descriptor folder{openOrThrow(dir, O_RDONLY | O_DIRECTORY, "Cannot sync")};
    syncOrThrow(folder.fd, dir);
}

// A complete synced copy of `from` under the new name `to`, readable by no more users
// than `mode` lets read the original.
void copyAfresh(const std::string& from, const std::string& to, mode_t mode)
{
    Descriptor source{openOrThrow(from, O_RDONLY, "Cannot open")};
    Descriptor target{createAfresh(to, mode & 0666)};
    copyBytes(source.fd, from, target.fd, to);
    syncOrThrow(target.fd, to);
    closeOrThrow(target, to);
}

// Whether a failed link() means the file system has no hard links (so a copy will do).
bool linkUnsupported(int err)
{
    return err == EPERM || err == EOPNOTSUPP || err == ENOSYS || err == EMLINK || err == EXDEV;
}

void renameOrThrow(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        throwFileError(errno, "Cannot rename", from);
}

// The file system has no owners, permission bits or attributes to keep (FAT, exFAT, many
// network and FUSE file systems).
bool unsupported(int err)
{
    return err == ENOSYS || err == ENOTSUP || err == EOPNOTSUPP;
}

// Failures that only mean the file system or the writer's rights do not allow an
// attribute: the rewrite goes on without it.
bool notAllowed(int err)
{
    return err == EPERM || unsupported(err);
}

// The playbook's owner and group onto the new file `fd`, the group alone where the writer
// may not give the owner, neither where the file system has none.
void keepOwner(int fd, uid_t owner, gid_t group, const std::string& path)
{
    if (::fchown(fd, owner, group) == 0 || unsupported(errno))
        return;
    if (errno != EPERM)
        throwFileError(errno, "Cannot set the owner of", path);
    if (::fchown(fd, static_cast<uid_t>(-1), group) != 0 && !notAllowed(errno))
        throwFileError(errno, "Cannot set the owner of", path);
}

// The playbook's permission bits onto the new file `fd`. Skipped where the file system has
// none, and where it refuses a change that is none or gives its files no owner of their
// own (the file just created is not the writer's).
void keepMode(int fd, mode_t mode, const std::string& path)
{
    if (::fchmod(fd, mode) == 0 || unsupported(errno))
        return;
    const int err = errno;
    struct stat info;
    if (err == EPERM && ::fstat(fd, &info) == 0 && ((info.st_mode & 07777) == mode || info.st_uid != ::geteuid()))
        return;
    throwFileError(err, "Cannot set the permissions of", path);
}

// Where flock() cannot lock a folder: network file systems without a lock service
// (ENOLCK), those that lock only files open for writing (EBADF), and the ones without locks.
bool folderLockUnsupported(int err)
{
    return err == ENOLCK || err == EBADF || err == EINVAL || unsupported(err);
}

std::string hostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return "?";
    return name;
}

// What a lock file holds: the process that wrote it and its machine.
std::string lockOwner()
{
    return std::to_string(::getpid()) + " " + hostName() + "\n";
}

// Whether `owner`, read from a lock file, is a process of this machine that has ended.
bool ownerEnded(const std::string& owner)
{
    const std::size_t space = owner.find(' ');
    if (space == std::string::npos || !owner.ends_with('\n'))
        return false;
    char* end = nullptr;
    const long pid = std::strtol(owner.c_str(), &end, 10);
    if (end != owner.c_str() + space || pid <= 0 || pid > INT_MAX)
        return false;
    return owner.substr(space + 1, owner.size() - space - 2) == hostName() && ::kill(static_cast<pid_t>(pid), 0) != 0
        && errno == ESRCH;
}

// The lock file's contents and identity; nothing when it is gone.
std::optional<std::pair<std::string, FileIdentity>> readLockFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throwFileError(errno, "Cannot open", path);
    }
    Descriptor file{fd};
    char text[512];
    ssize_t got;
    do {
        got = ::read(fd, text, sizeof text);
    } while (got < 0 && errno == EINTR);
    struct stat info;
    if (got < 0 || ::fstat(fd, &info) != 0)
        throwFileError(errno, "Cannot read", path);
    return std::pair{std::string(text, static_cast<std::size_t>(got)), identityOf(info)};
}

// Removes the lock file at `path` if it is still the one with identity `seen`.
void removeStaleLock(const std::string& path, const FileIdentity& seen)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 && identityOf(info) == seen && ::unlink(path.c_str()) != 0 && errno != ENOENT)
        throwFileError(errno, "Cannot remove", path);
}

// The extended attributes of `from` onto the open file `to`, where the file system has them
// and the writer may set them.
void copyExtendedAttributes(const std::string& from, int to, const std::string& toPath)
{
    std::vector<char> names;
    for (;;) {
        const ssize_t needed = ::listxattr(from.c_str(), nullptr, 0);
        if (needed < 0 && notAllowed(errno))
            return;
        if (needed < 0)
            throwFileError(errno, "Cannot read the attributes of", from);
        names.resize(static_cast<std::size_t>(needed));
        const ssize_t got = needed == 0 ? 0 : ::listxattr(from.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE)  // ERANGE: the list grew since it was measured
            throwFileError(errno, "Cannot read the attributes of", from);
    }
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size();) {
        const char* name = names.data() + at;
        at += std::char_traits<char>::length(name) + 1;
        if (std::string_view(name) == swapMark)
            continue;  // it belongs to the inode being rewritten, not to the new file
        const ssize_t size = ::getxattr(from.c_str(), name, nullptr, 0);
        if (size < 0 && (errno == ENODATA || notAllowed(errno)))
            continue;
        if (size < 0)
            throwFileError(errno, "Cannot read the attributes of", from);
        value.resize(static_cast<std::size_t>(size));
        const ssize_t read = ::getxattr(from.c_str(), name, value.data(), value.size());
        if (read < 0)
            throwFileError(errno, "Cannot read the attributes of", from);
        if (::fsetxattr(to, name, value.data(), static_cast<std::size_t>(read), 0) != 0 && !notAllowed(errno))
            throwFileError(errno, "Cannot set the attributes of", toPath);
    }
}

std::string swapMarkText(const FileIdentity& playbook, const FileIdentity& swap, const std::string& swapPath)
{
    std::string text;
    for (const std::uint64_t number : {playbook.device, playbook.inode, swap.device, swap.inode, swap.size})
        text += std::to_string(number) + " ";
    for (const std::int64_t number : {swap.modifiedSeconds, swap.modifiedNanoseconds})
        text += std::to_string(number) + " ";
    return text + swapPath;
}

struct SwapMark {
    std::uint64_t device = 0, inode = 0;  // of the playbook it was set on
    FileIdentity swap;
    std::string swapPath;
};

// Nothing when `text` is not a mark this program wrote.
std::optional<SwapMark> parseSwapMark(std::string_view text)
{
    SwapMark mark;
    std::uint64_t* unsignedFields[] = {&mark.device, &mark.inode, &mark.swap.device, &mark.swap.inode, &mark.swap.size};
    std::int64_t* signedFields[] = {&mark.swap.modifiedSeconds, &mark.swap.modifiedNanoseconds};
    const auto readNumber = [&](auto* field) {
        const char* end = text.data() + text.size();
        const auto [next, error] = std::from_chars(text.data(), end, *field);
        if (error != std::errc() || next == end || *next != ' ')
            return false;
        text.remove_prefix(static_cast<std::size_t>(next - text.data()) + 1);
        return true;
    };
    for (std::uint64_t* field : unsignedFields)
        if (!readNumber(field))
            return std::nullopt;
    for (std::int64_t* field : signedFields)
        if (!readNumber(field))
            return std::nullopt;
    if (!text.starts_with('/') || !text.ends_with(".swap"))
        return std::nullopt;
    mark.swapPath = text;
    return mark;
}

// The mark on the playbook at `path`: empty when there is none, nothing when the file
// system keeps no attributes.
std::optional<std::string> readSwapMark(const std::string& path)
{
    std::string value(8192, '\0');  // an absolute path and seven numbers fit
    const ssize_t got = ::getxattr(path.c_str(), swapMark, value.data(), value.size());
    if (got >= 0) {
        value.resize(static_cast<std::size_t>(got));
        return value;
    }
    if (errno == ENODATA)
        return std::string();
    if (errno == ERANGE)
        return "not a mark of this program";
    if (notAllowed(errno))
        return std::nullopt;
    throwFileError(errno, "Cannot read the attributes of", path);
}

// Sets the mark and syncs the playbook, so that the mark is on disk before the bytes it
// guards are touched. Returns false where the file system keeps no attributes.
bool setSwapMark(const std::string& playbook, const std::string& text)
{
    Descriptor file{openOrThrow(playbook, O_RDONLY | O_NOFOLLOW | O_NONBLOCK, "Cannot open")};
    if (::fsetxattr(file.fd, swapMark, text.data(), text.size(), 0) != 0) {
        if (unsupported(errno))
            return false;
        throwFileError(errno, "Cannot set the attributes of", playbook);
    }
    syncOrThrow(file.fd, playbook);
    return true;
}

// Once the swap file it names is gone a mark guards nothing: one left behind (a failure
// here, or a kill) is cleared by the next writer.
void clearSwapMark(const std::string& playbook)
{
    ::removexattr(playbook.c_str(), swapMark);
}

std::string absolutePath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        throwFileError(error.value(), "Cannot look at", path);
    return absolute.lexically_normal().string();
}

std::function<void(const std::string&)>& rewriteNotice()
{
    static std::function<void(const std::string&)> notice;
    return notice;
}

void reportRecovery(const std::string& text)
{
    if (rewriteNotice())
        rewriteNotice()(text);
    else
        std::cerr << text << "\n";
}

bool mayWrite(const std::string& path, const struct stat& info)
{
    // Root may write anything: only a file without any write bit counts as write-protected.
    if (::geteuid() == 0)
        return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0)
        return true;
    if (errno != EACCES && errno != EROFS)
        throwFileError(errno, "Cannot open", path);
    return false;
}

} // namespace

void setRewriteNotice(std::function<void(const std::string&)> notice)
{
    rewriteNotice() = std::move(notice);
}

std::optional<FileIdentity> fileIdentity(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throwFileError(errno, "Cannot look at", path);
    }
    return identityOf(info);
}

std::optional<FileIdentity> openFileIdentity(int descriptor)
{
    struct stat info;
    if (::fstat(descriptor, &info) != 0)
        return std::nullopt;
    return identityOf(info);
}

PlaybookRewrite::PlaybookRewrite(const std::string& base, std::string_view workExtension,
                                 std::chrono::milliseconds wait)
    : playbook_(base + ".sit"), targetBase_(base)
{
    struct stat info;
    const bool found = ::lstat(playbook_.c_str(), &info) == 0;
    if (!found && errno != ENOENT)
        throwFileError(errno, "Cannot open", playbook_);
    if (found && S_ISLNK(info.st_mode)) {
        std::unique_ptr<char, decltype(&std::free)> target(::realpath(playbook_.c_str(), nullptr), &std::free);
        if (!target)
            throwFileError(errno, "Cannot follow the link", playbook_);
        playbook_ = target.get();
        targetBase_ = playbook_.ends_with(".sit") ? playbook_.substr(0, playbook_.size() - 4) : playbook_;
    }
    workPath_ = targetBase_ + std::string(workExtension);

    const auto giveUp = std::chrono::steady_clock::now() + wait;
    lock(giveUp);
    try {
        if (::stat(playbook_.c_str(), &info) != 0) {
            if (errno != ENOENT)
                throwFileError(errno, "Cannot open", playbook_);
            refuseWriteProtectedFolder();
            removeLeftWorkFiles();
            return;  // no playbook yet: the work file becomes the first one
        }
        if (!S_ISREG(info.st_mode))
            throw FileError(errors::pathFileAccessError,
                            "\"" + playbook_ + "\" is not a file but a folder, device or pipe");
        lockPlaybookFile(giveUp);
        completeInterruptedSwap();
        removeLeftWorkFiles();
        if (::stat(playbook_.c_str(), &info) != 0)
            throwFileError(errno, "Cannot open", playbook_);
        if (!mayWrite(playbook_, info))
            throw FileError(errors::permissionDenied, "Cannot save \"" + playbook_ + "\": it is write-protected");
        refuseWriteProtectedFolder();
    } catch (...) {
        unlock();
        throw;
    }
    found_ = identityOf(info);
    mode_ = info.st_mode & 07777;
    owner_ = info.st_uid;
    group_ = info.st_gid;
    links_ = static_cast<unsigned>(info.st_nlink);
}

PlaybookRewrite::~PlaybookRewrite()
{
    work_.reset();
    if (workOnDisk_)
        ::unlink(workPath_.c_str());
    unlock();
}

// The folder stays when the playbook is swapped, so its lock holds across the rename.
void PlaybookRewrite::lock(std::chrono::steady_clock::time_point giveUp)
{
    folderLock_ = openOrThrow(folderOf(playbook_), O_RDONLY | O_DIRECTORY, "Cannot open the folder of");
    while (::flock(folderLock_, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK || err == EINTR) {
            if (std::chrono::steady_clock::now() >= giveUp) {
                unlock();
                throw FileError(errors::playbookBusy, "Cannot save \"" + playbook_ + "\": another program is saving "
                                                      "a playbook in its folder; try again in a moment");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        unlock();
        if (!folderLockUnsupported(err))
            throwFileError(err, "Cannot lock the folder of", playbook_);
        lockByFile(giveUp);
        return;
    }
}

// Other names of a hard-linked playbook may lie in other folders, whose writers take
// other folder locks: every writer also locks the playbook's inode. A writer that waited
// may find another file under the name (swapped in meanwhile) and locks that one.
void PlaybookRewrite::lockPlaybookFile(std::chrono::steady_clock::time_point giveUp)
{
    for (;;) {
        Descriptor file{openOrThrow(playbook_, O_RDONLY | O_NONBLOCK, "Cannot open")};
        while (::flock(file.fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            if (err != EWOULDBLOCK && err != EINTR) {
                if (folderLockUnsupported(err))
                    return;  // the folder's lock alone, as on file systems without locks
                throwFileError(err, "Cannot lock", playbook_);
            }
            if (std::chrono::steady_clock::now() >= giveUp)
                throw FileError(errors::playbookBusy, "Cannot save \"" + playbook_ + "\": another program is saving "
                                                      "it; try again in a moment");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        struct stat locked, named;
        if (::fstat(file.fd, &locked) != 0)
            throwFileError(errno, "Cannot look at", playbook_);
        if (::stat(playbook_.c_str(), &named) != 0)
            throwFileError(errno, "Cannot open", playbook_);
        if (locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            fileLock_ = std::exchange(file.fd, -1);
            return;
        }
    }
}

// An in-place rewrite that was interrupted left the playbook part new, part old. Its
// ".swap" holds the complete new version (it takes that name only once synced, and the
// ".bak" beside it holds the complete old one), and the playbook's inode names it,
// whichever name that writer came through; where the file system keeps no attributes,
// only a ".swap" beside this name is found. Finishing the write gives the version that
// writer was putting in place.
void PlaybookRewrite::completeInterruptedSwap()
{
    const std::optional<std::string> mark = readSwapMark(playbook_);
    if (!mark) {
        const std::string swap = targetBase_ + ".swap";
        struct stat info;
        if (::lstat(swap.c_str(), &info) != 0) {
            if (errno == ENOENT)
                return;
            throwFileError(errno, "Cannot look at", swap);
        }
        if (S_ISREG(info.st_mode))
            completeFrom(swap);
        return;
    }
    if (mark->empty())
        return;
    // A mark whose swap file is gone or another one guards nothing: its write finished
    // (the swap file goes before the mark) or never began.
    if (const std::optional<std::string> swap = markedSwap(*mark))
        completeFrom(*swap);
    clearSwapMark(playbook_);
}

// The swap file `text` names, if it is still the complete file that was marked (a rename
// keeps its identity): at the path the mark holds, or beside this name if its folder was
// moved since. Nothing for a mark copied onto another inode with the file's attributes.
std::optional<std::string> PlaybookRewrite::markedSwap(const std::string& text) const
{
    const std::optional<SwapMark> mark = parseSwapMark(text);
    struct stat info;
    if (::stat(playbook_.c_str(), &info) != 0)
        throwFileError(errno, "Cannot open", playbook_);
    if (!mark || mark->device != info.st_dev || mark->inode != info.st_ino)
        return std::nullopt;
    for (const std::string& path : {mark->swapPath, targetBase_ + ".swap"}) {
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && identityOf(info) == mark->swap)
            return path;
    }
    return std::nullopt;
}

void PlaybookRewrite::completeFrom(const std::string& swap)
{
    overwriteInPlace(swap);
    if (::unlink(swap.c_str()) != 0 && errno != ENOENT)
        throwFileError(errno, "Cannot remove", swap);
    syncFolder(folderOf(swap));
    const std::string before = swap.substr(0, swap.size() - std::string_view(".swap").size()) + ".bak";
    reportRecovery("\"" + playbook_ + "\" was left half rewritten by a program that was stopped; its rewrite was "
                   "completed from \"" + swap + "\" (the version before it is \"" + before + "\")");
}

// The lock file, created exclusively, names its writer. One whose writer has ended on this
// machine is taken over at once; one without a name (its writer ended before writing it)
// once it has stayed so for the whole wait.
void PlaybookRewrite::lockByFile(std::chrono::steady_clock::time_point giveUp)
{
    const std::string path = targetBase_ + ".lck";
    const std::string owner = lockOwner();
    std::optional<FileIdentity> unnamed;
    for (;;) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            Descriptor file{fd};
            try {
                writeAll(fd, owner.data(), owner.size(), path);
                syncOrThrow(fd, path);
                closeOrThrow(file, path);
            } catch (...) {
                ::unlink(path.c_str());
                throw;
            }
            lockFile_ = path;
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EEXIST)
            throwFileError(errno, "Cannot lock", playbook_);
        const auto held = readLockFile(path);
        if (!held)
            continue;
        const auto& [holder, identity] = *held;
        if (ownerEnded(holder)) {
            removeStaleLock(path, identity);
            continue;
        }
        const bool named = holder.ends_with('\n');
        const bool stillUnnamed = !named && unnamed == identity;
        if (!named && !unnamed)
            unnamed = identity;
        if (std::chrono::steady_clock::now() >= giveUp) {
            if (stillUnnamed) {
                removeStaleLock(path, identity);
                continue;
            }
            throw FileError(errors::playbookBusy, "Cannot save \"" + playbook_ + "\": another program is saving a "
                                                  "playbook in its folder; try again in a moment, or remove \"" + path +
                                                  "\" if none is");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The work file and ".bak" are new names in the folder: a folder that takes none is
// refused before anything is done, and said so.
void PlaybookRewrite::refuseWriteProtectedFolder() const
{
    const std::string folder = folderOf(playbook_);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0)
        return;
    if (errno == EROFS)
        throw FileError(errors::permissionDenied, "Cannot save \"" + playbook_ + "\": the disk is write-protected");
    if (errno == EACCES)
        throw FileError(errors::permissionDenied, "Cannot save \"" + playbook_ + "\": its folder is write-protected");
    throwFileError(errno, "Cannot open the folder of", playbook_);
}

// Under the lock no other writer works beside this playbook: a work file found now was
// left by one that was killed. A name that cannot be removed here is reported when the
// work file is created.
void PlaybookRewrite::removeLeftWorkFiles()
{
    for (const char* extension : {".tmp", ".idb", ".bak.new"})
        ::unlink((targetBase_ + extension).c_str());
}

void PlaybookRewrite::unlock()
{
    if (!lockFile_.empty())
        ::unlink(lockFile_.c_str());
    lockFile_.clear();
    if (fileLock_ >= 0)
        ::close(fileLock_);  // unlocks
    fileLock_ = -1;
    if (folderLock_ >= 0)
        ::close(folderLock_);  // unlocks
    folderLock_ = -1;
}

LineWriter& PlaybookRewrite::work()
{
    if (work_)
        return *work_;
    Descriptor file{createAfresh(workPath_)};
    workOnDisk_ = true;
    if (found_) {
        // Owner and group, then the attributes, then the mode: a change of owner may clear
        // set-id bits.
        keepOwner(file.fd, owner_, group_, workPath_);
        copyExtendedAttributes(playbook_, file.fd, workPath_);
        keepMode(file.fd, mode_, workPath_);
    }
    work_.emplace(file.fd, workPath_);
    file.fd = -1;
    return *work_;
}

FileIdentity PlaybookRewrite::commit()
{
    work().commit();
    if (found_ && links_ > 1)
        swapInPlace();
    else
        swapByRename();
    return *swappedIn_;
}

void PlaybookRewrite::swapByRename()
{
    const std::string backup = targetBase_ + ".bak";
    const std::string newBackup = backup + ".new";
    if (found_) {
        // The new backup takes the old one's name in one rename, so that a complete backup
        // is there at every moment too.
        if (::unlink(newBackup.c_str()) != 0 && errno != ENOENT)
            throwFileError(errno, "Cannot remove", newBackup);
        if (::link(playbook_.c_str(), newBackup.c_str()) != 0) {
            if (!linkUnsupported(errno))
                throwFileError(errno, "Cannot back up", playbook_);
            copyAfresh(playbook_, newBackup, mode_);
        }
        renameOrThrow(newBackup, backup);
        // After an interrupted swap ".bak" may already be a link to ".sit"; rename() then
        // leaves both names.
        ::unlink(newBackup.c_str());
    }
    struct stat work;
    if (::stat(workPath_.c_str(), &work) != 0)
        throwFileError(errno, "Cannot look at", workPath_);
    renameOrThrow(workPath_, playbook_);
    swappedIn_ = identityOf(work);  // a rename keeps the identity
    workOnDisk_ = false;
    syncFolder(folderOf(playbook_));
}

// Every name of a hard-linked playbook must see the new version, so the inode stays and
// its contents are replaced. Until they are synced, both versions are complete on disk:
// a synced copy of the old one becomes ".bak", then the synced work file becomes ".swap",
// which a later writer finds if this one is stopped half way.
void PlaybookRewrite::swapInPlace()
{
    const std::string backup = targetBase_ + ".bak";
    const std::string newBackup = backup + ".new";
    const std::string swap = targetBase_ + ".swap";
    copyAfresh(playbook_, newBackup, mode_);
    renameOrThrow(newBackup, backup);
    struct stat work;
    if (::stat(workPath_.c_str(), &work) != 0)
        throwFileError(errno, "Cannot look at", workPath_);
    // Marked before ".swap" exists and cleared after it is gone, so that a writer through
    // another name, which never looks in this folder, finds it.
    const bool marked = setSwapMark(playbook_, swapMarkText(*found_, identityOf(work), absolutePath(swap)));
    renameOrThrow(workPath_, swap);
    workOnDisk_ = false;
    syncFolder(folderOf(playbook_));

    swappedIn_ = overwriteInPlace(swap);
    if (::unlink(swap.c_str()) != 0)
        throwFileError(errno, "Cannot remove", swap);
    syncFolder(folderOf(playbook_));
    if (marked)
        clearSwapMark(playbook_);
}

FileIdentity PlaybookRewrite::overwriteInPlace(const std::string& from)
{
    Descriptor source{openOrThrow(from, O_RDONLY | O_NOFOLLOW, "Cannot open")};
    Descriptor target{openOrThrow(playbook_, O_WRONLY | O_NOFOLLOW, "Cannot write")};
    const std::uint64_t size = copyBytes(source.fd, from, target.fd, playbook_);
    if (::ftruncate(target.fd, static_cast<off_t>(size)) != 0)
        throwFileError(errno, "Cannot write", playbook_);
    syncOrThrow(target.fd, playbook_);
    struct stat written;
    if (::fstat(target.fd, &written) != 0)
        throwFileError(errno, "Cannot look at", playbook_);
    closeOrThrow(target, playbook_);
    return identityOf(written);
}

} // namespace velkaro
