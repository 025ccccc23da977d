#include "storage/step_rewrite.h"

#include "platform/file_system.h"
#include "storage/playbook_format.h"

#include <new>
#include <optional>

namespace velkaro {

namespace {

template <typename Action>
void inPhase(SaveFailure phase, Action action)
{
    try {
        action();
    } catch (const FileError& error) {
        throw StepRewriteError(phase, error);
    } catch (const std::bad_alloc&) {
        throw StepRewriteError(phase, FileError(errors::outOfMemory, "Out of memory saving the step"));
    }
}

} // namespace

StepRewriteError::StepRewriteError(SaveFailure phase, const FileError& cause)
    : FileError(cause), phase(phase)
{
}

void rewriteStep(const std::string& base, const std::string& title, const StepRewrite& rewrite, bool& headerWritten)
{
    std::optional<LineWriter> work;
    std::optional<LineReader> playbook;
    std::string line;
    bool headerDone = headerWritten;

    inPhase(SaveFailure::WriteWork, [&] {
        work.emplace(base + ".tmp");
        work->writeLine(title);
    });
    inPhase(SaveFailure::OpenPlaybook, [&] {
        playbook.emplace(base + ".sit");
        playbook->readLine(line);  // the title line is replaced by `title`
    });
    inPhase(SaveFailure::WriteWork, [&] {
        bool stepDone = false;
        while (playbook->readLine(line)) {
            std::string_view key = lineKey(line);
            if (key == rewrite.headerKey && !headerDone) {
                work->writeLine(rewrite.headerLine);
                headerDone = true;
            } else if (key == rewrite.stepKey) {
                work->writeLine(rewrite.stepLine);
                stepDone = true;
            } else {
                work->writeLine(line);
            }
        }
        if (!stepDone)
            work->writeLine(rewrite.stepLine);
        work->commit();
    });
    playbook.reset();
    inPhase(SaveFailure::Rename, [&] { replacePlaybook(base, ".tmp"); });
    headerWritten = headerDone;
}

} // namespace velkaro
