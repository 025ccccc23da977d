/*
 * Checks how the program starts: what the command line asks for, which playbook opens, and where
 * the formation and defense lists come from. The argument test compares the requests that
 * readLaunchArguments returns and needs no window. The other tests write playbooks first, then run
 * startUp on a window and look at what it loaded. The lists are read from inside the modal dialog
 * that the reset button opens, so the code that reads them is queued before the click.
 */
#include "window_fixture.h"

#include "app/startup.h"
#include "dialogs/style_holder.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velkaro::testing {
namespace {

using Action = LaunchRequest::Action;

TEST(LaunchArguments, ReadsAPlaybookOrAnAnswerOrRefuses)
{
    // A request for the version wins over a playbook or an unknown option beside it, and after --
    // a name may begin with a dash. The base is the path without .sit; that ending must be in
    // lower case and have a name before it, so PLAYS.SIT and .sit are both refused.
    const struct {
        std::vector<std::string> arguments;
        Action action;
        const char* playbookBase;
        const char* error;
    } cases[] = {
        {{}, Action::OpenWindow, "", ""},
        {{"plays.sit"}, Action::OpenWindow, "plays", ""},
        {{"/home/coach/My Plays.sit"}, Action::OpenWindow, "/home/coach/My Plays", ""},
        {{"--", "-zone.sit"}, Action::OpenWindow, "-zone", ""},
        {{"--help"}, Action::PrintHelp, "", ""},
        {{"plays.sit", "--version"}, Action::PrintVersion, "", ""},
        {{"-x", "--version"}, Action::PrintVersion, "", ""},
        {{"-x"}, Action::Refuse, "", "unknown option -x; run velkaro --help for the usage"},
        {{"a.sit", "b.sit"}, Action::Refuse, "", "one playbook at a time, 2 given"},
        {{"plays.txt"}, Action::Refuse, "", "plays.txt is not a playbook: its name must end in .sit"},
        {{"PLAYS.SIT"}, Action::Refuse, "", "PLAYS.SIT is not a playbook: its name must end in .sit"},
        {{".sit"}, Action::Refuse, "", ".sit is not a playbook: its name must end in .sit"},
    };
    for (const auto& c : cases) {
        // The first case has no arguments, so there is no arguments[0] to name it by.
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
        const LaunchRequest request = readLaunchArguments(c.arguments);
        EXPECT_EQ(request.action, c.action);
        EXPECT_EQ(request.playbookBase, c.playbookBase);
        EXPECT_EQ(request.error, c.error);
    }
}

using LaunchTest = WindowTest;

TEST_F(LaunchTest, APlaybookGivenIsOpenedInsteadOfAutoLoadsAndOpenStartsBesideIt)
{
    // AutoLoad names a playbook that exists, so wrongly following it would show other.sit and its
    // play Elsewhere.
    writeLines("AutoLoad", {"other"});
    writeLines("other.sit", {"Other", "-1:0:1|1| 1| 0|Elsewhere| 5| 0|"});
    std::filesystem::create_directory("team");
    writeLines("team/book.sit", TwoPlays);
    // The path goes in without .sit, the form that readLaunchArguments gives in playbookBase.
    startUp(w, "team/book");

    EXPECT_EQ(w.playbookBase, "team/book");
    EXPECT_EQ(w.Caption, "Current Playbook File: team/book.sit");
    EXPECT_EQ(w.playBox.item(0), "Box Set");
    EXPECT_EQ(w.model.playbookDir, "team/");
    EXPECT_TRUE(platform.messages.empty());
}

// Sets an environment variable for the life of the object; unset when `value` is nothing.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        // The old value is copied into a string because the setenv that follows may invalidate
        // getenv's pointer. A variable that was not set leaves old_ empty, and the destructor then
        // unsets it again.
        if (const char* old = std::getenv(name))
            old_ = old;
        set(value);
    }
    ~ScopedEnvironment() { set(old_); }
    // A copy would restore the variable a second time, at its own end.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void set(const std::optional<std::string>& value)
    {
        if (value)
            setenv(name_, value->c_str(), 1);
        else
            unsetenv(name_);
    }
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

