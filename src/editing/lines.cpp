#include "editing/lines.h"

#include "window/main_window.h"
#include "window/load_play_step.h"
#include "court/court_view.h"
#include "court/layout.h"
#include "editing/edit_history.h"
#include "editing/save_step.h"
#include "model/tokens.h"
#include "storage/playbook_format.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace velkaro {

namespace {

constexpr int LastOffensiveToken = 5;
constexpr int LastDefensiveToken = 10;
// The holder before a step is looked for among tokens 0..9, the one after among 0..10.
constexpr int LastHolderBefore = 9;
constexpr int LastHolderAfter = 10;
constexpr int KeepsBallToken = 8;
// Distances the rules measure are file units, so the same paths show at every court size.
constexpr long HoldingDistance = 250;
constexpr double MinimumPathForEnd = 100;

// Sizes of what is drawn, in twips at the design size; they grow with the court above it.
constexpr double ArrowLength = 150;  // also the unit the dribble wave is cut into
constexpr double ArrowHalfWidth = 50;  // also half the screen bar
constexpr double Pi = 3.14159;
constexpr double HalfPi = 1.570795;

constexpr int NoLine = 3;
constexpr int Arrowhead = 0;
constexpr int ScreenBar = 1;
constexpr int ExtraBallOnCourt = 2;

const char* const NoPlaybookMessage = "Press <OPEN PLAYBOOK> to load your playbook";
const char* const MoreStepsMessage =
    "Select a step or press <Add> to add additional STEPS to this play.  With each step move the players to "
    "their desired locations and then press <SAVE>.  All Players and the ball can move in a straight line "
    "only.  Simulate an arc with multiple steps.  During the animation players will move from their current "
    "positions in the previous step to the positions you set in the next step.";
const char* const MoreStepsTitle = "Additional Steps Required";
const char* const NoStepsSelectedStatus = "Select the steps to draw in the step list";

bool isExtraBall(int token)
{
    return token == SecondPassOptionToken || token == ThirdPassOptionToken;
}

size_t row(int token)
{
    return static_cast<size_t>(token);
}

struct Point {
    double x = 0, y = 0;
};

Point placeOf(const Control& token)
{
    return {token.Left, token.Top};
}

Point centreOf(Point topLeft, const Control& token)
{
    return {topLeft.x + token.Width / 2, topLeft.y + token.Height / 2};
}

// Direction of a move as the paths measure it: the arctangent of dy/dx, with
// vertical moves set apart.
double moveAngle(double dx, double dy)
{
    if (dx == 0)
        return dy > 0 ? -HalfPi : HalfPi;
    return std::atan(dy / dx);
}

struct TokenStyle {
    int line = 0;  // 0 solid, 1 dashed, 2 dotted, 3 no line
    int end = Arrowhead;
    Colour colour;
};

TokenStyle styleOf(MainWindow& w, int token)
{
    const TokenDetails& details = w.model.details[row(token)];
    const std::string& code = details.style;
    TokenStyle style;
    // The last character is the end symbol; extra balls always end in an arrowhead.
    if (!isExtraBall(token) && !code.empty())
        style.end = static_cast<int>(val(code.substr(code.size() - 1)));
    // A code of two characters or more starts with the line style.
    if (code.size() >= 2) {
        const size_t first = code.find_first_not_of(' ');
        if (first != std::string::npos)
            style.line = static_cast<int>(val(code.substr(first, 1)));
    }
    style.colour = Colour::fromNumber(static_cast<long>(val(details.lineColour)));
    return style;
}

PenStyle penFor(int lineStyle)
{
    switch (lineStyle) {
    case 1:
        return PenStyle::Dash;
    case 2:
        return PenStyle::Dot;
    default:
        return PenStyle::Solid;
    }
}

// Reads step `index` of the shown play and puts the tokens at its places, so the
// court shows that step whether or not the step list raised a load of its own.
void loadStep(MainWindow& w, int index)
{
    ComboBox& plays = w.playBox;
    if (plays.listIndex() < 0)
        return;  // no play yet: nothing to read
    loadPlayStep(w, playbookPath(w), plays.itemData(plays.listIndex()), index);
    w.loadedStepEntry = w.stepList.listIndex();
    w.loadedPlayEntry = plays.listIndex();
    for (int i = 0; i <= TokenMax; ++i)
        w.tokens[i].move(w.model.stepPlaces[row(i)].left, w.model.stepPlaces[row(i)].top);
    for (int k = 1; k <= LastOffensiveToken; ++k)
        w.uniformLabels[k].move(w.tokens[k].Left, w.tokens[k].Top);
}

// Step numbers counted from 1.
struct StepRange {
    int first = 0;
    int last = 0;
};

// The steps to walk; nothing when "Multi Step" has no step selected. A single step
// on the last step, when the paths are being turned on, starts again at step 1.
std::optional<StepRange> chooseRange(MainWindow& w, int& shownStep)
{
    const int steps = w.stepList.listCount();
    if (w.multiStepOption.value()) {
        std::optional<StepRange> range;
        for (int i = 0; i < w.stepRangeList.listCount(); ++i) {
            if (!w.stepRangeList.selected(i))
                continue;
            if (!range)
                range = StepRange{i + 1, i + 1};
            range->last = i + 1;
        }
        return range;
    }
    if (w.combineBox.value() == Checked)
        return StepRange{shownStep + 1, steps >= shownStep + 3 ? shownStep + 3 : steps};
    if (w.pathsState() == PathsState::Hidden && shownStep == steps - 1) {
        w.stepList.setListIndex(0);
        shownStep = 0;
    }
    return StepRange{shownStep + 1, shownStep + 2};
}

void tellNothingToDraw(MainWindow& w)
{
    if (w.playBox.listCount() == 0)
        w.platform.messageBox(NoPlaybookMessage);
    else
        w.platform.messageBox(MoreStepsMessage, MessageButtons::Ok, MoreStepsTitle);
}

// One drawing: walks the range step by step and draws every shown token's move.
class PathDrawing {
public:
    PathDrawing(MainWindow& w, StepRange range) : w_(w), range_(range), zoom_(courtZoom(w))
    {
        const bool defense = w.lineDefenseBox.value() == Checked;
        for (int i = 0; i <= LastOffensiveToken; ++i)
            shown_[row(i)] = onCourt(i);
        for (int i = LastOffensiveToken + 1; i <= LastDefensiveToken; ++i)
            shown_[row(i)] = defense && w.tokens[i].Visible;
    }

