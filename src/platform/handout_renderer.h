#pragma once

// Drawing court scenes into hand-outs: picture files, the frames of an animation and
// printed pages. The program draws with Qt; the behaviour only hands over scenes.

#include "platform/court_scene.h"
#include "platform/platform.h"
#include "platform/play_page.h"
#include "platform/printed_playbook.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velkaro {

// Scenes of one panel drawn into frames of one size.
class SceneFrames {
public:
    virtual ~SceneFrames() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The frame's pixels as AnimationFile::addFrame takes them, valid until the next call.
    virtual const std::uint8_t* render(const CourtScene& scene, int& bytesPerLine) = 0;
};

class HandoutRenderer {
public:
    virtual ~HandoutRenderer() = default;
    // A PNG, SVG or PDF file by the name, `width` pixels wide. Throws HandoutError.
    virtual void writePicture(const std::string& path, const CourtScene& scene, int width, SceneStyle style,
                              const std::string& title) = 0;
    // Frames with a caption band as tall as the tallest of `captions` needs; none when empty.
    virtual std::unique_ptr<SceneFrames> frames(double panelWidth, double panelHeight, int width, SceneStyle style,
                                                const std::vector<HandoutCaption>& captions) = 0;
    // The web page of plays by the name; written by its finish().
    virtual std::unique_ptr<PlayPageWriter> playPage(const std::string& path, const std::string& title,
                                                     const PageSettings& settings) = 0;
    // Pages for the printer or PDF file of the print dialog. Throws HandoutError.
    virtual std::unique_ptr<PrintedPlaybook> print(const PrinterChoice& printer, const std::string& title,
                                                   SceneStyle style) = 0;
};

} // namespace velkaro
