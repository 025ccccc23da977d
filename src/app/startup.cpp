/*
 * Turns the command line into a launch request, fills the main window and opens its first
 * playbook, and ends the program again. A playbook travels as a base name without ".sit":
 * readLaunchArguments cuts the extension off, startUp takes the base or reads one from AutoLoad,
 * and exitProgram writes the current one back for the next start. startUp relies on an order:
 * tables first, then the playbook, then the first play, and the layout last.
 */
#include "app/startup.h"

#include "window/main_window.h"
#include "court/court_view.h"
#include "court/layout.h"
#include "dialogs/open_playbook.h"
#include "editing/command_buttons.h"
#include "model/tokens.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "platform/work_files.h"
#include "platform/version.h"

#include <exception>

namespace velkaro {

namespace {

const char* const AutoLoadFile = "AutoLoad";
const std::string SitExtension = ".sit";

// Only the first line counts. A file that cannot be read and an empty first line both give
// "plays".
std::string readAutoLoad()
{
    try {
        LineReader reader(AutoLoadFile);
        std::string line;
        if (reader.readLine(line) && !line.empty())
            return line;
    } catch (const FileError&) {
    }
    return "plays";
}

// Returning early keeps the program running, as Cancel does. Answering No falls through and leaves
// without saving the step.
void exitProgram(MainWindow& w)
{
    if (w.stepChanged()) {
        const MessageResult answer =
            w.platform.messageBox("Save changes to the current play?", MessageButtons::YesNoCancel);
        if (answer == MessageResult::Cancel)
            return;
        if (answer == MessageResult::Yes) {
            commandButtonClicked(w, Command::SaveStep);
            // A save that failed keeps the step unsaved: stay, so nothing is lost.
            if (w.stepChanged())
                return;
        }
    }
    try {
        // The base is stored without ".sit", the form in which readAutoLoad hands it back to
        // startUp.
        replaceFile(AutoLoadFile, w.playbookBase + "\r\n");
    } catch (const FileError&) {
        // The next start falls back to the default playbook.
    }
    w.unloaded = true;
    w.Visible = false;
    w.platform.quit();
}

} // namespace

// Problems are collected in request.error and the first one found stays, so an unknown option
// outranks a wrong number of files, and that outranks a wrong extension.
LaunchRequest readLaunchArguments(const std::vector<std::string>& arguments)
{
    using Action = LaunchRequest::Action;
    LaunchRequest request;
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // An empty argument counts as an operand and is refused below for lacking ".sit". A lone
        // "-" is taken for an unknown option.
        if (optionsEnded || argument.empty() || argument[0] != '-') {
            operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "--version") {
            // Returns at once, so help or version wins even over an unknown option before it.
            // After "--" the same word is an operand.
            return {argument == "--help" ? Action::PrintHelp : Action::PrintVersion, {}, {}};
        } else if (request.error.empty()) {
            request.error = "unknown option " + argument + "; run velkaro --help for the usage";
        }
    }
    if (request.error.empty() && operands.size() > 1)
        request.error = "one playbook at a time, " + std::to_string(operands.size()) + " given";
    if (request.error.empty() && operands.size() == 1) {
        const std::string& file = operands[0];
        // The name needs something before the extension: ".sit" has 4 characters, no more than the
        // extension, and is refused, while "a.sit" gives the base "a".
        if (file.size() <= SitExtension.size() || !file.ends_with(SitExtension))
            request.error = file + " is not a playbook: its name must end in .sit";
        else
            request.playbookBase = file.substr(0, file.size() - SitExtension.size());
    }
    if (!request.error.empty())
        request.action = Action::Refuse;
    return request;
}

