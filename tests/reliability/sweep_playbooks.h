#pragma once

// The playbooks the fault sweeps rewrite, the commands that rewrite them, and the
// complete versions a playbook may hold while they run.

#include <string>
#include <vector>

namespace velkaro::testing {

// Larger than one file buffer, so a rewrite reads and writes in several calls.
struct SweepPlaybook {
    std::string bytes;   // the playbook before the operation
    std::string backup;  // an earlier version kept as ".bak" before it
};

// Plays interleaved, steps appended at the end, duplicate headers and stray lines:
// compacting it changes it.
SweepPlaybook compactionPlaybook();

// Play `AutoUpdatePlay` has `AutoUpdateSteps` steps and player 1 stands at the same
// place in all of them, so moving him in the first step with Auto Update changes every
// step of the play.
inline constexpr long AutoUpdatePlay = 11;
inline constexpr int AutoUpdateSteps = 4;
SweepPlaybook autoUpdatePlaybook();

// velkaro-book compacting `sitPath`.
std::vector<std::string> compactCommand(const std::string& sitPath);
// velkaro-book moving player 1 in the first step of AutoUpdatePlay, with Auto Update.
std::vector<std::string> autoUpdateMoveCommand(const std::string& sitPath);

// The versions of the playbook a step-by-step Auto Update save of AutoUpdatePlay would
// write, in order: `before`, then after each step's rewrite, the last being `after` when
// the save changed nothing but the play's header and steps (`after` is the file the save left). Rewrite j replaces the header and the first j steps'
// lines of the play by their lines in `after`; every rewrite ends each line with CR LF.
std::vector<std::string> autoUpdateVersions(const std::string& before, const std::string& after);

} // namespace velkaro::testing
