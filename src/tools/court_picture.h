#pragma once

// What the court panel of a window shows, painted onto any QPainter: the drawing
// recorded on the court canvas (the court, the paths), then the visible tokens and
// number labels in their stacking order, with the pictures the window shows.

#include "platform/canvas.h"

#include <QImage>
#include <QPointF>
#include <QSize>

#include <map>
#include <string>
#include <tuple>

class QPainter;

namespace velkaro {

class MainWindow;

// Redraws the court of the shown step (MakeCourt) and, when firstPathStep < lastPathStep,
// draws the paths of steps firstPathStep..lastPathStep (from 1) as the Lines command does
// in "Multi Step" mode, returning to the shown step. A first step of 0 draws no paths.
void drawShownStep(MainWindow& w, int firstPathStep, int lastPathStep);

// Token pictures rendered once per name and size, so a file that shows a picture
// many times holds it once.
class PictureCache {
public:
    // Pictures are rendered at this many device pixels per logical pixel.
    explicit PictureCache(qreal devicePixelRatio) : ratio_(devicePixelRatio) {}
    const QImage& picture(const std::string& name, QSize logicalSize);

private:
    qreal ratio_;
    std::map<std::tuple<std::string, int, int>, QImage> images_;
};

// Paints the court panel of `w` scaled to `width` units of the painter's coordinates,
// with its top left at `topLeft`; the panel's height follows its shape. Painting is
// clipped to the panel.
void paintCourtPanel(QPainter& painter, QPointF topLeft, double width, MainWindow& w, const RecordingCanvas& court,
                     PictureCache& pictures);

} // namespace velkaro
