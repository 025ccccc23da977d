/*
 * Replaces a playbook's ".sit" file by way of a work file and looks at what is left on disk. The
 * tests fill a scratch folder, open a PlaybookRewrite on a path without its extension, write lines
 * to its work file and commit, then read back bytes, modes, links and attributes. The old text is
 * expected in ".bak", and a rewrite that ends without a commit must leave the playbook as it was.
 * Where two writers meet, the first is committed and destroyed before the second is expected to
 * get through. Failures arrive as FileError numbers, which errorNumberOf turns into plain
 * integers.
 */
#include "platform/playbook_rewrite.h"

#include "file_test_support.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace velkaro {
namespace {

using namespace std::chrono_literals;
using testing::ScratchFolder;
using testing::fileBytes;
using testing::writeBytes;

// Rewrites `base` + ".sit" with `contents` as its only line.
FileIdentity rewriteWith(const std::string& base, const std::string& contents, std::string_view work = ".tmp")
{
    PlaybookRewrite rewrite(base, work);
    // writeLine adds the line end itself: "new" ends up in the playbook as "new\r\n".
    rewrite.work().writeLine(contents);
    return rewrite.commit();
}

// Runs the action and gives the number of the FileError it throws, or 0 when it returns normally,
// so 0 means success in the comparisons below. Exceptions of other types are not caught here.
int errorNumberOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const FileError& error) {
        return error.number;
    }
    return 0;
}

// lstat describes a symbolic link itself, not the file it points to, which lets the link tests
// tell a link from a regular file. If the call fails the test is marked failed and a zeroed struct
// comes back, so the caller goes on with zeros.
struct stat statOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

TEST(PlaybookRewrite, OldPlaybookBecomesTheBackupAndTheIdentityIsTheNewFile)
{
    ScratchFolder folder;
    const std::string base = folder / "plays";
    writeBytes(base + ".sit", "old\r\n");
    writeBytes(base + ".bak", "older\r\n");
    // The dereference needs the playbook to exist, so the identity is taken after the file is
    // written and before the rewrite opens.
    const FileIdentity before = *fileIdentity(base + ".sit");
    {
        // The block ends the rewrite's life before the files are checked, so its destructor has
        // already run when the work file is looked for.
        PlaybookRewrite rewrite(base, ".tmp");
        EXPECT_EQ(rewrite.found(), before);
        rewrite.work().writeLine("new");
        const FileIdentity written = rewrite.commit();
        EXPECT_EQ(written, fileIdentity(base + ".sit"));
        EXPECT_NE(written, before);
    }
    EXPECT_EQ(fileBytes(base + ".sit"), "new\r\n");
    // The backup goes back one version only: "older" is gone and "old" has taken its place.
    EXPECT_EQ(fileBytes(base + ".bak"), "old\r\n");
    EXPECT_FALSE(fileExists(base + ".tmp"));

    // Without a playbook the work file simply takes its name.
    deleteFile(base + ".sit");
    {
        PlaybookRewrite rewrite(base, ".idb");
        EXPECT_FALSE(rewrite.found());
        rewrite.work().writeLine("first");
        rewrite.commit();
    }
    EXPECT_EQ(fileBytes(base + ".sit"), "first\r\n");
    EXPECT_FALSE(fileExists(base + ".idb"));
}

TEST(PlaybookRewrite, UncommittedOrFailedRewritesLeaveThePlaybookAlone)
{
    ScratchFolder folder;
    const std::string base = folder / "plays";
    writeBytes(base + ".sit", "old\r\n");
    {
        // One line reaches the work file, but the block ends without a commit, so ending the
        // rewrite has to remove the work file and leave the playbook's bytes alone.
        PlaybookRewrite rewrite(base, ".tmp");
        rewrite.work().writeLine("never committed");
    }
    EXPECT_EQ(fileBytes(base + ".sit"), "old\r\n");
    EXPECT_FALSE(fileExists(base + ".tmp"));

    // A backup that cannot be replaced (a folder with something in it) stops the swap.
    ASSERT_EQ(mkdir((base + ".bak").c_str(), 0777), 0);
    writeBytes(base + ".bak/inside", "x");
    // Any nonzero number will do. What counts is that the commit fails while the old text still
    // stands under the playbook's name.
    EXPECT_NE(errorNumberOf([&] { rewriteWith(base, "new"); }), 0);
    EXPECT_EQ(fileBytes(base + ".sit"), "old\r\n");
}

