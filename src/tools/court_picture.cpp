/*
 * Shows a step of the window's play and copies the court panel onto a QPainter. drawShownStep has
 * the window's own routines draw the court and any paths, and paintCourtPanel replays a recorded
 * canvas and lays the visible controls over it, so the step must be drawn before it is painted.
 * Control places are in twips, while fonts and pictures are sized in logical pixels, with
 * twipsPerPixel converting between them.
 */
#include "tools/court_picture.h"

#include "window/main_window.h"
#include "court/court_view.h"
#include "editing/lines.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/peers.h"
#include "platform/qt/pictures.h"
#include "platform/qt/text_codec.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velkaro {

namespace {

QColor toQColor(Colour c)
{
    return QColor(c.r, c.g, c.b);
}

// An image control shows its picture stretched to the control, or at the picture's
// own size from the control's top left.
void paintImage(QPainter& painter, const Control& image, PictureCache& pictures)
{
    const QSize natural = pictureSize(image.Picture);
    // Qt counts 0 by 0 as a valid size, so the isEmpty test below is still needed.
    if (!natural.isValid())
        return;
    const QSize logical = image.Stretch ? QSize(static_cast<int>(std::lround(image.Width / twipsPerPixel)),
                                                static_cast<int>(std::lround(image.Height / twipsPerPixel)))
                                        : natural;
    if (logical.isEmpty())
        return;
    const QRectF place(image.Left, image.Top, logical.width() * twipsPerPixel, logical.height() * twipsPerPixel);
    painter.drawImage(place, pictures.picture(image.Picture, logical));
}

// A transparent label: its caption centred in its box, in its font and colour.
void paintLabel(QPainter& painter, const Control& label)
{
    painter.save();
    // The move comes before the scale because Left and Top are twips; after the scale one unit is
    // a logical pixel, hence the divided box.
    painter.translate(label.Left, label.Top);
    // Fonts are sized in logical pixels.
    painter.scale(twipsPerPixel, twipsPerPixel);
    painter.setFont(toQFont(label.font));
    painter.setPen(toQColor(label.ForeColor));
    const QRectF box(0, 0, label.Width / twipsPerPixel, label.Height / twipsPerPixel);
    const Qt::Alignment alignment = label.alignment == Alignment::Centre  ? Qt::AlignHCenter
                                    : label.alignment == Alignment::Right ? Qt::AlignRight
                                                                          : Qt::AlignLeft;
    painter.drawText(box, static_cast<int>(alignment | Qt::AlignTop), fromCp1252(label.Caption));
    painter.restore();
}

} // namespace

void drawShownStep(MainWindow& w, int firstPathStep, int lastPathStep)
{
    MakeCourt(w);
    // Equal steps draw no paths either: 3 to 3 stops here with only the court redrawn.
    if (firstPathStep < 1 || firstPathStep >= lastPathStep)
        return;
    // List row i stands for step i + 1, so steps 2 to 4 select rows 1 to 3. Every other row is
    // deselected, which clears an earlier selection before the lines are drawn.
    w.optLine[MultiStepOption].setValue(true);
    for (int i = 0; i < w.lstLines.listCount(); ++i)
        w.lstLines.setSelected(i, i + 1 >= firstPathStep && i + 1 <= lastPathStep);
    DrawStepLines(w);
}

// The reference stays valid as the cache grows, because std::map does not move its entries. The
// ratio is fixed for each cache and so is not part of the key.
const QImage& PictureCache::picture(const std::string& name, QSize logicalSize)
{
    const auto key = std::make_tuple(name, logicalSize.width(), logicalSize.height());
    auto found = images_.find(key);
    if (found == images_.end())
        found = images_.emplace(key, renderPicture(name, logicalSize, ratio_)).first;
    return found->second;
}

void paintCourtPanel(QPainter& painter, QPointF topLeft, double width, MainWindow& w, const RecordingCanvas& court,
                     PictureCache& pictures)
{
    const QRectF panel(0, 0, w.panelField.Width, w.panelField.Height);
    painter.save();
    // From here on, painter coordinates are twips of the panel.
    painter.translate(topLeft);
    // One factor serves both axes, which keeps the panel's shape: 6000 by 4500 twips at width 400
    // is scaled by 1/15 and comes out 300 high. The panel's width must not be 0.
    painter.scale(width / panel.width(), width / panel.width());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(panel);
    painter.fillRect(panel, toQColor(court.backColour()));
    for (const Primitive& primitive : court.primitives())
        paintPrimitive(painter, primitive);

    // The tokens and number labels that stand on the court, back to front.
    std::vector<const Control*> shown;
    for (int i = 0; i <= TokenMax; ++i)
        if (w.imgInfielder[i].Visible)
            shown.push_back(&w.imgInfielder[i]);
    for (int k = 1; k <= 5; ++k)
        if (w.lblFielder[k].Visible)
            shown.push_back(&w.lblFielder[k]);
    // The sort is stable, so at equal zOrder the tokens, gathered first, stay beneath the labels.
    std::stable_sort(shown.begin(), shown.end(), [](const Control* a, const Control* b) { return a->zOrder < b->zOrder; });
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const Control* control : shown) {
        if (control->kind() == ControlKind::Label)
            paintLabel(painter, *control);
        else
            paintImage(painter, *control, pictures);
    }
    painter.restore();
}

} // namespace velkaro
