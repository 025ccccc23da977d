#include "manipulation/drag_drop.h"

#include "window/main_window.h"
#include "dialogs/style_holder.h"
#include "manipulation/pass_options.h"
#include "manipulation/sketch.h"
#include "court/court_view.h"
#include "model/tokens.h"

#include <algorithm>
#include <array>
#include <exception>

namespace velkaro {

namespace {

// Status line text while the pointer is over token i.
std::string tokenStatusText(int i)
{
    static const std::array<const char*, TokenCount> texts{
        "Basketball",
        "Offensive Guard", "Offensive Forward", "Offensive Center", "Offensive Guard", "Offensive Forward",
        "Defensive Guard", "Defensive Forward", "Defensive Center", "Defensive Guard", "Defensive Forward",
        "Cone1", "Cone2", "Cone3", "Ball", "Cone5", "Cone6", "Cone7", "Cone8",
        "Extra Ball/Pass 2", "Extra Ball/Pass 3"};
    return texts.at(static_cast<size_t>(i));
}

void enableAfterDrop(MainWindow& w)
{
    w.benchLabel.Enabled = true;
    for (int i = 0; i <= TokenMax; ++i)
        w.tokens[i].Enabled = true;
}

void removePlayerFrames(MainWindow& w)
{
    for (int k = 1; k <= 5; ++k) {
        w.tokens[k].BorderStyle = 0;
        w.uniformLabels[k].BorderStyle = 0;
    }
}

// Moves the dragged token to its drop place. A token that lands elsewhere marks the
// step as changed even when no drag-over saw the pointer move: a player dragged by its
// number label (Uniform# on, picture hidden) reaches no token's drag-over at all.
void placeDropped(MainWindow& w, Image& dragged, double left, double top)
{
    if (left != dragged.Left || top != dragged.Top)
        w.setStepChanged(true);
    dragged.move(left, top);
}

// The number label stands at its player's corner, in front of the player.
void labelFollowsPlayer(MainWindow& w, int k)
{
    Image& player = w.tokens[k];
    w.uniformLabels[k].move(player.Left, player.Top);
    w.uniformLabels[k].bringToFront();
}

// A press on token i, or on number label i, drags token i.
void pressToken(MainWindow& w, int i, const MouseEvent& e)
{
    if (w.controlPanel.Visible && !w.playbackRunning)
        w.tokens[BallToken].Visible = true;
    // The bench label lies on the court; disabled, it lets the drop reach the court.
    w.benchLabel.Enabled = false;
    w.grabX = e.x;
    w.grabY = e.y;
    w.selectedToken = i;
    w.platform.beginDrag(w.tokens[i]);
    loadTokenStyle(w, i);
}

void dragOverToken(MainWindow& w, int j, const DragEvent& e)
{
    if (e.source != &w.tokens[w.selectedToken]) {
        // An option button is carried over token j: frame the token it would land on.
        w.tokens[j].BorderStyle = e.state == drag::leave ? 0 : 1;
    } else if (e.x != w.grabX || e.y != w.grabY) {
        w.setStepChanged(true);
    }
    w.setStatus(tokenStatusText(j));
}

void warnDuplicateNumbers(MainWindow& w, int selected)
{
    for (int k = 1; k <= 5; ++k)
        if (k != selected && w.uniformNumbers[static_cast<size_t>(k)] == w.uniformNumbers[static_cast<size_t>(selected)])
            w.platform.messageBox("A Player with the same number is already on the court");
}

// A drop on token j (or on its number label), x and y relative to it.
void dropOnToken(MainWindow& w, int j, const DragEvent& e)
{
    optionDroppedOnToken(w, j, e);

    // Read after the option drop: a screen drop selects token j.
    const int t = w.selectedToken;
    Image& dragged = w.tokens[t];
    if (e.source == &dragged) {
        if (j != t) {
            Image& target = w.tokens[j];
            placeDropped(w, dragged, target.Left + e.x - dragged.Width / 2, target.Top + e.y - dragged.Height / 2);
        } else {
            placeDropped(w, dragged, dragged.Left + e.x - w.grabX, dragged.Top + e.y - w.grabY);
        }
        if (isOffensivePlayer(t))
            labelFollowsPlayer(w, t);
    } else if (isOffensivePlayer(t)) {
        warnDuplicateNumbers(w, t);
    }
    enableAfterDrop(w);
    if (isOffensivePlayer(t)) {
        w.tokens[j].BorderStyle = 0;
        if (isOffensivePlayer(j))
            w.uniformLabels[j].BorderStyle = 0;
    }
}

void dropOnCourt(MainWindow& w, const DragEvent& e)
{
    enableAfterDrop(w);
    const int t = w.selectedToken;
    Image& dragged = w.tokens[t];
    if (e.source == &dragged)
        placeDropped(w, dragged, e.x - dragged.Width / 2, e.y - dragged.Height / 2);
    for (int k = 1; k <= 5; ++k)
        w.uniformLabels[k].move(w.tokens[k].Left, w.tokens[k].Top);
    optionDroppedOnCourt(w, e);
    if (isOffensivePlayer(t))
        labelFollowsPlayer(w, t);
}

// How far an arrow key moves the selected token, in panel twips: alone, and with Shift.
constexpr double SmallKeyStep = 30;
constexpr double LargeKeyStep = 300;

bool standsOnCourt(MainWindow& w, int i)
{
    return w.tokens[i].Visible || (isOffensivePlayer(i) && w.uniformLabels[i].Visible);
}

// The next token standing on the court after `from` in token order, or before it
// for a negative direction.
int nextTokenOnCourt(MainWindow& w, int from, int direction)
{
    for (int n = 1; n <= TokenCount; ++n) {
        const int i = ((from + direction * n) % TokenCount + TokenCount) % TokenCount;
        if (standsOnCourt(w, i))
            return i;
    }
    return from;
}

// With the court focused: Tab and Shift+Tab step through the tokens on the court, the
// number keys 1 to 5 pick a player by his number and B the ball; the arrow keys move the
// picked token as a drag would, kept on the court.
void keyOnCourt(MainWindow& w, int key)
{
    if (w.playbackRunning)
        return;
    if ((key & ~keys::shift) == keys::tab) {
        w.selectedToken = nextTokenOnCourt(w, w.selectedToken, key & keys::shift ? -1 : 1);
    } else if (key >= '1' && key <= '5') {
        w.selectedToken = ShowOrder[static_cast<size_t>(key - '1')];
    } else if (key == 'B') {
        w.selectedToken = BallToken;
    } else {
        const double step = key & keys::shift ? LargeKeyStep : SmallKeyStep;
        double dx = 0, dy = 0;
        switch (key & ~keys::shift) {
        case keys::left: dx = -step; break;
        case keys::right: dx = step; break;
        case keys::up: dy = -step; break;
        case keys::down: dy = step; break;
        default: return;
        }
        const int t = w.selectedToken;
        if (!standsOnCourt(w, t))
            return;
        Image& token = w.tokens[t];
        const double left = std::clamp(token.Left + dx, 0.0, std::max(0.0, w.courtPanel.Width - token.Width));
        const double top = std::clamp(token.Top + dy, 0.0, std::max(0.0, w.courtPanel.Height - token.Height));
        placeDropped(w, token, left, top);
        if (isOffensivePlayer(t))
            labelFollowsPlayer(w, t);
        showCourtTokens(w, 0);  // a pass-option ball may now rest on a player, or no longer
    }
    w.setStatus(tokenStatusText(w.selectedToken));
    loadTokenStyle(w, w.selectedToken);
}

} // namespace

void wireDragDrop(MainWindow& w)
{
    for (int i = 0; i <= TokenMax; ++i) {
        Image& token = w.tokens[i];
        token.onMouseDown = [&w, i](const MouseEvent& e) { pressToken(w, i, e); };
        token.onDragOver = [&w, i](const DragEvent& e) { dragOverToken(w, i, e); };
        token.onDragDrop = [&w, i](const DragEvent& e) { dropOnToken(w, i, e); };
        token.onMouseMove = [&w, i](const MouseEvent&) { w.setStatus(tokenStatusText(i)); };
        token.onMouseUp = [&w](const MouseEvent&) {
            for (int k = 0; k <= TokenMax; ++k)
                w.tokens[k].Enabled = true;
        };
        token.onClick = [&token] { token.BorderStyle = 0; };
    }
    for (int k = 1; k <= 5; ++k) {
        Label& label = w.uniformLabels[k];
        label.onMouseDown = [&w, k](const MouseEvent& e) { pressToken(w, k, e); };
        label.onDragOver = [&w, k](const DragEvent&) { w.setStatus(tokenStatusText(k)); };
        label.onDragDrop = [&w, k](const DragEvent& e) {
            // A failure here ends this drop quietly.
            try {
                dropOnToken(w, k, e);
            } catch (const std::exception&) {
            }
        };
    }
    w.courtPanel.onDragDrop = [&w](const DragEvent& e) { dropOnCourt(w, e); };
    w.courtPanel.onKeyDown = [&w](int key) { keyOnCourt(w, key); };
    w.courtPanel.onMouseMove = [&w](const MouseEvent& e) {
        sketchOnCourt(w, e);
        removePlayerFrames(w);
    };
}

} // namespace velkaro
