#include "platform/animation_file.h"

#include "platform/handout_error.h"
#include "platform/program_files.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace velkaro {

namespace {

constexpr char encodersModule[] = "velkaro_encoders.so";

using OpenEncoder = AnimationFile* (const std::string& path, int width, int height, int framesPerSecond);

bool endsWith(const std::string& path, const std::string& suffix)
{
    if (path.size() < suffix.size())
        return false;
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
    std::call_once(once, [] {
        const std::string module = programFile(encodersModule);
        if (module.empty()) {
            failure = std::string(encodersModule) + " is not installed beside the program";
            return;
        }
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
    return std::unique_ptr<AnimationFile>(loadEncoders()(path, width, height, framesPerSecond));
}

} // namespace velkaro
