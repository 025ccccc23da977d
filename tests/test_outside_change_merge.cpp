// A step save into a playbook another program changed while the window showed the step,
// the change keeping the file's size: only the file's identity tells it apart.

#include "editing/command_buttons.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace velkaro::testing {
namespace {

// Play 7, one step: token 3 at 3570, 2760, every style code 0 but token 5's (`style5`),
// Show Defense `showDefense` (" 1" or " 0").
std::vector<std::string> boxPlay(const std::string& showDefense, const std::string& x3, const std::string& style5,
                                 const std::string& xy1 = "1800|2940")
{
    const std::string styles = "0|0|0|0|0|" + style5 + "|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|";
    return {"Outside",
            "-1:0:7|1|" + showDefense + "| 0|Box| 5| 0|" + styles + std::string(63, '|') + " 0|",
            "0:0:7|1|0|Box|Start|1530|2580|" + xy1 + "|1680|960|" + x3 +
                "|2760|5340|3000|5340|960|1530|2130|1530|480|3000|1890|4380|2160|4320|450|90|4830|630|4830|1170|4830|"
                "1650|4830|4290|4830|4770|4830|5220|4830|5670|4830|6210|4890|6210|4650|" +
                styles + "0|"};
}

class SameSizeOutsideChange : public WindowTest {};

TEST_F(SameSizeOutsideChange, PlaceStyleCodeAndSettingChangedOutsideAreKept)
{
    writeLines("plays.sit", boxPlay(" 1", "3570", "0"));
    start();
    ASSERT_EQ(w.showDefenseBox.value(), 1);
    w.autoUpdateBox.setValue(0);

    // Another program moves token 3, gives token 5 style 1 and turns Show Defense off.
    const auto size = std::filesystem::file_size("plays.sit");
    const auto written = std::filesystem::last_write_time("plays.sit");
    writeLines("plays.sit", boxPlay(" 0", "3580", "1"));
    ASSERT_EQ(std::filesystem::file_size("plays.sit"), size);
    // It writes a moment later: within one tick of the clock the file would look unchanged.
    std::filesystem::last_write_time("plays.sit", written + std::chrono::seconds(1));

    // The coach moves player 1 and saves.
    w.tokens[1].move(1500 * w.model.scaleX, 2500 * w.model.scaleY);
    w.setStepChanged(true);
    commandButtonClicked(w, Command::SaveStep);

    EXPECT_EQ(w.statusLine.Caption, "Playbook changed outside: re-read and saved");
    EXPECT_EQ(readLines("plays.sit"), boxPlay(" 0", "3580", "1", "1500|2500"));
    EXPECT_EQ(w.showDefenseBox.value(), 0);
    EXPECT_EQ(w.model.details[5].style, "1");
}

} // namespace
} // namespace velkaro::testing
