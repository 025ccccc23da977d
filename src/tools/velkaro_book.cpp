// velkaro-book: the playbook files on the command line, through the window's own
// reading, saving and drawing code, run on a window without a screen.

#include "platform/playbook_rewrite.h"
#include "platform/work_files.h"
#include "tools/animate_command.h"
#include "tools/book_commands.h"
#include "tools/book_error.h"
#include "tools/command_line.h"
#include "tools/edit_commands.h"
#include "tools/playbook_print.h"
#include "tools/render_command.h"
#include "tools/step_edit_command.h"

#include <QGuiApplication>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Standard error is for the tool's own lines; Qt's notes about the session it runs
// in (no runtime folder, say) are not the user's business.
void keepQtQuiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << "velkaro-book: " << message.toStdString() << "\n";
}

// Pictures need a GUI application but never a screen.
int withGuiApplication(const char* program, int (*command)(const velkaro::CommandLine&, std::ostream&, std::ostream&),
                       const velkaro::CommandLine& line)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(keepQtQuiet);
    int argc = 1;
    char* argv[] = {const_cast<char*>(program), nullptr};
    QGuiApplication application(argc, argv);
    return command(line, std::cout, std::cerr);
}

int run(const char* program, const std::vector<std::string>& arguments)
{
    using namespace velkaro;
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "help")) {
        std::cout << usageText();
        return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        std::cout << versionText();
        return 0;
    }
    const CommandLine line = parseCommandLine(arguments);
    if (line.command == "list")
        return listCommand(line, std::cout);
    if (line.command == "show")
        return line.operands.size() > 3 ? showStepsCommand(line, std::cout) : showCommand(line, std::cout);
    if (line.command == "edit")
        return editStepCommand(line, std::cout, std::cerr);
    if (line.command == "compact")
        return compactCommand(line, std::cout);
    if (line.command == "move")
        return moveCommand(line, std::cout, std::cerr);
    if (line.command == "check")
        return checkCommand(line, std::cout);
    if (isEditCommand(line.command))
        return editCommand(line, std::cout);
    if (line.command == "render")
        return withGuiApplication(program, renderCommand, line);
    if (line.command == "print")
        return withGuiApplication(program, printCommand, line);
    if (line.command == "animate")
        return withGuiApplication(program, animateCommand, line);
    throw BookError("unknown command " + line.command + "; run velkaro-book --help for the commands");
}

} // namespace

int main(int argc, char* argv[])
{
    constexpr int Failed = 2;
    velkaro::ignoreFileSizeSignal();
    velkaro::setRewriteNotice([](const std::string& text) { std::cerr << "velkaro-book: " << text << "\n"; });
    try {
        return run(argv[0], std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        // BookError and FileError say what went wrong in their own words.
        std::cerr << "velkaro-book: " << e.what() << "\n";
    }
    return Failed;
}
