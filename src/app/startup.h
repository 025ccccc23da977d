#pragma once

// The life of the main window: start-up and Exit.

#include <string>
#include <vector>

namespace velkaro {

class MainWindow;

// What the program's command line asks for.
struct LaunchRequest {
    enum class Action { OpenWindow, PrintHelp, PrintVersion, Refuse };
    Action action = Action::OpenWindow;
    std::string playbookBase;  // OpenWindow: FILE.sit without ".sit"; empty: as AutoLoad says
    std::string error;         // Refuse: why, for standard error
};

// Reads the arguments after the program name: --help, --version, or at most one
// playbook FILE.sit ("--" ends the options).
LaunchRequest readLaunchArguments(const std::vector<std::string>& arguments);
// The texts --help and --version print; the manual pages are made from them.
const char* launchUsageText();
std::string launchVersionText();

void wireStartup(MainWindow& w);
// What the load prepares before it opens a playbook: the home table, the tables,
// the pictures kept for the players, the tokens by the (still empty) counts, the lists.
void prepareWindowTables(MainWindow& w);
// The window's load: the playbook (the one given, else AutoLoad's), tables, tokens,
// the first play.
void startUp(MainWindow& w, const std::string& playbookBase = {});

} // namespace velkaro