    void walkStep(int s)
    {
        if (w_.multiStepOption.value() && s >= 2 && !w_.stepRangeList.selected(s - 1))
            return;
        for (int i = 0; i <= TokenMax; ++i)
            previous_[row(i)] = placeOf(w_.tokens[i]);
        const int holderBefore = ballHolder(w_, LastHolderBefore);
        if (s > w_.stepList.listCount())
            return;

        w_.stepList.setListIndex(s - 1);
        for (int i = 0; i <= TokenMax; ++i)
            w_.tokens[i].Visible = false;
        loadStep(w_, s - 1);

        for (int i = 0; i <= TokenMax; ++i) {
            const Point now = placeOf(w_.tokens[i]);
            if (now.x == previous_[row(i)].x && now.y == previous_[row(i)].y)
                continue;
            moveStart_[row(i)] = previous_[row(i)];
            // An extra ball put on the court in this step is passed from the ball.
            if (isExtraBall(i) && val(w_.model.details[row(i)].style) == ExtraBallOnCourt) {
                shown_[row(i)] = true;
                previous_[row(i)] = previous_[row(BallToken)];
            }
        }
        const int holderAfter = ballHolder(w_, LastHolderAfter);

        // The first step of the range only sets where the paths start.
        if (s == range_.first)
            return;
        for (int i = 0; i <= TokenMax; ++i)
            if (shown_[row(i)])
                drawToken(i, s == range_.last, holderBefore, holderAfter);
    }

private:
    // An offensive player shown by its number label has its path drawn too.
    bool onCourt(int token) const
    {
        if (w_.tokens[token].Visible)
            return true;
        return isOffensivePlayer(token) && w_.uniformLabels[token].Visible;
    }

