#include "court/layout.h"

#include "window/main_window.h"
#include "court/court_view.h"
#include "court/play_selection.h"

#include <array>
#include <cmath>
#include <exception>
#include <optional>

namespace velkaro {

namespace {

constexpr double MinimumWidth = 9500;
constexpr double MinimumHeight = 6300;
constexpr double BottomMargin = 100;
constexpr double SnapCourtWidth = 6330;
constexpr double ScaleTolerance = 0.05;

// A part of the layout that fails (a control that is missing, say) is left out and
// the rest of the layout still runs.
template <typename Step>
void skipOnFailure(Step step)
{
    try {
        step();
    } catch (const std::exception&) {
    }
}

double bottom(const Control& c)
{
    return c.Top + c.Height;
}

void keepMinimumSize(MainWindow& w)
{
    if (w.Width <= MinimumWidth)
        w.Width = MinimumWidth;
    if (w.Height <= MinimumHeight)
        w.Height = MinimumHeight;
}

void placeBottomOptions(MainWindow& w)
{
    const double H = w.Height;
    if (H - 4900 - BottomMargin <= 0)
        return;
    w.chkQuiz1[ShowDefenseBox].Top = H - 1850 - BottomMargin;
    w.chkQuiz1[FullCourtBox].Top = w.chkQuiz1[ShowDefenseBox].Top - w.chkQuiz1[ShowDefenseBox].Height;
    w.chkQuiz1[AutoUpdateBox].Top = w.chkQuiz1[FullCourtBox].Top;
    w.chkQuiz1[UniformNumbersBox].Top = w.chkQuiz1[ShowDefenseBox].Top;
    for (int i : {0, 1, 2, 6})
        w.cmdSave[i].Top = H - w.cmdSave[i].Height - 1100 - BottomMargin;
}

// Exit stands where EDIT would be; saving happens through the other commands.
void putExitInPlaceOfEdit(MainWindow& w)
{
    w.cmdExit.move(w.cmdSave[0].Left, w.cmdSave[0].Top);
    w.cmdSave[0].Visible = false;
}

// The control panel is the background of the whole window; the court and the play
// list lie above it.
void spanControlPanel(MainWindow& w)
{
    w.panelSituations[0].Height = w.Height - 450;
    w.panelSituations[0].Width = w.Width - 200;
}

void setSketchVisible(MainWindow& w, bool visible)
{
    for (int i = 0; i <= 4; ++i)
        w.SSSketch[i].Visible = visible;
}

void placeNotes(MainWindow& w)
{
    TextBox& notes = w.txtSituations;
    const double sketchTop = w.SSSketch[0].Top;
    const double conesBottom = bottom(w.cmbNumber[1]);
    const std::string& playersCaption = w.cmdSave[6].Caption;
    if (w.panelLineControl.Visible) {
        notes.Top = bottom(w.panelLineControl) + 100;
        if (sketchTop - notes.Top > 100) {
            notes.Height = sketchTop - notes.Top - 100;
            w.lblNotes.Visible = true;
        } else {
            notes.Height = 100;
            w.lblNotes.Visible = false;
        }
    } else if (playersCaption == "Notes") {
        // The player and cone counts are shown above the notes.
        notes.Top = conesBottom + 100;
        if (sketchTop - conesBottom > 200) {
            notes.Height = sketchTop - conesBottom - 200;
            setSketchVisible(w, true);
        } else {
            notes.Height = 100;
            setSketchVisible(w, false);
        }
    } else if (playersCaption == "Players") {
        if (sketchTop - conesBottom > 200) {
            notes.Top = bottom(w.lblNotes) + 100;
            notes.Height = sketchTop - bottom(w.lblNotes) - 200;
            setSketchVisible(w, true);
        } else {
            notes.Top = bottom(w.lblNotes) + 50;
            notes.Height = w.chkQuiz1[FullCourtBox].Top - notes.Top - 100;
            setSketchVisible(w, false);
            w.lblNotes.Visible = true;
        }
    } else {
        notes.Top = bottom(w.lblNotes) + 50;
        notes.Height = sketchTop - notes.Top - 100;
    }
    notes.Visible = notes.Height > 300;
}

// Sizes the court for the window and sets the scale. The scale in force is known
// only from the court's width; the court keeps the reference aspect ratio.
void sizeCourt(MainWindow& w)
{
    PictureBox& court = w.panelField;
    const double oldWidth = std::trunc(court.Width);
    const double oldHeight = std::trunc(court.Height);
    const double s0 = oldWidth / ReferenceCourtWidth;

    court.Width = w.Width - court.Left - 180;
    court.Height = w.Height - 340 - BottomMargin;

    const double a = s0 * court.Width / ReferenceCourtWidth;
    const double b = s0 * court.Height / ReferenceCourtHeight;
    const bool keepScale = std::fabs(b - 1) < ScaleTolerance || std::fabs(a - 1) < ScaleTolerance;
    if (keepScale) {
        w.model.ScaleX = s0;
        w.model.ScaleY = s0;
    } else {
        w.model.ScaleX = s0 * court.Width / oldWidth;
        w.model.ScaleY = s0 * court.Height / oldHeight;
        const double scale = std::min(w.model.ScaleX, w.model.ScaleY);
        w.model.ScaleX = scale;
        w.model.ScaleY = scale;
    }
    court.Height = w.model.ScaleY * ReferenceCourtHeight;
    court.Width = w.model.ScaleX * ReferenceCourtWidth;
    if (keepScale)
        court.Visible = true;

    // Close to the design size for the scale in force: keep that scale.
    const double W = w.Width, H = w.Height;
    if (9400 * s0 < W && W < 9990 * s0 && 6100 * s0 < H && H < 6800 * s0) {
        w.model.ScaleX = s0;
        w.model.ScaleY = s0;
        court.Height = ReferenceCourtHeight * s0;
        court.Width = SnapCourtWidth * s0;
    } else {
        w.court.clear();
    }
}

void placeWatermark(MainWindow& w)
{
    Label& mark = w.lblVelkaro[0];
    mark.Top = w.panelField.Height - 400;
    mark.Left = w.panelField.Width / 2 - mark.Width / 2 + 20;
    w.lblVelkaro[1].move(mark.Left + 10, mark.Top + 10);
}

void moveNumberLabelsOntoPlayers(MainWindow& w)
{
    for (int k = 1; k <= 5; ++k)
        w.lblFielder[k].move(w.imgInfielder[k].Left, w.imgInfielder[k].Top);
}

void putTokensHome(MainWindow& w)
{
    for (int i = 0; i <= TokenMax; ++i) {
        const auto& home = w.model.HomePos[static_cast<size_t>(20 + i)];
        w.imgInfielder[i].move(w.model.ScaleX * home[1], w.model.ScaleY * home[2]);
    }
    moveNumberLabelsOntoPlayers(w);
}

// A step with unsaved changes, in file units at the scale it was shown in: a resize
// must not throw away what the user moved but not yet saved.
struct EditedStep {
    std::array<long, TokenCount> left{}, top{}, stepLeft{}, stepTop{};
};

EditedStep captureEditedStep(MainWindow& w)
{
    EditedStep step;
    const double sx = w.model.ScaleX, sy = w.model.ScaleY;
    for (int i = 0; i <= TokenMax; ++i) {
        const auto n = static_cast<size_t>(i);
        step.left[n] = toFileUnits(w.imgInfielder[i].Left, sx);
        step.top[n] = toFileUnits(w.imgInfielder[i].Top, sy);
        step.stepLeft[n] = toFileUnits(w.model.StepPos[n][1], sx);
        step.stepTop[n] = toFileUnits(w.model.StepPos[n][2], sy);
    }
    return step;
}

void restoreEditedStep(MainWindow& w, const EditedStep& step)
{
    const double sx = w.model.ScaleX, sy = w.model.ScaleY;
    for (int i = 0; i <= TokenMax; ++i) {
        const auto n = static_cast<size_t>(i);
        w.imgInfielder[i].move(sx * static_cast<double>(step.left[n]), sy * static_cast<double>(step.top[n]));
        w.model.StepPos[n][1] = sx * static_cast<double>(step.stepLeft[n]);
        w.model.StepPos[n][2] = sy * static_cast<double>(step.stepTop[n]);
    }
    moveNumberLabelsOntoPlayers(w);
}

void placeBench(MainWindow& w)
{
    w.lblBench.move(w.model.ScaleX * w.model.HomePos[19][1], w.model.ScaleY * w.model.HomePos[19][2]);
}

// The play list stands right of the court, or is hidden when it would reach past
// the window's edge.
void placePlayList(MainWindow& w)
{
    ListBox& list = w.lstPlays;
    list.Top = w.panelField.Top;
    list.Left = w.panelField.Left + w.panelField.Width + 50;
    list.Visible = list.Left + list.Width <= w.Width;
    list.Height = w.Height - list.Top - 1000;
}

void placeStatusLine(MainWindow& w)
{
    PictureBox& panel = w.panelSituations[0];
    if (panel.Height < w.panelField.Height)
        panel.Height = w.panelField.Height;
    w.lblStatusLine.Left = panel.Left;
    w.lblStatusLine.Top = panel.Height - w.lblStatusLine.Height - 100;
}

void placeLowerStepButtons(MainWindow& w)
{
    Image& forward = w.pctLineUp[51];
    forward.Top = w.Height - forward.Height - 700;
    forward.Left = w.Width - forward.Width - 400;
    forward.bringToFront();
    Image& back = w.pctLineUp[50];
    back.Top = w.Height - forward.Height - 700;
    back.Left = forward.Left - back.Width - 200;
}

} // namespace

void wireLayout(MainWindow& w)
{
    w.onResize = [&w] { layoutMainWindow(w); };
}

void layoutMainWindow(MainWindow& w)
{
    std::optional<EditedStep> edited;
    if (w.EditMode() == "SAVE")
        skipOnFailure([&] { edited = captureEditedStep(w); });

    skipOnFailure([&] { keepMinimumSize(w); });
    skipOnFailure([&] { placeBottomOptions(w); });
    skipOnFailure([&] { putExitInPlaceOfEdit(w); });
    skipOnFailure([&] { w.panelLineControl.Top = bottom(w.lblNotes); });
    skipOnFailure([&] { spanControlPanel(w); });
    skipOnFailure([&] {
        for (int i = 0; i <= 4; ++i)
            w.SSSketch[i].Top = w.Height - 2700 - BottomMargin;
    });
    skipOnFailure([&] { placeNotes(w); });
    skipOnFailure([&] { sizeCourt(w); });
    skipOnFailure([&] { MakeCourt(w); });
    skipOnFailure([&] { placeWatermark(w); });
    skipOnFailure([&] { putTokensHome(w); });
    skipOnFailure([&] {
        if (edited)
            restoreEditedStep(w, *edited);
        else if (w.panelSituations[0].Visible)
            Combo2_Click(w, 0);  // reloads the shown step at the new scale
    });
    skipOnFailure([&] { placeBench(w); });
    skipOnFailure([&] { placePlayList(w); });
    skipOnFailure([&] { placeStatusLine(w); });
    skipOnFailure([&] { placeLowerStepButtons(w); });
}

} // namespace velkaro
