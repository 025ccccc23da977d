/*
 * Checks the file helpers below the dialogs: matching names against patterns, listing files and
 * folders, finding a file whatever its letter case, deleting and renaming. The pattern test works
 * on plain strings; the others build real entries in a ScratchFolder, as the results depend on
 * what is on disk.
 */
#include "platform/file_system.h"

#include "file_test_support.h"
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace velkaro {
namespace {

using testing::ScratchFolder;
using testing::fileBytes;
using testing::writeBytes;

TEST(FilePatterns, MatchWithoutRegardToCase)
{
    struct Case {
        const char* name;
        const char* patterns;
        bool matches;
    };
    // A `?` stands for exactly one character, so frms.sit fails f?rms.sit. A semicolon separates
    // alternatives, `*` may span dots or nothing, and *.* also takes a name without a dot, such as
    // AutoLoad.
    const Case cases[] = {
        {"plays.sit", "*.sit", true},       {"PLAYS.SIT", "*.sit", true},    {"plays.sit", "*.SIT", true},
        {"plays.sitx", "*.sit", false},     {"plays.bak", "*.sit", false},   {"forms.sit", "f?rms.sit", true},
        {"frms.sit", "f?rms.sit", false},   {"AutoLoad", "*.*", true},       {"plays.sit", "*.*", true},
        {"plays.bak", "*.sit;*.bak", true}, {"plays.tmp", "*.sit;*.bak", false}, {"a.b.sit", "*.sit", true},
        {"Defense.sit", "defense.sit", true}, {"x", "*", true},             {"", "*", true},
        {"abc", "a*c*", true},              {"abd", "a*c*", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesPattern(c.name, c.patterns), c.matches) << c.name << " / " << c.patterns;
}

TEST(FileListings, SortRegardlessOfCaseAndFindFixedNames)
{
    ScratchFolder folder;
    for (const char* name : {"b.sit", "A.sit", "c.SIT", "notes.txt", "Forms.sit"})
        writeBytes(folder / name, "x");
    mkdir((folder / "Zeta").c_str(), 0777);
    mkdir((folder / "alpha").c_str(), 0777);
    // Matches *.sit by name, so it shows that listFiles goes by the kind of entry too.
    mkdir((folder / "folder.sit").c_str(), 0777);
    ASSERT_EQ(symlink("nowhere", (folder / "dangling.sit").c_str()), 0);  // neither file nor folder

    // Plain byte order would put Forms.sit before b.sit.
    EXPECT_EQ(listFiles(folder.path(), "*.sit"), (std::vector<std::string>{"A.sit", "b.sit", "c.SIT", "Forms.sit"}));
    EXPECT_EQ(listFolders(folder.path()), (std::vector<std::string>{"alpha", "folder.sit", "Zeta"}));
    EXPECT_EQ(findFileNoCase(folder.path(), "forms.sit"), folder / "Forms.sit");
    EXPECT_EQ(findFileNoCase(folder.path(), "defense.sit"), std::nullopt);
    EXPECT_EQ(findFileNoCase(folder.path(), "Folder.sit"), std::nullopt);  // a folder is no file
    // Now two names differ only in case, which needs a file system that tells them apart.
    writeBytes(folder / "forms.sit", "y");
    EXPECT_EQ(findFileNoCase(folder.path(), "forms.sit"), folder / "forms.sit");  // the exact name first

    EXPECT_THROW(listFiles(folder / "missing", "*.*"), FileError);
}

TEST(FileOperations, DeleteIgnoresMissingFilesAndRenameReportsFailures)
{
    ScratchFolder folder;
    EXPECT_NO_THROW(deleteFile(folder / "missing.bak"));
    writeBytes(folder / "a", "1");
    deleteFile(folder / "a");
    EXPECT_FALSE(fileExists(folder / "a"));
    // A try block is used because the error's number is checked as well as its type.
    try {
        renameFile(folder / "missing.tmp", folder / "x.sit");
        FAIL() << "renamed a missing file";
    } catch (const FileError& error) {
        EXPECT_EQ(error.number, 53);
    }
}

} // namespace
} // namespace velkaro
