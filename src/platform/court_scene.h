#pragma once

// What the court panel shows, for pictures, prints and animations: the drawing on
// the court, then the tokens and number labels that stand on it, back to front, and
// what a hand-out shows with it.

#include "platform/canvas.h"
#include "platform/controls.h"

#include <optional>
#include <string>
#include <vector>

namespace velkaro {

// The words a hand-out shows in a band under its court. Texts are the playbook's own
// bytes (Windows-1252).
struct HandoutCaption {
    std::string playName;
    int step = 0, steps = 0;  // "Step 2 of 4"; no step line when step is 0
    std::string notes;
    std::string playerMoves;  // the highlighted player's moves: "4: cut to the basket"
    friend bool operator==(const HandoutCaption&, const HandoutCaption&) = default;
};

// What a hand-out shows beyond the court, as the command line and the export and
// print dialogs choose it.
struct HandoutOptions {
    bool caption = true;
    int player = 0;  // the uniform number (1-5) whose paths stand out; 0 for none
};

struct CourtScene {
    double width = 0, height = 0;  // the panel, in twips
    Colour back;
    std::vector<Primitive> drawing;  // the court and the ink, without the paths
    std::vector<PathMark> paths;
    std::vector<const Control*> tokens;  // visible, back to front; they must outlive the scene
    std::optional<HandoutCaption> caption;  // none: the court alone
    // The highlighted player: his token (1-5; 0 for none), and his token or number label
    // on the court, which is ringed while every other token is dimmed.
    int highlightedToken = 0;
    const Control* highlightedControl = nullptr;
};

// Court: as the window shows it. Paper: for printing, a white court with dark
// markings; tokens, paths and ink keep their colours.
enum class SceneStyle { Court, Paper };

} // namespace velkaro
