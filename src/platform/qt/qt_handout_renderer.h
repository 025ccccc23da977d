/*
 * Declares the Qt side of the hand-out interface. The object has no state of its own, so its calls
 * need no order among themselves. What frames(), playPage() and print() return belongs to the
 * caller and is separate from the renderer that made it.
 */
#pragma once

// Hand-outs drawn with QPainter. Needs a QGuiApplication.

#include "platform/handout_renderer.h"

namespace velkaro {

class QtHandoutRenderer : public HandoutRenderer {
public:
    void writePicture(const std::string& path, const CourtScene& scene, int width, SceneStyle style,
                      const std::string& title) override;
    std::unique_ptr<SceneFrames> frames(double panelWidth, double panelHeight, int width, SceneStyle style,
                                        const std::vector<HandoutCaption>& captions) override;
    std::unique_ptr<PlayPageWriter> playPage(const std::string& path, const std::string& title,
                                             const PageSettings& settings) override;
    std::unique_ptr<PrintedPlaybook> print(const PrinterChoice& printer, const std::string& title,
                                           SceneStyle style) override;
};

} // namespace velkaro
