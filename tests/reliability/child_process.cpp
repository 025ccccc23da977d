#include "child_process.h"

#include "../file_test_support.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <map>
#include <stdexcept>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velkaro::testing {

namespace {

// Reads the child's standard output and error until both are closed. Pipes, not files:
// a file-size limit on the child must not cut what it prints.
void collect(int out, int err, ChildOutcome& outcome)
{
    pollfd streams[] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* texts[] = {&outcome.out, &outcome.err};
    int open = 2;
    while (open > 0) {
        if (poll(streams, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("cannot read the child's output");
        }
        for (int i = 0; i < 2; ++i) {
            if (streams[i].fd < 0 || streams[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(streams[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(streams[i].fd);
                streams[i].fd = -1;
                --open;
            }
        }
    }
}

// The strace options that inject `faults`.
std::vector<std::string> injections(const std::vector<InjectedFault>& faults)
{
    std::vector<std::string> options;
    for (const InjectedFault& fault : faults) {
        const std::string when = fault.occurrence == 0 ? "1+" : std::to_string(fault.occurrence);
        options.insert(options.end(), {"-e", "inject=" + fault.call + ":" + fault.fault + ":when=" + when});
    }
    return options;
}

// `command` as it runs with `options.faults`: under strace when there are any.
std::vector<std::string> withFaults(const std::vector<std::string>& command, const ChildOptions& options)
{
    if (options.faults.empty())
        return command;
    std::string calls;
    for (const InjectedFault& fault : options.faults)
        calls += (calls.empty() ? "" : ",") + fault.call;
    std::vector<std::string> straceOptions{"-o", "/dev/null", "-e", "trace=" + calls};
    const std::vector<std::string> inject = injections(options.faults);
    straceOptions.insert(straceOptions.end(), inject.begin(), inject.end());
    return straced(straceOptions, command);
}

} // namespace

std::vector<std::string> straced(const std::vector<std::string>& straceOptions, const std::vector<std::string>& command)
{
    // LeakSanitizer cannot work under ptrace; a sanitizer build checks the same programs
    // for leaks where they run without strace.
    std::vector<std::string> line{"strace", "-f", "-qq", "-E", "ASAN_OPTIONS=detect_leaks=0"};
    line.insert(line.end(), straceOptions.begin(), straceOptions.end());
    line.push_back("--");
    line.insert(line.end(), command.begin(), command.end());
    return line;
}


ChildOutcome runChild(const std::vector<std::string>& command, const ChildOptions& options)
{
    std::vector<std::string> arguments = withFaults(command, options);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot create pipes");
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("cannot fork");
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        if (!options.workingDir.empty() && chdir(options.workingDir.c_str()) != 0)
            _exit(127);
        // As a shell starts it: the program has to ignore SIGXFSZ itself.
        std::signal(SIGXFSZ, SIG_DFL);
        if (options.fileSizeLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    ChildOutcome outcome;
    collect(out[0], err[0], outcome);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("cannot wait for the child");
    }
    if (WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        outcome.signal = WTERMSIG(status);
    return outcome;
}

bool straceWorks()
{
    static const bool works = runChild(straced({"-o", "/dev/null"}, {"true"})).exitCode == 0;
    return works;
}

ChildOutcome runWithFault(const std::vector<std::string>& command, const InjectedFault& fault,
                          const ChildOptions& options)
{
    ChildOptions faulted = options;
    std::erase_if(faulted.faults, [&](const InjectedFault& other) { return other.call == fault.call; });
    faulted.faults.push_back(fault);
    return runChild(command, faulted);
}

std::vector<TracedCall> tracedCalls(const std::vector<std::string>& command, const ChildOptions& options)
{
    ScratchFolder scratch;
    const std::string trace = scratch / "trace";
    // -y: descriptors are shown with the file (or pipe) they stand for.
    std::vector<std::string> straceOptions{"-y", "-o", trace, "-e", "trace=%file,%desc"};
    const std::vector<std::string> inject = injections(options.faults);
    straceOptions.insert(straceOptions.end(), inject.begin(), inject.end());
    ChildOptions untraced = options;
    untraced.faults.clear();
    const ChildOutcome run = runChild(straced(straceOptions, command), untraced);
    if (run.exitCode != 0)
        throw std::runtime_error("the traced run failed: " + run.err);

    std::vector<TracedCall> calls;
    std::map<std::string, int> seen;
    // A call another thread's call interrupted, by process number: strace writes its
    // start "<unfinished ...>" and its rest on a "<... read resumed>" line of its own.
    std::map<std::string, std::size_t> unfinished;
    const std::string unfinishedMark = " <unfinished ...>";
    std::ifstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        // "12345 openat(AT_FDCWD, ...) = 3", the process number padded with blanks;
        // "<... read resumed>" and "+++ exited" lines are no new calls.
        const std::string process = line.substr(0, line.find(' '));
        const std::size_t nameStart = line.find_first_not_of(' ', line.find(' '));
        if (nameStart != std::string::npos && line.compare(nameStart, 3, "<..") == 0) {
            if (const auto call = unfinished.find(process); call != unfinished.end()) {
                calls[call->second].text += line.substr(line.find('>', nameStart) + 1);
                unfinished.erase(call);
            }
            continue;
        }
        const std::size_t paren = line.find('(', nameStart);
        if (nameStart == std::string::npos || paren == std::string::npos || line.compare(nameStart, 3, "+++") == 0 ||
            line.compare(nameStart, 3, "---") == 0)
            continue;
        const std::string call = line.substr(nameStart, paren - nameStart);
        calls.push_back({call, ++seen[call], line.substr(nameStart)});
        if (line.ends_with(unfinishedMark)) {
            calls.back().text.resize(calls.back().text.size() - unfinishedMark.size());
            unfinished[process] = calls.size() - 1;
        }
    }
    return calls;
}

std::vector<TracedCall> operationCalls(const std::vector<std::string>& command, const std::string& marker,
                                      const ChildOptions& options)
{
    std::vector<TracedCall> calls = tracedCalls(command, options);
    // The program's own command line may hold the marker too.
    const auto first = std::find_if(calls.begin(), calls.end(), [&](const TracedCall& call) {
        return call.call != "execve" && call.text.find(marker) != std::string::npos;
    });
    calls.erase(calls.begin(), first);
    // Memory maps come and go with the allocator (more of them under the sanitizers), so
    // the n-th one is no stable kill point.
    std::erase_if(calls, [](const TracedCall& call) { return call.call == "mmap" || call.call == "munmap"; });
    return calls;
}

} // namespace velkaro::testing
