#pragma once

// Every picture the program shows: the token pictures, the pictures on image buttons
// and the court's pen pointer. They are drawn with QPainter rather than loaded from
// files so they stay sharp at any size and device pixel ratio.
//
// Names and natural sizes in logical pixels:
//   "ball" 32x32, "player1" .. "player5" 24x24, "screen1" .. "screen5" and "option1" ..
//   "option5" 24x24 (a screener, a pass option's receiver), "defender" 24x24, "cone" 32x32,
//   "smallball" 11x11, "screen" 20x20,
//   "stepForward" 40x25, "stepBack" 40x25, "animationStart" 33x21, "animationStop" 31x20,
//   "question" 16x19, "passOption2" 14x14, "passOption3" 14x14, "screenOption" 14x14,
//   "drawBlack" 32x32, "drawRed" 32x32, "drawBlue" 32x32, "eraser" 32x32,
//   "clearCourt" 37x37, "closeFrame" 16x14, "help" 16x16.

#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>

#include <string>
#include <vector>

namespace velkaro {

// All picture names, in the order above.
const std::vector<std::string>& pictureNames();

// The natural size of a picture in logical pixels; an invalid size for an unknown name.
QSize pictureSize(const std::string& name);

// Renders the picture stretched to logicalSize (its natural size when logicalSize is
// empty) at the given device pixel ratio, on a transparent background. The image has
// the device pixel ratio set, so painting it at logicalSize is pixel-exact.
// An unknown name gives a null image.
QImage renderPicture(const std::string& name, QSize logicalSize = {}, qreal devicePixelRatio = 1.0);

// Paints the picture stretched into `box`, in vectors: for drawings that are not pixels.
// An unknown name paints nothing.
void paintPicture(QPainter& painter, const std::string& name, const QRectF& box);

// The pointer over the court: a pen with its hot spot at the nib.
QCursor penCursor();

} // namespace velkaro