// A formation playbook of one play named `name`.
void writeFormations(const std::string& path, const std::string& name)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    writeLines(path, {"Formations", "-1:0:3|1| 1| 0|" + name + "| 5| 0|"});
}

TEST_F(LaunchTest, FormationsComeFromBesideThePlaybookThenTheUserDataFolder)
{
    const std::string home = folder.path() + "/home";
    const std::string dataHome = folder.path() + "/data";
    const struct {
        const char* what;
        // Nothing here means the variable is unset for the case, not set to an empty text.
        std::optional<std::string> xdgDataHome;
        std::vector<std::pair<std::string, std::string>> files;  // path, formation name
        // The whole lists in order: the fixed entries come before the names read from the files.
        std::vector<std::string> formations, defenses;
    } cases[] = {
        {"BesideThePlaybookWins",
         dataHome,
         {{"team/forms.sit", "Team Spread"}, {"team/DEFENSE.SIT", "Team Zone"},
          {dataHome + "/velkaro/forms.sit", "Data Spread"}, {dataHome + "/velkaro/Defense.sit", "Data Zone"}},
         {"No Change", "Team Spread"},
         {"No Change", "Use Above", "Team Zone"}},
        {"EachFileWhereItIsFound",
         dataHome,
         {{"team/forms.sit", "Team Spread"}, {dataHome + "/velkaro/Defense.sit", "Data Zone"}},
         {"No Change", "Team Spread"},
         {"No Change", "Use Above", "Data Zone"}},
        {"HomeWhenNoDataHomeIsSet",
         std::nullopt,
         {{home + "/.local/share/velkaro/forms.sit", "Home Spread"},
          {home + "/.local/share/velkaro/Defense.sit", "Home Zone"}},
         {"No Change", "Home Spread"},
         {"No Change", "Use Above", "Home Zone"}},
        {"ARelativeDataHomeIsIgnored",
         "data",
         {{"data/velkaro/forms.sit", "Relative"}, {home + "/.local/share/velkaro/forms.sit", "Home Spread"},
          {home + "/.local/share/velkaro/Defense.sit", "Home Zone"}},
         {"No Change", "Home Spread"},
         {"No Change", "Use Above", "Home Zone"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Files of an earlier case would spoil the next: a team/forms.sit left from the second
        // would hide the home folder's Home Spread in the third.
        std::filesystem::remove_all("team");
        std::filesystem::remove_all("data");
        std::filesystem::remove_all(home);
        std::filesystem::remove_all(dataHome);
        std::filesystem::create_directory("team");
        writeLines("team/plays.sit", TwoPlays);
        for (const auto& [path, name] : c.files)
            writeFormations(path, name);
        // Both variables are set before startUp runs. Being declared before the window, they are
        // put back only after it is destroyed.
        ScopedEnvironment xdg("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnvironment homeFolder("HOME", home);

        // Each case has its own platform and window, apart from the fixture's w, so lists loaded
        // for one case cannot show up in another.
        HeadlessPlatform user;
        RecordingCanvas court;
        WiredWindow window(user, court);
        startUp(window, "team/plays");
        std::vector<std::string> formations, defenses;
        // List 1 holds the formations and list 2 the defenses. Should the action not run, both
        // vectors stay empty and the comparisons below fail; should another kind of form appear,
        // the cast throws std::bad_cast.
        user.modalActions.push_back([&](Form& form) {
            auto& selector = dynamic_cast<StyleHolder&>(form);
            formations = selector.formationLists[1].items();
            defenses = selector.formationLists[2].items();
            selector.formationCancelButton.click();
        });
        window.resetButton.click();
        EXPECT_EQ(formations, c.formations);
        EXPECT_EQ(defenses, c.defenses);
    }
}

} // namespace
} // namespace velkaro::testing