    // Cones and extra balls wait off the court; one sent back there is put away, not moved.
    bool putAway(int i) const
    {
        const Image& token = w_.tokens[i];
        const auto& home = w_.model.homePlaces[row(i)];
        return i > LastDefensiveToken && token.Left == w_.model.scaleX * home.left &&
               token.Top == w_.model.scaleY * home.top;
    }

    void drawToken(int i, bool lastOfRange, int holderBefore, int holderAfter)
    {
        if (putAway(i))
            return;
        const Image& token = w_.tokens[i];
        const Point from = centreOf(previous_[row(i)], token);
        const Point to = centreOf(placeOf(token), token);
        length_[row(i)] += std::fabs(to.x - from.x) / w_.model.scaleX + std::fabs(to.y - from.y) / w_.model.scaleY;

        const TokenStyle style = styleOf(w_, i);
        Canvas& court = w_.court;
        court.setPenStyle(penFor(style.line));
        // The pen the path before left decides the style: after a thick path (or any wide
        // pen left on the court) this one is solid, whatever "Thick" says now.
        if (court.penWidth() > 1)
            court.setPenStyle(PenStyle::Solid);
        court.setPenWidth(w_.thickBox.value() == Checked ? 2 : 1);
        const size_t firstPrimitive = court.drawn().size();
        PathMark mark;
        mark.token = i;
        mark.x1 = from.x, mark.y1 = from.y, mark.x2 = to.x, mark.y2 = to.y;
        mark.colour = style.colour;
        mark.thick = w_.thickBox.value() == Checked;
        mark.zoom = zoom_;
        mark.line = PathMark::Line::None;
        mark.screen = style.end == ScreenBar;

        const bool drawsLine = style.line != NoLine;
        const bool pass = holderBefore != holderAfter;
        if (i == BallToken) {
            court.setPenStyle(PenStyle::Dot);
            if (drawsLine && pass) {
                court.line(from.x, from.y, to.x, to.y, style.colour);
                mark.line = PathMark::Line::Pass;
                mark.passer = holderBefore;
                mark.receiver = holderAfter;
            }
        } else if (isExtraBall(i)) {
            court.setPenStyle(PenStyle::Dot);
            if (drawsLine) {
                court.line(from.x, from.y, to.x, to.y, style.colour);
                mark.line = PathMark::Line::Pass;
            }
        } else if (i == holderBefore && i == holderAfter) {
            dribbleWave(from, to, lastOfRange);
            mark.line = PathMark::Line::Dribble;
        } else if (drawsLine) {
            court.line(from.x, from.y, to.x, to.y, style.colour);
            mark.line = PathMark::Line::Move;
            mark.style = penFor(style.line);
        }

        if (lastOfRange) {
            // The symbol points along the token's last move; an extra ball's along the ball's.
            const int mover = isExtraBall(i) ? BallToken : i;
            const Point start = centreOf(moveStart_[row(mover)], w_.tokens[mover]);
            if (length_[row(i)] > MinimumPathForEnd && !(i == BallToken && !pass) && drawsLine &&
                endSymbol(start, to, style.end, style.colour)) {
                mark.end = style.end == Arrowhead ? PathMark::End::Arrowhead : PathMark::End::ScreenBar;
                mark.endFromX = start.x, mark.endFromY = start.y;
            }
        }
        // A token that stood still this step has no move to show.
        const bool moved = from.x != to.x || from.y != to.y;
        if ((mark.line != PathMark::Line::None && moved) || mark.end != PathMark::End::None)
            court.markPath(mark, firstPrimitive);
    }

