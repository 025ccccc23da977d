#pragma once

// What the court panel shows, for pictures, prints and animations: the drawing on
// the court, then the tokens and number labels that stand on it, back to front.

#include "platform/canvas.h"
#include "platform/controls.h"

#include <vector>

namespace velkaro {

struct CourtScene {
    double width = 0, height = 0;  // the panel, in twips
    Colour back;
    std::vector<Primitive> drawing;
    std::vector<const Control*> tokens;  // visible, back to front; they must outlive the scene
};

// Court: as the window shows it. Paper: for printing, a white court with dark
// markings; tokens, paths and ink keep their colours.
enum class SceneStyle { Court, Paper };

} // namespace velkaro
