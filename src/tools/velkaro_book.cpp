// velkaro-book: the playbook files on the command line, through the window's own
// reading and saving code, run on a window without a screen.

#include "platform/program_files.h"
#include "platform/playbook_rewrite.h"
#include "platform/work_files.h"
#include "tools/book_commands.h"
#include "tools/book_error.h"
#include "tools/command_line.h"
#include "tools/edit_commands.h"
#include "tools/step_edit_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The commands that draw need Qt and, for animations, the video encoders: they run in
// a program of their own, so that every other command starts without loading either.
const char* const pictureCommands[] = {"render", "print", "animate", "page"};
constexpr char picturesProgram[] = "velkaro-book-pictures";

bool isPictureCommand(const std::string& command)
{
    for (const char* picture : pictureCommands)
        if (command == picture)
            return true;
    return false;
}

[[noreturn]] void runPictureCommand(char* argv[])
{
    const std::string program = velkaro::programFile(picturesProgram);
    if (program.empty())
        throw velkaro::BookError(std::string("cannot draw: ") + picturesProgram + " is not installed beside velkaro-book");
    argv[0] = const_cast<char*>(program.c_str());
    execv(program.c_str(), argv);
    throw velkaro::BookError("cannot run " + program + ": " + std::strerror(errno));
}

int run(const std::vector<std::string>& arguments)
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
    throw BookError("unknown command " + line.command + "; run velkaro-book --help for the commands");
}

} // namespace

int main(int argc, char* argv[])
{
    constexpr int Failed = 2;
    velkaro::ignoreFileSizeSignal();
    velkaro::setRewriteNotice([](const std::string& text) { std::cerr << "velkaro-book: " << text << "\n"; });
    try {
        if (argc > 1 && isPictureCommand(argv[1]))
            runPictureCommand(argv);
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        // BookError and FileError say what went wrong in their own words.
        std::cerr << "velkaro-book: " << e.what() << "\n";
    }
    return Failed;
}