TEST(PlaybookRewrite, PlantedLinksAtTheWorkFileNamesAreNotFollowed)
{
    for (const char* planted : {".tmp", ".idb", ".bak.new"}) {
        ScratchFolder folder;
        const std::string base = folder / "plays";
        writeBytes(base + ".sit", "old\r\n");
        writeBytes(folder / "victim", "victim\r\n");
        // The link leads to another file in the same folder. Opening the planted name with an
        // ordinary create and truncate would follow the link and overwrite the victim.
        ASSERT_EQ(symlink((folder / "victim").c_str(), (base + planted).c_str()), 0);
        // Works through ".idb" when that is the planted name, so the link sits exactly where this
        // rewrite makes its file. The other two cases go through ".tmp".
        rewriteWith(base, "new", std::string(planted) == ".idb" ? ".idb" : ".tmp");
        EXPECT_EQ(fileBytes(folder / "victim"), "victim\r\n") << planted;
        // Renaming a work file that was still the planted link would put the link under the
        // playbook's name; statOf does not follow links, so that would show here.
        EXPECT_TRUE(S_ISREG(statOf(base + ".sit").st_mode)) << planted;
        EXPECT_EQ(fileBytes(base + ".sit"), "new\r\n") << planted;
        EXPECT_EQ(fileBytes(base + ".bak"), "old\r\n") << planted;
    }
}

// A killed save leaves ".tmp", a killed regrouping ".idb": whichever writer comes next
// clears them all, whatever its own work file is called.
TEST(PlaybookRewrite, WorkFilesAKilledWriterLeftAreClearedByTheNextWriter)
{
    for (const char* work : {".tmp", ".idb"}) {
        ScratchFolder folder;
        const std::string base = folder / "plays";
        writeBytes(base + ".sit", "old\r\n");
        for (const char* left : {".tmp", ".idb", ".bak.new"})
            writeBytes(base + left, "half a playbook");
        // All three leftovers are present in both passes. A rewrite through ".tmp" therefore also
        // meets an ".idb" that is not its own, and one through ".idb" meets a foreign ".tmp".
        rewriteWith(base, "new", work);
        for (const char* left : {".tmp", ".idb", ".bak.new"})
            EXPECT_FALSE(fileExists(base + left)) << left << " after a rewrite through " << work;
        EXPECT_EQ(fileBytes(base + ".sit"), "new\r\n");
    }
}

