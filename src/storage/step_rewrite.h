#pragma once

// Writing one step (and the play header) into a playbook file through a work file.

#include "platform/text_file.h"

#include <string>

namespace velkaro {

// Where a step rewrite failed; the caller's reaction differs for each.
enum class SaveFailure {
    OpenPlaybook,  // opening the playbook or reading its title line
    WriteWork,     // creating or writing the work file, or reading the playbook after its title
    Rename,        // putting the work file in place (backup and renames)
};

struct StepRewriteError : FileError {
    StepRewriteError(SaveFailure phase, const FileError& cause);
    SaveFailure phase;
};

struct StepRewrite {
    std::string headerKey, headerLine;
    std::string stepKey, stepLine;
};

// Copies `base` + ".sit" to `base` + ".tmp" with `title` as its first line, writing
// `headerLine` in place of the first line with the header key unless `headerWritten` (then
// sets it) and `stepLine` in place of every line with the step key, or at the end when
// none had it; then replacePlaybook(base, ".tmp"). `headerWritten` is set only once the
// rewrite is complete. Throws StepRewriteError; no failure touches the playbook except a
// failed folder sync after the swap (phase Rename), which leaves the new playbook in place.
void rewriteStep(const std::string& base, const std::string& title, const StepRewrite& rewrite, bool& headerWritten);

} // namespace velkaro
