// File systems without owners, permission bits, hard links, extended attributes or folder
// locks (FAT, exFAT, SMB, root-squashed NFS, FUSE and synced folders), played by failing
// those calls in every run with the errors such file systems give. The save goes on
// without what they cannot hold and keeps a complete ".bak"; a refusal that is no such
// lack still stops it with the playbook untouched.

#include "sweep_fixture.h"

#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace velkaro::testing {
namespace {

std::string hostName()
{
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

class WithoutMetadata : public SweepTest {
protected:
    void SetUp() override
    {
        SweepTest::SetUp();
        if (IsSkipped())
            return;
        playbook = autoUpdatePlaybook();
        restore(playbook);
        const ChildOutcome saved = run(autoUpdateMoveCommand(sit()));
        ASSERT_EQ(saved.exitCode, 0) << saved.err;
        saved_ = fileBytes(sit());
        restore(playbook);
    }

    std::string lockFile() const { return folder / "plays.lck"; }

    SweepPlaybook playbook;
    std::string saved_;
};

TEST_F(WithoutMetadata, WhatTheFileSystemCannotHoldIsSkippedAndTheBackupIsComplete)
{
    for (const char* call : {"link", "fchown", "fchmod", "fsetxattr"}) {
        // ENOTSUP is EOPNOTSUPP on Linux; strace knows only the latter name.
        for (const char* error : {"EPERM", "ENOSYS", "EOPNOTSUPP"}) {
            SCOPED_TRACE(std::string(call) + " fails with " + error);
            restore(playbook);
            // An attribute to copy, so that the rewrite sets one.
            ASSERT_EQ(setxattr(sit().c_str(), "user.velkaro.test", "1", 1, 0), 0);
            fileSystem = {{call, 0, std::string("error=") + error}};
            try {
                const std::vector<TracedCall> calls = traced(autoUpdateMoveCommand(sit()));
                EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const TracedCall& c) {
                    return c.call == call && c.text.find(std::string("= -1 ") + error) != std::string::npos;
                })) << "the save never called " << call;
            } catch (const std::exception& failed) {
                ADD_FAILURE() << failed.what();
            }
            EXPECT_TRUE(fileBytes(sit()) == saved_) << "the playbook is not the saved version";
            EXPECT_TRUE(fileBytes(bak()) == playbook.bytes) << "the backup is not the previous version";
            EXPECT_EQ(filesLeft(), (std::vector<std::string>{"plays.bak", "plays.sit"}));
        }
    }
}

TEST_F(WithoutMetadata, ARealRefusalStillStopsTheSaveAndChangesNothing)
{
    struct Refusal {
        const char* call;
        const char* error;
        mode_t mode;  // of the playbook
    };
    // The work file is created 0644 and owned by the writer: a refused change to 0600 is
    // no missing feature of the file system.
    const Refusal refusals[] = {
        {"fchmod", "EPERM", 0600}, {"fchown", "EIO", 0644}, {"fsetxattr", "EIO", 0644}, {"link", "EIO", 0644}};
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(std::string(refusal.call) + " fails with " + refusal.error);
        restore(playbook);
        ASSERT_EQ(chmod(sit().c_str(), refusal.mode), 0);
        ASSERT_EQ(setxattr(sit().c_str(), "user.velkaro.test", "1", 1, 0), 0);
        fileSystem = {{refusal.call, 0, std::string("error=") + refusal.error}};
        const ChildOutcome refused = run(autoUpdateMoveCommand(sit()));
        EXPECT_EQ(refused.exitCode, 2) << refused.err;
        EXPECT_TRUE(fileBytes(sit()) == playbook.bytes);
        EXPECT_TRUE(fileBytes(bak()) == playbook.backup);
        EXPECT_EQ(filesLeft(), (std::vector<std::string>{"plays.bak", "plays.sit"}));
    }
}

TEST_F(WithoutMetadata, WithoutFolderLocksALockFileBesideThePlaybookIsUsed)
{
    fileSystem = {{"flock", 0, "error=ENOLCK"}};

    // Left by a writer of this machine that has ended: taken over, and removed after the save.
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    writeBytes(lockFile(), std::to_string(ended) + " " + hostName() + "\n");
    const ChildOutcome saved = run(autoUpdateMoveCommand(sit()));
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_TRUE(fileBytes(sit()) == saved_);
    EXPECT_EQ(filesLeft(), (std::vector<std::string>{"plays.bak", "plays.sit"}));

    // Held by a writer that still runs (this test): waited for, then refused.
    restore(playbook);
    const std::string holder = std::to_string(getpid()) + " " + hostName() + "\n";
    writeBytes(lockFile(), holder);
    const ChildOutcome refused = run(autoUpdateMoveCommand(sit()));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("another program is saving a playbook in its folder"), std::string::npos) << refused.err;
    EXPECT_TRUE(fileBytes(sit()) == playbook.bytes);
    EXPECT_EQ(fileBytes(lockFile()), holder);
}

} // namespace
} // namespace velkaro::testing
