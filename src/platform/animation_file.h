#pragma once

// An animation written frame by frame: an animated GIF or an MP4 (H.264) video by
// the file's name. Frames are written to a work file beside the target, which takes
// the target's name only when the animation is finished: a failed or abandoned
// animation leaves nothing under that name.

#include <cstdint>
#include <memory>
#include <string>

namespace velkaro {

class AnimationFile {
public:
    virtual ~AnimationFile() = default;
    // One frame of width x height pixels, 4 bytes each in memory order blue, green,
    // red, unused (a 32-bit 0xffRRGGBB word on little-endian machines).
    virtual void addFrame(const std::uint8_t* pixels, int bytesPerLine) = 0;
    // Ends the file and gives it its name. Without it the work file is removed.
    virtual void finish() = 0;
};

// The work file beside the target that an animation is written into: it takes the
// target's name when the animation is finished, and is removed otherwise. Made by the
// program, handed to the encoders, which are loaded on the first animation.
class AnimationWorkFile {
public:
    virtual ~AnimationWorkFile() = default;
    virtual const std::string& path() const = 0;
    virtual const std::string& target() const = 0;
    virtual int descriptor() const = 0;
    // The open file, for a writer that closes it itself; the lock stays held.
    virtual int takeDescriptor() = 0;
    // Gives the work file the target's name. Throws HandoutError.
    virtual void keep() = 0;
};

// Whether the name ends in .gif or .mp4 (any case).
bool isAnimationName(const std::string& path);

// Throws HandoutError when the name or size is refused or the file cannot be written.
std::unique_ptr<AnimationFile> openAnimationFile(const std::string& path, int width, int height, int framesPerSecond);

} // namespace velkaro
