// velkaro-book-pictures: the commands of velkaro-book that draw (render, print,
// animate, page). velkaro-book runs it for them, so that its file commands start without Qt.

#include "platform/work_files.h"
#include "tools/animate_command.h"
#include "tools/book_error.h"
#include "tools/command_line.h"
#include "tools/page_command.h"
#include "tools/playbook_print.h"
#include "tools/render_command.h"

#include <QGuiApplication>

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

int run(const char* program, const std::vector<std::string>& arguments)
{
    using namespace velkaro;
    const CommandLine line = parseCommandLine(arguments);
    int (*command)(const CommandLine&, std::ostream&, std::ostream&) = nullptr;
    if (line.command == "render")
        command = renderCommand;
    else if (line.command == "print")
        command = printCommand;
    else if (line.command == "animate")
        command = animateCommand;
    else if (line.command == "page")
        command = pageCommand;
    else
        throw BookError("unknown command " + line.command + "; run velkaro-book --help for the commands");

    // Pictures need a GUI application but never a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(keepQtQuiet);
    int argc = 1;
    char* argv[] = {const_cast<char*>(program), nullptr};
    QGuiApplication application(argc, argv);
    return command(line, std::cout, std::cerr);
}

} // namespace

int main(int argc, char* argv[])
{
    constexpr int Failed = 2;
    velkaro::ignoreFileSizeSignal();
    try {
        return run(argv[0], std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "velkaro-book: " << e.what() << "\n";
    }
    return Failed;
}
