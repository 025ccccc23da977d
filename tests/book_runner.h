/*
 * Starts the program at VELKARO_BOOK_PATH in a child process with a pipe for each output stream,
 * reads both pipes until they end, then waits for the child and returns its status and texts.
 */
#pragma once

// Runs the real velkaro-book program and collects what it prints.

#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace velkaro::testing {

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs velkaro-book in the current folder and collects what it prints.
inline Outcome book(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{VELKARO_BOOK_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `command`, which must not change before execv.
    for (std::string& a : command)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        throw std::runtime_error("cannot create pipes");
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(out[0]), close(out[1]), close(err[0]), close(err[1]);
        execv(argv[0], argv.data());
        // 127 reports a failed execv; _exit skips the exit handlers and buffers inherited from the
        // parent.
        _exit(127);
    }
    // While the parent holds a write end, its pipe never reports end of file and the loop below
    // would not finish.
    close(out[1]);
    close(err[1]);
    Outcome run;
    pollfd fds[] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[] = {&run.out, &run.err};
    int open = 2;
    while (open > 0 && poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                // poll ignores a negative descriptor, so the other pipe is read on alone.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace velkaro::testing