    // Small arcs along the move, alternately flat and tall; at the end of the range
    // the last two segments stay free for the arrowhead.
    void dribbleWave(Point from, Point to, bool lastOfRange)
    {
        const double dx = to.x - from.x, dy = to.y - from.y;
        if (dx == 0 && dy == 0)
            return;
        const double angle = moveAngle(dx, dy);
        const double length = std::sqrt(dx * dx + dy * dy);
        double segment = length / (ArrowLength * zoom_);
        int count = 2 * static_cast<int>(std::floor(segment));
        if (count > 0)
            segment = length / count;
        if (lastOfRange)
            count -= 2;
        const double stepX = std::cos(angle) * segment, stepY = std::sin(angle) * segment;
        double sumX = 0, sumY = 0;
        Canvas& court = w_.court;
        for (int k = 1; k <= count; ++k) {
            sumX += stepX;
            sumY += stepY;
            const double x = to.x > from.x ? from.x + std::fabs(sumX) : from.x - std::fabs(sumX);
            const double y = to.y > from.y ? from.y + std::fabs(sumY) : from.y - std::fabs(sumY);
            court.setPenStyle(PenStyle::DashDotDot);
            if (k % 2 == 1)
                court.arc(x, y, segment / 2, angle - Pi, angle, 0);
            else
                court.arc(x, y, segment / 2, angle, angle - Pi, 5);
        }
    }

    // Arrowhead with its tip at `to`, or a bar across the move through `to`. Returns
    // whether one was drawn.
    bool endSymbol(Point from, Point to, int symbol, Colour colour)
    {
        const double dx = to.x - from.x, dy = to.y - from.y;
        if (dx == 0 && dy == 0)
            return false;
        const double angle = moveAngle(dx, dy);
        const double back = std::sqrt(dx * dx + dy * dy) - ArrowLength * zoom_;
        const double sense = to.x > from.x ? 1 : -1;
        const Point base{from.x + sense * std::cos(angle) * back, from.y + sense * std::sin(angle) * back};
        const double halfWidth = ArrowHalfWidth * zoom_;
        const double hx = halfWidth * std::sin(angle), hy = halfWidth * std::cos(angle);
        Canvas& court = w_.court;
        court.setPenStyle(PenStyle::Solid);
        if (symbol == Arrowhead) {
            const Point p1{base.x + hx, base.y - hy}, p2{base.x - hx, base.y + hy};
            court.line(to.x, to.y, p1.x, p1.y, colour);
            court.line(to.x, to.y, p2.x, p2.y, colour);
            court.line(p2.x, p2.y, p1.x, p1.y, colour);
            return true;
        }
        if (symbol == ScreenBar) {
            court.line(to.x + 2 * hx, to.y - 2 * hy, to.x - 2 * hx, to.y + 2 * hy, colour);
            return true;
        }
        return false;
    }

