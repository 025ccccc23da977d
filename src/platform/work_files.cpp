#include "platform/work_files.h"

#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkaro {

namespace {

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler may only read what was complete before `armed` was set.
struct Slot {
    std::atomic<bool> taken{false}, armed{false};
    char path[4096] = {};
};
std::array<Slot, 8> slots;

extern "C" void removeWorkFilesAndEnd(int signal)
{
    for (Slot& slot : slots) {
        if (slot.armed.load())
            ::unlink(slot.path);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);  // delivered when the handler returns
}

void installHandlers()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        for (const int signal : EndingSignals) {
            struct sigaction now {};
            if (::sigaction(signal, nullptr, &now) != 0 || now.sa_handler != SIG_DFL)
                continue;  // ignored (nohup) or handled by someone else: left as it is
            struct sigaction handler {};
            handler.sa_handler = removeWorkFilesAndEnd;
            sigemptyset(&handler.sa_mask);
            handler.sa_flags = SA_RESTART;
            ::sigaction(signal, &handler, nullptr);
        }
    });
}

// The marker keeps a coach's own "out.gif.backup" from ever being taken for a work file.
constexpr char workFileMarker[] = ".velkaro-";

// mkstemp() fills the X's with letters and digits.
bool isWorkFileOf(const std::string& name, const std::string& targetName)
{
    const std::string prefix = targetName + workFileMarker;
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix))
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c))
            return false;
    }
    return true;
}

// Removes the work files of `target` no export holds locked.
void removeAbandonedWorkFiles(const std::string& target)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string targetName = slash == std::string::npos ? target : target.substr(slash + 1);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return;  // creating the work file will say why
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (!isWorkFileOf(name, targetName))
            continue;
        const int fd = ::openat(::dirfd(dir.get()), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info;
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(::dirfd(dir.get()), name.c_str(), 0);
        ::close(fd);
    }
}

} // namespace

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

RemovedOnSignal::RemovedOnSignal(const std::string& path)
{
    if (path.size() >= sizeof slots[0].path)
        return;
    installHandlers();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        bool free = false;
        if (!slots[i].taken.compare_exchange_strong(free, true))
            continue;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].armed.store(true);
        slot_ = static_cast<int>(i);
        return;
    }
}

RemovedOnSignal::~RemovedOnSignal()
{
    if (slot_ < 0)
        return;
    Slot& slot = slots[static_cast<std::size_t>(slot_)];
    slot.armed.store(false);
    slot.taken.store(false);
}

EndingSignalsHeld::EndingSignalsHeld()
{
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : EndingSignals)
        sigaddset(&held, signal);
    ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld()
{
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

int createLockedWorkFile(const std::string& target, std::string& path)
{
    removeAbandonedWorkFiles(target);
    path = target + workFileMarker + "XXXXXX";
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    ::flock(fd, LOCK_EX);  // a new file nobody else has open: taken at once
    return fd;
}

} // namespace velkaro
