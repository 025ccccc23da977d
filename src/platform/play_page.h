#pragma once

// A web page of plays for phones and browsers: every step as a picture draws it, and
// where each token's move into the step starts, so the page's script moves the tokens
// as the window's playback does. Texts are the playbook's own bytes (Windows-1252).

#include "platform/court_scene.h"

#include <string>
#include <vector>

namespace velkaro {

// The playback's pace: a move takes framesPerMove frames, and the first and last steps
// are held framesPerSecond frames (one second), as in an exported animation. The page
// opens on the view of the player with this uniform number (1-5), or of the whole team.
struct PageSettings {
    int framesPerMove = 120;
    int framesPerSecond = 50;
    int player = 0;
};

struct PagePoint {
    double left = 0, top = 0;
};

struct PageStep {
    // The court, the paths of the moves that lead into the step, and its tokens.
    const CourtScene& scene;
    // The scene's drawing starts with this many primitives of the court's markings.
    size_t courtPrimitives = 0;
    // Parallel to scene.tokens: a name the same token keeps in every step ("t3", "u1"),
    // and where its move into this step starts, in twips.
    std::vector<std::string> tokenNames;
    std::vector<PagePoint> moveStarts;
    std::string notes;
    // The step as a hand-out highlights each player, 1 to 5 in order: his paths, his
    // ringed token and his moves in the caption.
    std::vector<CourtScene> playerViews;
};

class PlayPageWriter {
public:
    virtual ~PlayPageWriter() = default;
    virtual void beginPlay(const std::string& name, int steps) = 0;
    // The steps of the play begun last, in order.
    virtual void addStep(const PageStep& step) = 0;
    // Writes the page; until then nothing is left under its name. Throws HandoutError.
    virtual void finish() = 0;
};

} // namespace velkaro
