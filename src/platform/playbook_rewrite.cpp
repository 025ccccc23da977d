#include "platform/playbook_rewrite.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velkaro {

namespace {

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
int createAfresh(const std::string& path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throwFileError(errno, "Cannot remove", path);
    return openOrThrow(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, "Cannot create", 0666);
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

// A complete synced copy of `from` under the new name `to`.
void copyAfresh(const std::string& from, const std::string& to)
{
    Descriptor source{openOrThrow(from, O_RDONLY, "Cannot open")};
    Descriptor target{createAfresh(to)};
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

// The extended attributes of `from` onto the open file `to`, where the file system has them
// and the writer may set them.
void copyExtendedAttributes(const std::string& from, int to)
{
    const ssize_t listSize = ::listxattr(from.c_str(), nullptr, 0);
    if (listSize <= 0)
        return;
    std::vector<char> names(static_cast<std::size_t>(listSize));
    const ssize_t got = ::listxattr(from.c_str(), names.data(), names.size());
    if (got <= 0)
        return;
    std::vector<char> value;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
        const char* name = names.data() + at;
        at += std::char_traits<char>::length(name) + 1;
        const ssize_t size = ::getxattr(from.c_str(), name, nullptr, 0);
        if (size < 0)
            continue;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t read = ::getxattr(from.c_str(), name, value.data(), value.size());
        if (read >= 0)
            ::fsetxattr(to, name, value.data(), static_cast<std::size_t>(read), 0);
    }
}

bool mayWrite(const std::string& path, const struct stat& info)
{
    // Root may write anything: only a file without any write bit counts as write-protected.
    if (::geteuid() == 0)
        return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

} // namespace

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

PlaybookRewrite::PlaybookRewrite(const std::string& base, std::string_view workExtension,
                                 std::chrono::milliseconds wait)
    : playbook_(base + ".sit"), targetBase_(base)
{
    struct stat info;
    if (::lstat(playbook_.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        std::unique_ptr<char, decltype(&std::free)> target(::realpath(playbook_.c_str(), nullptr), &std::free);
        if (!target)
            throwFileError(errno, "Cannot follow the link", playbook_);
        playbook_ = target.get();
        targetBase_ = playbook_.ends_with(".sit") ? playbook_.substr(0, playbook_.size() - 4) : playbook_;
    }
    workPath_ = targetBase_ + std::string(workExtension);

    // The folder stays when the playbook is swapped, so its lock holds across the rename.
    const std::string folder = folderOf(playbook_);
    lock_ = openOrThrow(folder, O_RDONLY | O_DIRECTORY, "Cannot open the folder of");
    const auto giveUp = std::chrono::steady_clock::now() + wait;
    while (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            const int err = errno;
            ::close(lock_);
            throwFileError(err, "Cannot lock the folder of", playbook_);
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            ::close(lock_);
            throw FileError(errors::permissionDenied,
                            "\"" + playbook_ + "\" is being saved by another program; try again in a moment");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    try {
        if (::stat(playbook_.c_str(), &info) != 0) {
            if (errno != ENOENT)
                throwFileError(errno, "Cannot open", playbook_);
            return;  // no playbook yet: the work file becomes the first one
        }
        if (!S_ISREG(info.st_mode))
            throw FileError(errors::pathFileAccessError,
                            "\"" + playbook_ + "\" is not a file but a folder, device or pipe");
        if (!mayWrite(playbook_, info))
            throw FileError(errors::permissionDenied, "\"" + playbook_ + "\" is write-protected");
    } catch (...) {
        ::close(lock_);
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
    ::close(lock_);  // unlocks
}

LineWriter& PlaybookRewrite::work()
{
    if (work_)
        return *work_;
    Descriptor file{createAfresh(workPath_)};
    workOnDisk_ = true;
    if (found_) {
        // Owner and group where allowed (the group alone when the owner cannot be given),
        // then the attributes, then the mode: a change of owner may clear set-id bits.
        if (::fchown(file.fd, owner_, group_) != 0)
            (void)::fchown(file.fd, static_cast<uid_t>(-1), group_);
        copyExtendedAttributes(playbook_, file.fd);
        if (::fchmod(file.fd, mode_) != 0)
            throwFileError(errno, "Cannot set the permissions of", workPath_);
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
    workOnDisk_ = false;
    const std::optional<FileIdentity> written = fileIdentity(playbook_);
    if (!written)
        throw FileError(errors::fileNotFound, "\"" + playbook_ + "\" vanished after it was saved");
    return *written;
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
            copyAfresh(playbook_, newBackup);
        }
        renameOrThrow(newBackup, backup);
        // After an interrupted swap ".bak" may already be a link to ".sit"; rename() then
        // leaves both names.
        ::unlink(newBackup.c_str());
    }
    renameOrThrow(workPath_, playbook_);
    syncFolder(folderOf(playbook_));
}

// Every name of a hard-linked playbook must see the new version, so the inode stays and
// its contents are replaced. Before that a complete synced copy becomes ".bak", and the
// synced work file stays until the playbook is whole again.
void PlaybookRewrite::swapInPlace()
{
    const std::string backup = targetBase_ + ".bak";
    const std::string newBackup = backup + ".new";
    copyAfresh(playbook_, newBackup);
    renameOrThrow(newBackup, backup);
    syncFolder(folderOf(playbook_));

    Descriptor source{openOrThrow(workPath_, O_RDONLY, "Cannot open")};
    Descriptor target{openOrThrow(playbook_, O_WRONLY | O_NOFOLLOW, "Cannot write")};
    const std::uint64_t size = copyBytes(source.fd, workPath_, target.fd, playbook_);
    if (::ftruncate(target.fd, static_cast<off_t>(size)) != 0)
        throwFileError(errno, "Cannot write", playbook_);
    syncOrThrow(target.fd, playbook_);
    closeOrThrow(target, playbook_);
    if (::unlink(workPath_.c_str()) != 0)
        throwFileError(errno, "Cannot remove", workPath_);
    syncFolder(folderOf(playbook_));
}

} // namespace velkaro
