// A real FAT file system, as on a coach's USB stick: a FAT16 image mounted with fusefat.
// It has no owners, permission bits, hard links or extended attributes. Every writer of
// the command line and the window saves there and keeps a complete ".bak". Skipped where
// FUSE cannot mount (no /dev/fuse, no fusefat or mkfs.fat, no rights).

#include "../manipulation_fixture.h"
#include "child_process.h"

#include "platform/file_system.h"

#include <filesystem>
#include <sys/vfs.h>
#include <unistd.h>

namespace velkaro::testing {
namespace {

const long FuseMagic = 0x65735546;

// A FAT16 image in a scratch folder, mounted at `mountPoint`; unmounted at the end.
class FatMount {
public:
    explicit FatMount(std::string mountPoint) : mountPoint_(std::move(mountPoint)) {}
    ~FatMount()
    {
        if (mounted_)
            runChild({"fusermount", "-u", "-z", mountPoint_});
    }
    FatMount(const FatMount&) = delete;
    FatMount& operator=(const FatMount&) = delete;

    // Nothing when it is mounted, or why it cannot be.
    std::optional<std::string> mount()
    {
        if (access("/dev/fuse", R_OK | W_OK) != 0)
            return "no /dev/fuse to use";
        std::filesystem::create_directories(mountPoint_);
        const std::string image = scratch_ / "fat.img";
        // The driver stays in the background: it must not hold the pipes runChild reads.
        if (runChild({"sh", "-c", "mkfs.fat -F 16 -C '" + image + "' 16384 >/dev/null 2>&1"}).exitCode != 0)
            return "mkfs.fat (dosfstools) cannot make a FAT image";
        if (runChild({"sh", "-c", "fusefat -o rw+ '" + image + "' '" + mountPoint_ + "' >/dev/null 2>&1"}).exitCode != 0)
            return "fusefat cannot mount a FAT image here";
        struct statfs info {};
        if (statfs(mountPoint_.c_str(), &info) != 0 || info.f_type != FuseMagic)
            return "fusefat did not mount the image";
        mounted_ = true;
        return std::nullopt;
    }

private:
    ScratchFolder scratch_;
    std::string mountPoint_;
    bool mounted_ = false;
};

TEST(FatFileSystem, VelkaroBookChangesCompactsAndExports)
{
    ScratchFolder folder;
    FatMount fat(folder / "fat");
    if (const auto whyNot = fat.mount())
        GTEST_SKIP() << *whyNot;
    const std::string book = folder / "fat/book";
    std::filesystem::create_directory(book);
    const std::string sit = book + "/plays.sit", bak = book + "/plays.bak";
    copyFile(std::string(VELKARO_SOURCE_DIR) + "/examples/plays.sit", sit);
    ChildOptions inBook;
    inBook.workingDir = book;

    const std::vector<std::vector<std::string>> changes = {
        {VELKARO_BOOK_PATH, "move", sit, "2", "1", "1", "2800", "3000"},
        {VELKARO_BOOK_PATH, "new-play", sit, "USB Play"},
        {VELKARO_BOOK_PATH, "compact", sit},
    };
    for (const auto& command : changes) {
        SCOPED_TRACE(command[1]);
        const std::string before = fileBytes(sit);
        const ChildOutcome outcome = runChild(command, inBook);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_TRUE(fileBytes(bak) == before) << "the backup is not the previous version";
        EXPECT_TRUE(command[1] == "compact" || fileBytes(sit) != before) << "nothing saved";
        EXPECT_EQ(namesIn(book), (std::vector<std::string>{"plays.bak", "plays.sit"}));
    }
    const ChildOutcome list = runChild({VELKARO_BOOK_PATH, "list", sit});
    EXPECT_NE(list.out.find("USB Play"), std::string::npos) << list.out;

    const ChildOutcome picture =
        runChild({VELKARO_BOOK_PATH, "render", sit, "1", "1", "-o", book + "/step.png"}, inBook);
    EXPECT_EQ(picture.exitCode, 0) << picture.err;
    EXPECT_GT(fileBytes(book + "/step.png").size(), 0u);
    EXPECT_EQ(namesIn(book), (std::vector<std::string>{"plays.bak", "plays.sit", "step.png"}));
}

// The window working on the stick: a dragged player saved, the save undone, AutoLoad
// written on leaving.
class FatWindow : public ManipulationTest {
protected:
    void SetUp() override
    {
        if (const auto whyNot = fat.mount())
            GTEST_SKIP() << *whyNot;
        ASSERT_EQ(chdir(mountPoint.c_str()), 0);
        ManipulationTest::SetUp();
    }
    void TearDown() override
    {
        if (!IsSkipped())
            ManipulationTest::TearDown();
        // Out of the mount, so that it can go.
        EXPECT_EQ(chdir(folder.path().c_str()), 0);
    }

    std::string mountPoint = folder.path() + "/fat";
    FatMount fat{mountPoint};
};

TEST_F(FatWindow, SavesADraggedPlayerUndoesTheSaveAndWritesAutoLoad)
{
    const std::string original = fileBytes("plays.sit");
    press(token(4), 100, 100);
    dragOver(token(4), token(4), 500, 100);
    drop(token(4), token(4), 500, 100);
    w.mnuSaveStep.choose();
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
    const std::string saved = fileBytes("plays.sit");
    EXPECT_TRUE(saved != original);
    EXPECT_TRUE(fileBytes("plays.bak") == original);

    w.mnuUndo.choose();  // the save
    EXPECT_TRUE(fileBytes("plays.sit") == original);
    EXPECT_TRUE(fileBytes("plays.bak") == saved);
    w.mnuUndo.choose();  // the move
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");

    w.exitButton.click();
    EXPECT_EQ(fileBytes("AutoLoad"), w.playbookBase + "\r\n");
}

} // namespace
} // namespace velkaro::testing
