/*
 * Opens an animation for writing and looks after the file it is written into. openAnimationFile
 * checks the name and size, loads the encoder module, makes a WorkFile and hands it to the
 * module's open function, which returns the writer. The WorkFile keeps the descriptor, the lock
 * and the removal on a signal together until keep() renames the file; destroyed before that, it
 * deletes the file.
 */
#include "platform/animation_file.h"

#include "platform/handout_error.h"
#include "platform/program_files.h"
#include "platform/text_file.h"
#include "platform/work_files.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

namespace velkaro {

namespace {

constexpr char encodersModule[] = "velkaro_encoders.so";

using OpenEncoder = AnimationFile* (std::unique_ptr<AnimationWorkFile>& work, int width, int height, int framesPerSecond);

class WorkFile : public AnimationWorkFile {
public:
    explicit WorkFile(const std::string& path) : target_(path)
    {
        {
            const EndingSignalsHeld held;
            descriptor_ = createLockedWorkFile(path, path_);
            if (descriptor_ < 0)
                throw HandoutError("cannot write " + path + ": " + systemErrorText(errno));
            removedOnSignal_.emplace(path_);
        }
        lock_ = dup(descriptor_);  // holds the lock when a writer closes the descriptor itself
        // The finished file gets the permissions any new file of the user gets.
        const mode_t mask = umask(0);
        // The mask can only be read by setting it, so the old one is put back at once. With a mask
        // of 022 the file gets 0666 & ~022 = 0644.
        umask(mask);
        fchmod(descriptor_, 0666 & ~mask);
    }
    ~WorkFile() override
    {
        // Negative after takeDescriptor(): the writer then closes the file itself, and a second
        // close here could hit an unrelated file that got the same number.
        if (descriptor_ >= 0)
            close(descriptor_);
        if (!kept_)
            std::remove(path_.c_str());
        // The removal on a signal ends only once the file is gone, and the lock is let go last, so
        // the name is never left behind unlocked.
        removedOnSignal_.reset();
        if (lock_ >= 0)
            close(lock_);
    }
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    const std::string& path() const override { return path_; }
    const std::string& target() const override { return target_; }
    int descriptor() const override { return descriptor_; }
    int takeDescriptor() override { return std::exchange(descriptor_, -1); }
    void keep() override
    {
        // rename replaces an existing target in one step. If it fails, kept_ stays false and the
        // destructor still removes the work file.
        if (std::rename(path_.c_str(), target_.c_str()) != 0)
            throw HandoutError("cannot write " + target_ + ": " + systemErrorText(errno));
        kept_ = true;
        removedOnSignal_.reset();
    }

private:
    std::string target_, path_;
    int descriptor_ = -1, lock_ = -1;
    std::optional<RemovedOnSignal> removedOnSignal_;
    bool kept_ = false;
};

bool endsWith(const std::string& path, const std::string& suffix)
{
    if (path.size() < suffix.size())
        return false;
    // Compares backwards from the last character. Only the path is lowered, so the suffix must be
    // given in lower case: "Play.GIF" matches ".gif".
    return std::equal(suffix.rbegin(), suffix.rend(), path.rbegin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// The encoders and their libraries cost every start of the program a good part of its
// start-up, so they are loaded on the first animation, once, and stay loaded.
OpenEncoder* loadEncoders()
{
    static std::once_flag once;
    static OpenEncoder* open = nullptr;
    static std::string failure;
    // A failure is stored, not thrown: an exception leaving call_once would make the next call try
    // again. As it is, later calls report the same failure.
    std::call_once(once, [] {
        const std::string module = programFile(encodersModule);
        if (module.empty()) {
            failure = std::string(encodersModule) + " is not installed beside the program";
            return;
        }
        // RTLD_NOW makes a missing symbol fail here, with a message, instead of in the middle of
        // an animation.
        void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle)
            open = reinterpret_cast<OpenEncoder*>(dlsym(handle, "velkaroOpenAnimationEncoder"));
        if (!open) {
            const char* why = dlerror();
            failure = why ? why : module + " has no encoders";
        }
    });
    if (!open)
        throw HandoutError("the video encoders could not be loaded: " + failure);
    return open;
}

} // namespace

bool isAnimationName(const std::string& path)
{
    return endsWith(path, ".gif") || endsWith(path, ".mp4");
}

std::unique_ptr<AnimationFile> openAnimationFile(const std::string& path, int width, int height, int framesPerSecond)
{
    if (!isAnimationName(path))
        throw HandoutError("the animation " + path + " must end in .gif or .mp4");
    if (width < 2 || height < 2 || framesPerSecond < 1)
        throw HandoutError("an animation needs at least 2 x 2 pixels and 1 frame a second");
    // Loaded before the work file is made, so a missing module leaves nothing on disk.
    OpenEncoder* open = loadEncoders();
    std::unique_ptr<AnimationWorkFile> work = std::make_unique<WorkFile>(path);
    // The open function gets `work` by reference and may move it out; whatever is left in it is
    // destroyed on return.
    return std::unique_ptr<AnimationFile>(open(work, width, height, framesPerSecond));
}

} // namespace velkaro