const char* launchUsageText()
{
    return R"(velkaro: draws, animates and edits basketball plays kept in playbook
files (.sit)

  velkaro [FILE.sit]
      opens the playbook FILE.sit; without it, the playbook named in the file
      AutoLoad of the current folder (written on Exit), else plays.sit, else
      the program asks for one
  velkaro --help      this text
  velkaro --version   the version

Reset takes formations from forms.sit and Defense.sit, looked up beside the
playbook, then in $XDG_DATA_HOME/velkaro (~/.local/share/velkaro when unset),
then among the installed samples (/usr/share/velkaro). "--" ends the options.
A wrong command line exits with status 2.
)";
}

std::string launchVersionText()
{
    return std::string("velkaro ") + velkaroVersion() + "\n";
}

// The button, the menu entry and the window's close request share one path, so each asks about
// unsaved changes. The handlers keep a reference to w, which must outlive them.
void wireStartup(MainWindow& w)
{
    w.exitButton.onClick = [&w] { exitProgram(w); };
    w.mnuExit.onChoose = [&w] { exitProgram(w); };
    w.onCloseRequest = [&w] { exitProgram(w); };
}

void prepareWindowTables(MainWindow& w)
{
    // Home places are stored unscaled; the layout multiplies them by the scale in force.
    w.model.benchHome = {BenchLeft, BenchTop};
    for (int i = 0; i <= TokenMax; ++i) {
        const TokenDesign& design = TokenDesigns[static_cast<size_t>(i)];
        w.model.homePlaces[static_cast<size_t>(i)] = {design.left, design.top};
    }
    // Must come before showCourtTokens, which copies these pictures back onto the players.
    for (int k = 1; k <= 5; ++k)
        w.ownPictures[k].Picture = w.tokens[k].Picture;
    w.selectedToken = 1;
    // Cleared before the tokens are shown, because the styles in details decide on screens and
    // pass option balls.
    w.model.stepPlaces = {};
    w.model.details = {};
    w.pause = PlaybackPause::None;
    w.courtPanel.Visible = true;
    w.controlPanel.Visible = true;
    // The ball belongs on the court from the start, not only after a first press.
    w.tokens[BallToken].Visible = true;
    showCourtTokens(w, 0);
    showCourtTokens(w, 1);
    w.stepList.clear();
    w.stepList.addItem("1");
    w.stepRangeList.clear();
    w.stepRangeList.addItem("1");
    w.playersBox.clear();
    // Entries start at 0 so that the list index equals the count, which is how showCourtTokens
    // reads it.
    for (int n = 0; n <= MaxPlayers; ++n)
        w.playersBox.addItem(std::to_string(n));
    w.conesBox.clear();
    for (int n = 0; n <= MaxCones; ++n)
        w.conesBox.addItem(std::to_string(n));
}

void startUp(MainWindow& w, const std::string& playbookBase)
{
    ignoreFileSizeSignal();
    w.exitButton.Visible = true;
    w.playbookBase = playbookBase.empty() ? readAutoLoad() : playbookBase;
    // Open Playbook then starts beside the playbook given.
    if (const size_t slash = playbookBase.rfind('/'); slash != std::string::npos)
        w.model.playbookDir = playbookBase.substr(0, slash + 1);
    try {
        w.courtPanel.move(2880, 55);
        w.controlPanel.move(45, 45);
        prepareWindowTables(w);
        w.platform.refresh();
        openPlaybookFile(w);
    } catch (const std::exception&) {
        w.playbookBase = "plays";
    }

    // Selecting the first play runs once; a failure there is not retried.
    try {
        w.stepList.setListIndex(0);
        if (w.playBox.listCount() > 0) {
            // Going through -1 makes the choice of entry 0 a change of index.
            w.playBox.setListIndex(-1);
            w.playBox.setListIndex(0);
        } else {
            w.playBox.Caption = NoPlaysText;
        }
    } catch (const std::exception&) {
    }
    w.loadedStepEntry = 0;
    w.loadedPlayEntry = 0;
    setPlaybookCaption(w);
    // Needs the home places filled above, since it puts the tokens there at the window's scale.
    layoutMainWindow(w);
}

} // namespace velkaro
