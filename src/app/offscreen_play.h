#pragma once

// Hand-outs are drawn on a main window without a screen whose court is the reference
// court: there the path rules measure their distances in the file's own units, so a
// picture, print or animation shows the same paths at any size.

#include "app/wired_window.h"
#include "platform/canvas.h"
#include "platform/court_scene.h"
#include "platform/platform.h"

#include <functional>
#include <vector>

namespace velkaro {

// Prepares a window that will never be shown as start-up leaves it before it opens a
// playbook, with the court panel the reference court times `scale`.
void prepareOffscreen(MainWindow& w, double scale);

// A window that is never shown, its court the reference court; message boxes are
// answered as a user who presses the default button.
struct OffscreenWindow {
    OffscreenWindow() { prepareOffscreen(w, 1); }
    HeadlessPlatform platform;
    RecordingCanvas court;
    WiredWindow w{platform, court};
};

// Redraws the court of the shown step (redrawCourt), shows its tokens by its screens and
// pass options (showCourtTokens) and, when firstPathStep < lastPathStep,
// draws the paths of steps firstPathStep..lastPathStep (from 1) as the Lines command does
// in "Multi Step" mode, returning to the shown step. A first step of 0 draws no paths.
void drawShownStep(MainWindow& w, int firstPathStep, int lastPathStep);

// The shown step's caption: the play's name, "Step N of M" by the step list and the
// step's notes.
HandoutCaption shownStepCaption(MainWindow& w);
// The caption and the highlighted player `options` ask for, set on a scene of `w`'s
// court; the player's moves are read from the scene's paths.
void applyHandoutOptions(MainWindow& w, CourtScene& scene, const HandoutOptions& options);
// What the court panel shows now as a hand-out shows it with `options`.
CourtScene handoutScene(MainWindow& w, const HandoutOptions& options);

struct AnimationSettings {
    int framesPerMove = 120;  // the speed bar's first value
    int framesPerSecond = 50;
    bool paths = false;       // each move with its paths, as "Lines" draws them
    HandoutOptions handout;   // each frame captioned with the step being played
};

// Whether each move shows its paths: asked for, or to show a highlighted player's part.
bool animationShowsPaths(const AnimationSettings& settings);

// The captions the animation of the selected play shows, one a step; none when the
// options leave the caption out. Walks the play's steps.
std::vector<HandoutCaption> playCaptions(MainWindow& w, const HandoutOptions& options);

// Frames of the selected play: the first step held a second, every move as the
// playback glides it, the last step held a second.
int animationFrameCount(int steps, const AnimationSettings& settings);

// Plays the selected play of `w`, whose platform is `platform`, with "Start Animation"
// and hands every frame's scene to `frames`, with the number of frames that show it
// (the held steps are one scene for many frames); it returns false to stop. Returns
// whether every frame was handed over.
bool animatePlay(MainWindow& w, HeadlessPlatform& platform, const AnimationSettings& settings,
                 const std::function<bool(const CourtScene&, int)>& frames);

} // namespace velkaro