TEST(PlaybookRewrite, KeepsModeOwnerAndExtendedAttributes)
{
    ScratchFolder folder;
    const std::string base = folder / "plays";
    writeBytes(base + ".sit", "old\r\n");
    // Under the common umask 022 a new file would get 0644, so 0640 shows that the mode was
    // carried over and not just created that way.
    ASSERT_EQ(chmod((base + ".sit").c_str(), 0640), 0);
    // An ordinary user may not give a file away with chown, so the owner is set and checked only
    // for root.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown((base + ".sit").c_str(), 1234, 2345), 0);
    }
    // Not every file system keeps user attributes. The result is remembered so that the check
    // below is left out there and does not fail.
    const bool xattrs = setxattr((base + ".sit").c_str(), "user.coach", "kept", 4, 0) == 0;

    rewriteWith(base, "new");
    const struct stat info = statOf(base + ".sit");
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(info.st_uid, 1234u);
        EXPECT_EQ(info.st_gid, 2345u);
    }
    if (xattrs) {
        // The attribute is stored as four bytes without a terminator; the zeroed buffer supplies
        // the one EXPECT_STREQ needs.
        char value[16] = {};
        EXPECT_EQ(getxattr((base + ".sit").c_str(), "user.coach", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }
    EXPECT_EQ(fileBytes(base + ".sit"), "new\r\n");
}

TEST(PlaybookRewrite, LinkedPlaybookIsRewrittenAtItsTarget)
{
    ScratchFolder folder;
    ASSERT_EQ(mkdir((folder / "shared").c_str(), 0777), 0);
    const std::string target = folder / "shared/book.sit";
    writeBytes(target, "old\r\n");
    ASSERT_EQ(symlink(target.c_str(), (folder / "plays.sit").c_str()), 0);

    rewriteWith(folder / "plays", "new");
    // A rename onto "plays.sit" would have turned the link into a regular file and left the shared
    // book with its old text.
    EXPECT_TRUE(S_ISLNK(statOf(folder / "plays.sit").st_mode));
    EXPECT_EQ(fileBytes(target), "new\r\n");
    // The backup takes its folder and name from the target, "shared/book", and not from the link.
    EXPECT_EQ(fileBytes(folder / "shared/book.bak"), "old\r\n");
    EXPECT_FALSE(fileExists(folder / "plays.bak"));
}

TEST(PlaybookRewrite, HardLinkedPlaybookIsRewrittenForEveryName)
{
    ScratchFolder folder;
    const std::string base = folder / "plays";
    writeBytes(base + ".sit", "old\r\n");
    ASSERT_EQ(link((base + ".sit").c_str(), (folder / "other.sit").c_str()), 0);
    // A rename would give one name a new inode and leave the other name with the old text. The
    // same inode number afterwards shows that the file was written in place.
    const ino_t inode = statOf(base + ".sit").st_ino;

    const FileIdentity written = rewriteWith(base, "a longer new version");
    EXPECT_EQ(fileBytes(base + ".sit"), "a longer new version\r\n");
    EXPECT_EQ(fileBytes(folder / "other.sit"), "a longer new version\r\n");
    EXPECT_EQ(statOf(base + ".sit").st_ino, inode);
    EXPECT_EQ(written, fileIdentity(base + ".sit"));
    EXPECT_EQ(fileBytes(base + ".bak"), "old\r\n");
    EXPECT_EQ(statOf(base + ".bak").st_nlink, 1u);  // a copy, not one more name of the playbook
    EXPECT_FALSE(fileExists(base + ".tmp"));

    // Shorter than the text before it, so the in-place write also has to cut the file. Otherwise
    // the tail of "a longer new version" would remain.
    rewriteWith(base, "short");
    EXPECT_EQ(fileBytes(folder / "other.sit"), "short\r\n");
    EXPECT_EQ(fileBytes(base + ".bak"), "a longer new version\r\n");
}

// The two names lie in two folders, so the folder locks are two: the inode's lock makes
// the second writer wait.
TEST(PlaybookRewrite, WritersThroughTwoNamesOfOneFileInTwoFoldersWaitForEachOther)
{
    ScratchFolder folder;
    std::filesystem::create_directory(folder / "a");
    std::filesystem::create_directory(folder / "b");
    writeBytes(folder / "a/plays.sit", "old\r\n");
    ASSERT_EQ(link((folder / "a/plays.sit").c_str(), (folder / "b/other.sit").c_str()), 0);

    // Held in an optional so that the test can end the first writer at a chosen point.
    std::optional<PlaybookRewrite> first(std::in_place, folder / "a/plays", ".tmp");
    EXPECT_EQ(errorNumberOf([&] { PlaybookRewrite(folder / "b/other", ".tmp", 100ms); }), errors::playbookBusy);
    first->work().writeLine("first");
    first->commit();
    first.reset();

    PlaybookRewrite second(folder / "b/other", ".tmp", 100ms);
    // The second writer opened the file under its other name and finds the first one's text, so it
    // started from the finished version.
    EXPECT_EQ(fileBytes(second.playbookPath()), "first\r\n");
}

// As a writer through a/plays.sit stopped half way through the in-place write leaves it:
// the new version whole in ".swap", the old one in ".bak", the playbook part new, part
// old, and its inode naming the ".swap" (DEVICE INODE of the playbook, DEVICE INODE SIZE
// SECONDS NANOSECONDS of the swap file, its path). The next writer through either name
// completes the write; a mark that names no such swap file guards nothing and is dropped
// with the playbook left as it is.
TEST(PlaybookRewrite, AnInterruptedInPlaceRewriteIsCompletedThroughAnyName)
{
    ScratchFolder folder;
    std::filesystem::create_directory(folder / "a");
    std::filesystem::create_directory(folder / "b");
    const std::string base = folder / "a/plays";
    const std::string otherBase = folder / "b/other";
    // Neither the old version nor the new one: a new first line followed by remains of old text,
    // so a playbook left alone can be told from a completed one.
    const std::string halfWritten = "new\r\nd version\r\n";
    const auto markOf = [](const std::string& playbook, const std::string& swap) {
        const struct stat file = statOf(playbook), work = statOf(swap);
        return std::to_string(file.st_dev) + " " + std::to_string(file.st_ino) + " " + std::to_string(work.st_dev) + " " +
               std::to_string(work.st_ino) + " " + std::to_string(work.st_size) + " " +
               std::to_string(work.st_mtim.tv_sec) + " " + std::to_string(work.st_mtim.tv_nsec) + " " + swap;
    };
    // One way the mark and the swap file can stand to each other when the next writer arrives.
    const struct {
        const char* what;
        // Base path the next writer opens, either the name the write was begun through or the
        // other hard link.
        std::string through;
        // A function and not a string, because the mark holds inode numbers and times of files
        // each pass sets up again, and two cases change the swap file after reading them.
        std::function<std::string()> mark;
        // Whether the write is finished from the swap file. If not, the half-written bytes stay
        // and no notice is given.
        bool completed;
    } cases[] = {
        {"the swap file, through the other name", otherBase, [&] { return markOf(base + ".sit", base + ".swap"); }, true},
        {"the swap file, through the same name", base, [&] { return markOf(base + ".sit", base + ".swap"); }, true},
        {"a swap file that is gone", otherBase,
         [&] {
             // Read before the removal, since the mark is built from the swap file's own stat
             // data.
             const std::string mark = markOf(base + ".sit", base + ".swap");
             std::filesystem::remove(base + ".swap");
             return mark;
         },
         false},
        {"a swap file since replaced", otherBase,
         [&] {
             const std::string mark = markOf(base + ".sit", base + ".swap");
             std::filesystem::remove(base + ".swap");
             // Same path, same five bytes as the marked file, so path, size and content cannot
             // tell them apart; the inode or the time of change has to.
             writeBytes(base + ".swap", "new\r\n");
             return mark;
         },
         false},
        {"the swap file of another inode, copied with the attributes", otherBase,
         [&] { return markOf(base + ".bak", base + ".swap"); }, false},
        {"no mark of this program", otherBase, [] { return std::string("1 2 3 /x.swap"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // link fails when the new name already exists, so the name left by the pass before goes
        // first.
        std::filesystem::remove(otherBase + ".sit");
        writeBytes(base + ".sit", halfWritten);
        ASSERT_EQ(link((base + ".sit").c_str(), (otherBase + ".sit").c_str()), 0);
        writeBytes(base + ".swap", "new\r\n");
        writeBytes(base + ".bak", "old version\r\n");
        const std::string mark = c.mark();
        if (setxattr((base + ".sit").c_str(), "user.velkaro.swap", mark.data(), mark.size(), 0) != 0)
            GTEST_SKIP() << "the file system keeps no extended attributes";
        std::vector<std::string> notices;
        setRewriteNotice([&](const std::string& text) { notices.push_back(text); });
        {
            // Opening is enough: nothing is written or committed here, so a completed playbook is
            // the constructor's work.
            PlaybookRewrite rewrite(c.through, ".tmp");
            EXPECT_EQ(fileBytes(rewrite.playbookPath()), c.completed ? "new\r\n" : halfWritten);
            EXPECT_EQ(rewrite.found(), fileIdentity(base + ".sit"));
        }
        // The callback refers to notices, which ends with this pass, so it is taken out before
        // that.
        setRewriteNotice(nullptr);
        EXPECT_EQ(fileBytes(base + ".bak"), "old version\r\n");
        // Asked with size 0, getxattr gives the value's length, or -1 when there is no such
        // attribute; below zero therefore means the mark is gone.
        EXPECT_LT(getxattr((base + ".sit").c_str(), "user.velkaro.swap", nullptr, 0), 0) << "the mark stays";
        if (c.completed) {
            EXPECT_FALSE(fileExists(base + ".swap"));
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_NE(notices[0].find("completed from \"" + base + ".swap\""), std::string::npos) << notices[0];
        } else {
            EXPECT_TRUE(notices.empty());
        }
    }
}

// The mark names the inode's own ".swap": the next rewrite's file, made with the
// playbook's attributes, must not carry it.
TEST(PlaybookRewrite, TheInPlaceMarkIsNotCopiedOntoTheNextVersion)
{
    ScratchFolder folder;
    const std::string base = folder / "plays";
    writeBytes(base + ".sit", "old\r\n");
    ASSERT_EQ(link((base + ".sit").c_str(), (folder / "other.sit").c_str()), 0);
    const std::string mark = "1 2 3 4 5 6 7 " + base + ".swap";
    if (setxattr((base + ".sit").c_str(), "user.velkaro.swap", mark.data(), mark.size(), 0) != 0)
        GTEST_SKIP() << "the file system keeps no extended attributes";
    ASSERT_EQ(setxattr((base + ".sit").c_str(), "user.coach", "kept", 4, 0), 0);
    std::filesystem::remove(folder / "other.sit");  // one name again: rewritten by a rename

    rewriteWith(base, "new");
    EXPECT_EQ(fileBytes(base + ".sit"), "new\r\n");
    EXPECT_LT(getxattr((base + ".sit").c_str(), "user.velkaro.swap", nullptr, 0), 0);
    // 4 is the length of "kept": the other attributes still move to the new file while the mark is
    // left behind.
    EXPECT_EQ(getxattr((base + ".sit").c_str(), "user.coach", nullptr, 0), 4);
}

TEST(PlaybookRewrite, RefusesWhatItMayNotRewriteAndChangesNothing)
{
    ScratchFolder folder;
    const std::string base = folder / "plays";
    writeBytes(base + ".sit", "old\r\n");
    // No write bit for anyone, so the refusal holds for root too, who could otherwise open the
    // file for writing.
    ASSERT_EQ(chmod((base + ".sit").c_str(), 0444), 0);
    EXPECT_EQ(errorNumberOf([&] { PlaybookRewrite(base, ".tmp"); }), 70);
    EXPECT_EQ(fileBytes(base + ".sit"), "old\r\n");
    EXPECT_FALSE(fileExists(base + ".bak"));
    EXPECT_FALSE(fileExists(base + ".tmp"));

    const std::string pipe = folder / "pipe";
    ASSERT_EQ(mkfifo((pipe + ".sit").c_str(), 0666), 0);
    ASSERT_EQ(mkdir((folder / "folder.sit").c_str(), 0777), 0);
    for (const std::string& other : {pipe, folder / "folder"}) {
        // Opening a pipe normally blocks until the other end is opened. The time limit shows that
        // writer and reader both refuse it without such a wait.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(errorNumberOf([&] { PlaybookRewrite(other, ".tmp"); }), 75) << other;
        EXPECT_EQ(errorNumberOf([&] { LineReader reader(other + ".sit"); }), 75) << other;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << other;
    }
}

TEST(PlaybookRewrite, SecondWriterWaitsForTheLockThenGivesUp)
{
    ScratchFolder folder;
    const std::string base = folder / "plays";
    writeBytes(base + ".sit", "old\r\n");
    std::optional<PlaybookRewrite> first(std::in_place, base, ".tmp");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(errorNumberOf([&] { PlaybookRewrite(base, ".tmp", 200ms); }), errors::playbookBusy);
    // A refusal at once would give the same error number; only the elapsed time shows that the
    // second writer really waited.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    first->work().writeLine("first");
    first->commit();
    first.reset();

    // Once the first is done the second gets the lock and sees the new file.
    PlaybookRewrite second(base, ".tmp", 200ms);
    EXPECT_EQ(second.found(), fileIdentity(base + ".sit"));
    EXPECT_EQ(fileBytes(second.playbookPath()), "first\r\n");
}

} // namespace
} // namespace velkaro
