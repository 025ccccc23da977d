#include "storage/step_rewrite.h"

#include "storage/playbook_format.h"

#include <new>
#include <optional>
#include <unordered_map>

namespace velkaro {

namespace {

template <typename Action>
decltype(auto) inPhase(SaveFailure phase, Action action)
{
    try {
        return action();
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

PlaybookRewrite lockForSave(const std::string& base)
{
    try {
        return PlaybookRewrite(base, ".tmp");
    } catch (const FileError& error) {
        throw StepRewriteError(SaveFailure::Refused, error);
    }
}

FileIdentity rewritePlaySteps(PlaybookRewrite& rewrite, const std::string& title, const PlayRewrite& lines)
{
    std::optional<LineReader> playbook;
    std::string line;
    LineWriter& work = inPhase(SaveFailure::WriteWork, [&]() -> LineWriter& {
        LineWriter& created = rewrite.work();
        created.writeLine(title);
        return created;
    });
    inPhase(SaveFailure::OpenPlaybook, [&] {
        playbook.emplace(rewrite.playbookPath());
        playbook->readLine(line);  // the title line is replaced by `title`
    });
    inPhase(SaveFailure::WriteWork, [&] {
        std::unordered_map<std::string_view, const StepLine*> byKey;
        for (const StepLine& step : lines.steps)
            byKey.emplace(step.key, &step);
        std::vector<bool> written(lines.steps.size());
        bool headerDone = false;
        while (playbook->readLine(line)) {
            const std::string_view key = lineKey(line);
            if (key == lines.headerKey && !headerDone) {
                work.writeLine(lines.headerLine);
                headerDone = true;
            } else if (auto step = byKey.find(key); step != byKey.end()) {
                work.writeLine(step->second->line);
                written[static_cast<std::size_t>(step->second - lines.steps.data())] = true;
            } else {
                work.writeLine(line);
            }
        }
        for (std::size_t i = 0; i < lines.steps.size(); ++i) {
            if (!written[i])
                work.writeLine(lines.steps[i].line);
        }
        work.commit();
    });
    playbook.reset();
    return inPhase(SaveFailure::Rename, [&] { return rewrite.commit(); });
}

} // namespace velkaro
