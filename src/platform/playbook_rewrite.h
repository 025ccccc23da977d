#pragma once

// The one way a playbook file is rewritten. A writer locks the playbook, reads it as it
// now is, writes the new contents into the work file and commits:
//
//     PlaybookRewrite rewrite(base, ".tmp");       // waits for another writer, checks the file
//     if (rewrite.found() != known) ...             // changed by someone else since `known`
//     LineReader current(rewrite.playbookPath());  // read it afresh under the lock
//     rewrite.work().writeLine(...);
//     known = rewrite.commit();                     // swapped in; the previous file is ".bak"
//
// Two writers of one playbook never interleave: the locks are held from the construction
// to the end of the object. One is a flock() on the playbook's folder, which survives the
// swap and covers the work files; where the file system cannot lock a folder, a lock file
// beside the playbook (base + ".lck") created exclusively. The other is a flock() on the
// playbook's inode, which the names of a hard-linked playbook in other folders share.
// Work files a killed writer left are removed. The work file is created afresh and never
// through a link.
// The new playbook keeps the old one's permission bits, owner and group (where the writer
// may set them) and extended attributes, as far as the file system holds them: FAT and
// many network and FUSE file systems have none, and there the rewrite goes on without.
// A playbook reached through a symbolic link is rewritten at the link's target (work file
// and ".bak" beside it); the link stays. A playbook with more than one hard link is
// rewritten in place, so every name sees the new version: first a complete synced copy
// becomes ".bak" and the synced work file ".swap", so both versions are whole on disk
// until the playbook is. Until then the playbook's inode names the ".swap" (the extended
// attribute "user.velkaro.swap"), so a later writer through any of its names completes
// the interrupted rewrite from it before reading, and says so; where the file system
// keeps no attributes, only a writer through the same name finds the ".swap" beside it.
// Otherwise the work file is renamed over the playbook after the old
// one became ".bak", as a hard link or, where the file system has none, as a synced copy:
// at no moment is there no complete playbook under its name, nor (once there was one) no
// complete ".bak".

#include "platform/text_file.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velkaro {

// One version of a file as the file system tells it apart: any rewrite, by this program
// or another, changes it.
struct FileIdentity {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path` (links followed); nothing when there is none.
// Throws FileError when it cannot be looked at.
std::optional<FileIdentity> fileIdentity(const std::string& path);
// The identity of the open file `descriptor`; nothing when it cannot be looked at.
std::optional<FileIdentity> openFileIdentity(int descriptor);

// Where a rewrite tells what it repaired before it began (the program's own way of
// telling the user); without one, standard error.
void setRewriteNotice(std::function<void(const std::string&)> notice);

// How long a rewrite waits for another writer of the same playbook.
inline constexpr std::chrono::milliseconds rewriteLockWait{5000};

class PlaybookRewrite {
public:
    // Locks `base` + ".sit" for rewriting through the work file `base` + `workExtension`
    // (".tmp", ".idb"). Throws FileError, having changed nothing: errors::playbookBusy
    // when another writer still holds a lock after `wait`; errors::permissionDenied when
    // the user may not write the playbook (for root: it has no write bit) or its folder; errors::pathFileAccessError when
    // it is not a regular file.
    PlaybookRewrite(const std::string& base, std::string_view workExtension,
                    std::chrono::milliseconds wait = rewriteLockWait);
    // Removes the work file of a rewrite that was not committed, and unlocks.
    ~PlaybookRewrite();
    PlaybookRewrite(const PlaybookRewrite&) = delete;
    PlaybookRewrite& operator=(const PlaybookRewrite&) = delete;

    // The file to read: the playbook, or the target of its symbolic link.
    const std::string& playbookPath() const { return playbook_; }
    // The playbook as found once locked; nothing when it does not exist yet.
    const std::optional<FileIdentity>& found() const { return found_; }
    // The work file, created on first use with the playbook's metadata. Throws FileError.
    LineWriter& work();
    // Syncs the work file and puts it in place of the playbook; returns the new playbook's
    // identity. Throws FileError; a failure before the swap leaves the playbook as it was.
    FileIdentity commit();
    // The new playbook's identity once it is in place, also when commit() failed after
    // that (syncing the folder); nothing before.
    const std::optional<FileIdentity>& swappedIn() const { return swappedIn_; }

private:
    void lock(std::chrono::steady_clock::time_point giveUp);
    void lockByFile(std::chrono::steady_clock::time_point giveUp);
    void unlock();
    void removeLeftWorkFiles();
    void refuseWriteProtectedFolder() const;
    void lockPlaybookFile(std::chrono::steady_clock::time_point giveUp);
    void completeInterruptedSwap();
    std::optional<std::string> markedSwap(const std::string& markText) const;
    void completeFrom(const std::string& swap);
    // Replaces the playbook's bytes by those of `from`, synced; returns its identity.
    FileIdentity overwriteInPlace(const std::string& from);
    void swapByRename();
    void swapInPlace();

    std::string playbook_;    // after links
    std::string targetBase_;  // playbook_ without ".sit": the work file and ".bak" go beside it
    std::string workPath_;
    int folderLock_ = -1;   // the folder, locked with flock()
    int fileLock_ = -1;     // and the playbook's inode, which its other names share
    std::string lockFile_;  // or the lock file this rewrite created, where flock() cannot lock the folder
    std::optional<FileIdentity> found_, swappedIn_;
    unsigned mode_ = 0, owner_ = 0, group_ = 0, links_ = 0;
    std::optional<LineWriter> work_;
    bool workOnDisk_ = false;  // created and not yet swapped in
};

} // namespace velkaro
