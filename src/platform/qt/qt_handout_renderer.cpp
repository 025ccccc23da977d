/*
 * Passes each hand-out request on to the code that writes or draws it, and keeps nothing between
 * calls. Only frames need more: an adapter owns the image that is drawn again for each scene and
 * shows the caller its raw bytes.
 */
#include "platform/qt/qt_handout_renderer.h"

#include "platform/qt/picture_file.h"
#include "platform/qt/play_page_file.h"
#include "platform/qt/printed_pages.h"
#include "platform/qt/scene_painter.h"

namespace velkaro {

namespace {

// Lends out pixels instead of copying them. The size is settled at construction, so width() and
// height() can be asked before the first frame is drawn.
class QtSceneFrames : public SceneFrames {
public:
    QtSceneFrames(double panelWidth, double panelHeight, int width, SceneStyle style,
                  const std::vector<HandoutCaption>& captions)
        : images_(panelWidth, panelHeight, width, style, captions)
    {
    }
    int width() const override { return images_.size().width(); }
    int height() const override { return images_.size().height(); }
    // The pointer leads into the image that images_ keeps and draws over, so a caller must be done
    // with one frame before it renders the next or destroys this object. Rows lie bytesPerLine
    // apart.
    const std::uint8_t* render(const CourtScene& scene, int& bytesPerLine) override
    {
        const QImage& image = images_.render(scene);
        bytesPerLine = static_cast<int>(image.bytesPerLine());
        return image.constBits();
    }

private:
    SceneImages images_;
};

} // namespace

void QtHandoutRenderer::writePicture(const std::string& path, const CourtScene& scene, int width, SceneStyle style,
                                     const std::string& title)
{
    writePictureFile(path, scene, width, style, title);
}

std::unique_ptr<SceneFrames> QtHandoutRenderer::frames(double panelWidth, double panelHeight, int width,
                                                       SceneStyle style, const std::vector<HandoutCaption>& captions)
{
    return std::make_unique<QtSceneFrames>(panelWidth, panelHeight, width, style, captions);
}

std::unique_ptr<PlayPageWriter> QtHandoutRenderer::playPage(const std::string& path, const std::string& title,
                                                            const PageSettings& settings)
{
    return openPlayPage(path, title, settings);
}

std::unique_ptr<PrintedPlaybook> QtHandoutRenderer::print(const PrinterChoice& printer, const std::string& title,
                                                          SceneStyle style)
{
    return printToPrinter(printer, title, style);
}

} // namespace velkaro
