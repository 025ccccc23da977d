#pragma once

// What keeps a process's work files from outliving it: the signals it handles itself,
// and the sweep of work files whose writer was killed.

#include <csignal>
#include <string>

namespace velkaro {

// A write beyond the file-size limit (ulimit -f) then fails with EFBIG, which is reported
// like a full disk, instead of ending the process and leaving its work file behind.
void ignoreFileSizeSignal();

// While it lives, SIGINT, SIGTERM or SIGHUP remove the file at `path` and then end the
// process as they would have. A signal the process ignores stays ignored.
class RemovedOnSignal {
public:
    explicit RemovedOnSignal(const std::string& path);
    ~RemovedOnSignal();
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

private:
    int slot_ = -1;  // -1: more work files at once than the handler keeps; not removed on a signal
};

// Holds SIGINT, SIGTERM and SIGHUP back while it lives, so that one arriving between
// creating a work file and arming its removal is handled once the removal is armed.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// An export's work file: `target` + ".velkaro-XXXXXX", created exclusively and locked (flock) for
// as long as `descriptor` or a copy of it is open. Returns the descriptor and sets `path`.
// Work files of the same target that no running export holds locked (their writer was
// killed) are removed first. Returns -1 with errno set when it cannot be created.
int createLockedWorkFile(const std::string& target, std::string& path);

} // namespace velkaro