    MainWindow& w_;
    StepRange range_;
    double zoom_;
    std::array<bool, TokenCount> shown_{};
    std::array<Point, TokenCount> previous_{};
    std::array<Point, TokenCount> moveStart_{};
    std::array<double, TokenCount> length_{};  // file units
};

void returnToStep(MainWindow& w, int step)
{
    w.stepList.setListIndex(step);
    loadStep(w, step);
    w.tokens[BallToken].Visible = true;
    showCourtTokens(w, 0);
    showCourtTokens(w, 1);
}

void showLineControls(MainWindow& w)
{
    Frame& frame = w.lineControlsFrame;
    frame.Visible = true;
    frame.bringToFront();
    w.stepRangeList.bringToFront();
    arrangeControlPanel(w);
}

void hidePaths(MainWindow& w)
{
    w.courtPanel.Picture.clear();
    w.setPathsState(PathsState::Hidden);
    w.notesLabel.Visible = true;
    w.lineControlsFrame.Visible = false;
    layoutMainWindow(w);
    w.editSaveButton.Enabled = true;
    w.resetButton.Enabled = true;
    redrawCourt(w);
}

// A window that only changed size draws again without telling the coach once more
// that there is nothing to draw.
enum class WhenNothingToDraw { Tell, StayQuiet };

void drawPaths(MainWindow& w, WhenNothingToDraw tell)
{
    // Paths already on the court belong to an earlier drawing.
    if (w.pathsState() != PathsState::Hidden)
        redrawCourt(w);
    loadStep(w, w.stepList.listIndex());
    w.resetButton.Enabled = false;

    int shownStep = w.stepList.listIndex();
    const std::optional<StepRange> range = chooseRange(w, shownStep);
    w.setPathsState(PathsState::Shown);
    if (range && range->first == 1 && range->last == 1 && tell == WhenNothingToDraw::Tell)
        tellNothingToDraw(w);
    if (range) {
        PathDrawing drawing(w, *range);
        for (int s = range->first; s <= range->last; ++s)
            drawing.walkStep(s);
    }
    returnToStep(w, shownStep);
    if (!range)
        w.setStatus(NoStepsSelectedStatus);
}

} // namespace

void wireLines(MainWindow& w)
{
    w.singleStepOption.onClick = [&w] { w.stepRangeList.Visible = false; };
    w.multiStepOption.onClick = [&w] { w.stepRangeList.Visible = true; };
    // Shown paths follow the steps picked for them at once.
    w.stepRangeList.onClick = [&w] {
        if (w.pathsState() != PathsState::Shown || !w.multiStepOption.value())
            return;
        w.setPathsState(PathsState::RedrawRequested);
        linesCommand(w);
        if (w.pathsState() == PathsState::RedrawRequested)  // the coach cancelled the save prompt
            w.setPathsState(PathsState::Shown);
    };
}

void linesCommand(MainWindow& w)
{
    // Read before the save prompt: a save redraws shown paths and leaves "Off", and a
    // redraw request must still redraw rather than turn the paths off.
    const PathsState state = w.pathsState();
    if (!askSaveChanges(w))
        return;
    if (state == PathsState::Hidden)
        w.stepList.setListIndex(0);
    if (state != PathsState::Shown) {
        showLineControls(w);
        drawStepLines(w);
        return;
    }
    hidePaths(w);
}

void drawStepLines(MainWindow& w)
{
    drawPaths(w, WhenNothingToDraw::Tell);
}

void redrawShownPaths(MainWindow& w)
{
    const PathsState state = w.pathsState();
    if (state == PathsState::Hidden || w.playbackRunning)
        return;
    // The drawing walks the range through the file. The shown step comes back as it
    // was, unsaved changes included, and the walk is no edit for the history.
    const CourtState shown = captureCourt(w);
    const bool changed = w.stepChanged();
    const auto redraw = [&] {
        drawPaths(w, WhenNothingToDraw::StayQuiet);
        restoreCourt(w, shown);
    };
    if (w.history)
        w.history->runUnrecorded(redraw);
    else
        redraw();
    w.setStepChanged(changed);
    w.setPathsState(state);
}

int ballHolder(MainWindow& w, int lastToken)
{
    // Measured in the units the file holds, as a save would write the places.
    const auto left = [&w](int i) { return toFileUnits(w.tokens[i].Left, w.model.scaleX); };
    const auto top = [&w](int i) { return toFileUnits(w.tokens[i].Top, w.model.scaleY); };
    int holder = BallToken;
    for (int i = BallToken; i <= lastToken && holder != KeepsBallToken; ++i) {
        if (std::labs(left(i) - left(BallToken)) < HoldingDistance && std::labs(top(i) - top(BallToken)) < HoldingDistance)
            holder = i;
    }
    return holder;
}

} // namespace velkaro
