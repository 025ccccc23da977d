#pragma once

// Running a program as a child process and collecting what it printed and how it
// ended, optionally under strace with a fault injected at one system call.

#include <csignal>
#include <string>
#include <vector>

namespace velkaro::testing {

// A fault strace injects at the `occurrence`-th call (from 1) of `call` in the child, or
// at every such call when `occurrence` is 0.
struct InjectedFault {
    std::string call;
    int occurrence = 1;
    std::string fault;  // "signal=SIGKILL" or "error=ENOSPC" ...
};

struct ChildOptions {
    // The child's current folder; empty: this process's.
    std::string workingDir;
    // The largest file the child may write (RLIMIT_FSIZE). SIGXFSZ is left as a shell
    // leaves it, ending the process: the program must ignore it itself for a write beyond
    // to fail with EFBIG. Negative: no limit.
    long long fileSizeLimit = -1;
    // Faults injected in every run of the child, which then runs under strace: a file
    // system without hard links, say.
    std::vector<InjectedFault> faults;
};

struct ChildOutcome {
    int exitCode = -1;  // -1 when a signal ended it
    int signal = 0;     // the signal that ended it, 0 when it exited
    std::string out, err;

    bool killed() const { return signal == SIGKILL || exitCode == 128 + SIGKILL; }
};

ChildOutcome runChild(const std::vector<std::string>& command, const ChildOptions& options = {});

// `command` run under strace with `straceOptions`, following its children; without leak
// checks, which cannot work under ptrace.
std::vector<std::string> straced(const std::vector<std::string>& straceOptions, const std::vector<std::string>& command);

// Whether strace runs here and may trace its children.
bool straceWorks();

// Runs `command` under strace with the fault injected, in place of any of `options.faults`
// at the same call.
ChildOutcome runWithFault(const std::vector<std::string>& command, const InjectedFault& fault,
                          const ChildOptions& options = {});

// A file-system call of the child, numbered by kind: the occurrence-th `call`.
struct TracedCall {
    std::string call;
    int occurrence = 0;
    std::string text;  // the line strace wrote for it, descriptors followed by their file: read(3</f/plays.sit>, ...
};

// Runs `command` under strace and returns, in order, its file and descriptor calls.
std::vector<TracedCall> tracedCalls(const std::vector<std::string>& command, const ChildOptions& options = {});

// Runs `command` under strace and returns, in order, its file and descriptor calls from
// the first one (after the program's own start) whose line holds `marker` on: the calls
// of the operation, without those of loading the program.
std::vector<TracedCall> operationCalls(const std::vector<std::string>& command, const std::string& marker,
                                      const ChildOptions& options = {});

} // namespace velkaro::testing
