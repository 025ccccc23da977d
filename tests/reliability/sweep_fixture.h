#pragma once

// A folder holding a playbook and its backup, restored before each run of a program
// that rewrites it, and the check that both names hold complete versions. The programs
// run in another, empty current folder: a load that cannot open its playbook creates
// the default playbook there.

#include "../file_test_support.h"
#include "child_process.h"
#include "sweep_playbooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace velkaro::testing {

class SweepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!straceWorks())
            GTEST_SKIP() << "strace cannot trace child processes here";
    }

    ChildOutcome run(const std::vector<std::string>& command, long long fileSizeLimit = -1) const
    {
        return runChild(command, {.workingDir = currentFolder.path(), .fileSizeLimit = fileSizeLimit, .faults = fileSystem});
    }
    ChildOutcome runFaulted(const std::vector<std::string>& command, const InjectedFault& fault) const
    {
        return runWithFault(command, fault, {.workingDir = currentFolder.path(), .faults = fileSystem});
    }
    std::vector<TracedCall> traced(const std::vector<std::string>& command) const
    {
        return tracedCalls(command, {.workingDir = currentFolder.path(), .faults = fileSystem});
    }
    std::vector<TracedCall> callsOf(const std::vector<std::string>& command, const std::string& marker) const
    {
        return operationCalls(command, marker, {.workingDir = currentFolder.path(), .faults = fileSystem});
    }

    std::string sit() const { return folder / "plays.sit"; }
    std::string bak() const { return folder / "plays.bak"; }

    // The folder holds exactly the playbook and its backup.
    void restore(const SweepPlaybook& playbook)
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove(entry.path());
        writeBytes(sit(), playbook.bytes);
        writeBytes(bak(), playbook.backup);
    }

    std::vector<std::string> filesLeft() const { return namesIn(folder.path()); }

    // `history` holds the backup before the operation, then every complete version of the
    // playbook in the order the operation writes them. Version i under the playbook's name
    // goes with version i - 1 (its backup) or i (the backup already made for the next one).
    ::testing::AssertionResult holdsCompleteVersions(const std::vector<std::string>& history) const
    {
        if (!std::filesystem::exists(bak()))
            return ::testing::AssertionFailure() << "no backup";
        const std::string playbook = fileBytes(sit());
        const std::string backup = fileBytes(bak());
        for (std::size_t i = 1; i < history.size(); ++i) {
            if (history[i] == playbook && (history[i - 1] == backup || history[i] == backup))
                return ::testing::AssertionSuccess();
        }
        auto versionOf = [&](const std::string& bytes) {
            const auto found = std::find(history.begin(), history.end(), bytes);
            return found == history.end() ? std::string("no complete version")
                                          : "version " + std::to_string(found - history.begin() - 1);
        };
        return ::testing::AssertionFailure() << "the playbook holds " << versionOf(playbook) << " (" << playbook.size()
                                             << " bytes), the backup " << versionOf(backup) << " (" << backup.size()
                                             << " bytes)";
    }

    ScratchFolder folder;
    ScratchFolder currentFolder;
    // Calls every run fails, as a file system that lacks what they do would.
    std::vector<InjectedFault> fileSystem;
};

} // namespace velkaro::testing
