// What the window says when a command or a save cannot write: the general message only
// while there is no playbook yet, otherwise what happened.

#include "window_fixture.h"

#include "editing/command_buttons.h"
#include "editing/playbook_commands.h"
#include "file_test_support.h"
#include "platform/playbook_rewrite.h"
#include "storage/write_error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace velkaro::testing {
namespace {

const std::string GeneralFailure =
    "An error occured trying to save your playbook file.  Press <New> if you have not entered any plays yet";

class FailureMessages : public WindowTest {
protected:
    void SetUp() override
    {
        writeLines("plays.sit", TwoPlays);
        start();
    }
};

// Another program saving another playbook of the folder holds the folder's lock: the
// window waits, then says so, and claims no save error.
TEST_F(FailureMessages, ALockHeldByAnotherProgramIsSaidAsSuch)
{
    writeLines("other.sit", TwoPlays);
    std::optional<PlaybookRewrite> other(std::in_place, "other", ".tmp");
    const std::string before = fileBytes("plays.sit");

    addStepCommand(w);
    ASSERT_EQ(platform.messageTexts().size(), 1u);
    EXPECT_NE(platform.messageTexts()[0].find("another program is saving"), std::string::npos)
        << platform.messageTexts()[0];

    w.setStepChanged(true);
    commandButtonClicked(w, Command::SaveStep);  // the Write Error box is answered No
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[1].text, writeErrorText(errors::playbookBusy));
    EXPECT_EQ(platform.messages[1].title, "Write Error");
    EXPECT_TRUE(w.stepChanged());
    EXPECT_EQ(fileBytes("plays.sit"), before);

    other.reset();
    w.setStepChanged(false);
    addStepCommand(w);
    EXPECT_EQ(platform.messages.size(), 2u);
    EXPECT_NE(fileBytes("plays.sit"), before);
}

TEST_F(FailureMessages, AFullDiskIsSaidAsSuch)
{
    const std::string before = fileBytes("plays.sit");
    const int status = exitCodeWithFileSizeLimit(before.size() / 2, [&] {
        addStepCommand(w);
        const auto texts = platform.messageTexts();
        return texts.size() == 1 && texts[0].ends_with(": the disk is full") ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fileBytes("plays.sit"), before);
}

// The general message is for the situation it names: a playbook that is not there.
TEST_F(FailureMessages, TheGeneralMessageIsForAPlaybookThatIsNotThere)
{
    std::filesystem::remove("plays.sit");
    addStepCommand(w);
    EXPECT_EQ(platform.messageTexts(), std::vector<std::string>{GeneralFailure});
}

} // namespace
} // namespace velkaro::testing
