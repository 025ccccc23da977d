// The rewrite's permission branches differ for root and for an ordinary user. The test
// run runs these, with the other write-protection tests, as whoever runs it and once more
// as an unprivileged user with a second group (tests/run_unprivileged.sh); a branch the
// user at hand cannot reach is skipped and says why.

#include "platform/playbook_rewrite.h"

#include "file_test_support.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace velkaro {
namespace {

using testing::ScratchFolder;
using testing::fileBytes;
using testing::writeBytes;

int rewriteError(const std::string& base)
{
    try {
        PlaybookRewrite rewrite(base, ".tmp");
        rewrite.work().writeLine("new");
        rewrite.commit();
    } catch (const FileError& error) {
        return error.number;
    }
    return 0;
}

struct stat statOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

// A group of the user's other than the one new files get; nothing when there is none.
std::optional<gid_t> secondGroup()
{
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    for (const gid_t group : groups) {
        if (group != ::getegid())
            return group;
    }
    return std::nullopt;
}

// Root may write any file: only one without a write bit counts as write-protected. An
// ordinary user may not rewrite a file without the write bit for him, though he may
// replace it in his folder.
TEST(RewritePermissions, WriteBitsDecideForRootAndForAnOrdinaryUser)
{
    const bool root = ::geteuid() == 0;
    const struct {
        mode_t mode;
        int rootError, userError;  // of the owner of the file
    } cases[] = {
        {0644, 0, 0},
        {0444, 70, 70},
        {0400, 70, 70},
        {0464, 0, 70},  // writable by its group only
        {0446, 0, 70},  // and by others only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ScratchFolder folder;
        const std::string base = folder / "plays";
        writeBytes(base + ".sit", "old\r\n");
        ASSERT_EQ(::chmod((base + ".sit").c_str(), c.mode), 0);
        const int expected = root ? c.rootError : c.userError;
        EXPECT_EQ(rewriteError(base), expected);
        EXPECT_EQ(fileBytes(base + ".sit"), expected == 0 ? "new\r\n" : "old\r\n");
        EXPECT_EQ(statOf(base + ".sit").st_mode & 07777, c.mode);
    }
}

TEST(RewritePermissions, OwnerAndGroupAreKept)
{
    ScratchFolder folder;
    const std::string base = folder / "plays";
    writeBytes(base + ".sit", "old\r\n");
    uid_t owner = ::geteuid();
    gid_t group = 0;
    if (owner == 0) {
        owner = 1234;
        group = 2345;
    } else if (const std::optional<gid_t> other = secondGroup()) {
        group = *other;
    } else {
        GTEST_SKIP() << "this user has no group besides the one new files get, so keeping the group shows nothing";
    }
    ASSERT_EQ(::chown((base + ".sit").c_str(), owner, group), 0);

    EXPECT_EQ(rewriteError(base), 0);
    const struct stat info = statOf(base + ".sit");
    EXPECT_EQ(fileBytes(base + ".sit"), "new\r\n");
    EXPECT_EQ(info.st_uid, owner);
    EXPECT_EQ(info.st_gid, group);
}

} // namespace
} // namespace velkaro
