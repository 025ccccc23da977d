/*
 * Turns the path marks of a step into one player's moves in words. playerMoves finds the token for
 * the uniform number, walks the marks in order and joins a phrase for each one that concerns that
 * token. Where the marks alone don't say enough, it measures on the window: the nearest teammate
 * names a screen's partner, and a nearby rim makes a move go to the basket.
 */
#include "app/player_moves.h"

#include "court/court_drawing.h"
#include "model/tokens.h"
#include "window/main_window.h"

#include <cmath>
#include <limits>

namespace velkaro {

namespace {

// A move that ends this close to a rim, over the court's width, goes to the basket.
constexpr double BasketReach = 0.16;

std::string number(int token)
{
    return std::to_string(UniformNumber[static_cast<size_t>(token)]);
}

bool isPlayer(int token)
{
    return token >= 1 && token <= MaxPlayers;
}

double centreX(const Control& c)
{
    return c.Left + c.Width / 2;
}

double centreY(const Control& c)
{
    return c.Top + c.Height / 2;
}

// The teammate standing nearest the place a screen is set.
int screenedPlayer(MainWindow& w, const PathMark& screen)
{
    // 0 means that no other player is shown. On equal distances the lower token wins, since only a
    // smaller distance replaces the best.
    int nearest = 0;
    double best = std::numeric_limits<double>::max();
    for (int k = 1; k <= MaxPlayers; ++k) {
        if (k == screen.token || !(w.tokens[k].Visible || w.uniformLabels[k].Visible))
            continue;
        const double distance = std::hypot(centreX(w.tokens[k]) - screen.x2, centreY(w.tokens[k]) - screen.y2);
        if (distance < best) {
            best = distance;
            nearest = k;
        }
    }
    return nearest;
}

std::string destination(MainWindow& w, const PathMark& move)
{
    const double width = w.courtPanel.Width;
    // The reach grows with the panel: at a width of 500, a move ending less than 80 from a rim
    // counts.
    for (const CourtPoint& rim : rimCentres(width, w.courtPanel.Height, w.fullCourtBox.value() == Checked))
        if (std::hypot(move.x2 - rim.x, move.y2 - rim.y) < BasketReach * width)
            return " to the basket";
    return {};
}

} // namespace

int playerToken(int uniformNumber)
{
    for (int k = 1; k <= MaxPlayers; ++k)
        if (UniformNumber[static_cast<size_t>(k)] == uniformNumber)
            return k;
    return 0;
}

std::string playerMoves(MainWindow& w, const std::vector<PathMark>& paths, int player)
{
    const int token = playerToken(player);
    std::string words;
    bool screened = false;  // his last move set a screen: the next one rolls off it
    const auto add = [&words](const std::string& phrase) { words += (words.empty() ? "" : ", ") + phrase; };
    for (const PathMark& mark : paths) {
        // A pass is drawn for the ball, so the player is matched as passer or receiver. It leaves
        // `screened` alone: a screen, a catch and then a run still reads as "roll".
        if (mark.token == BallToken && mark.line == PathMark::Line::Pass) {
            if (mark.passer == token && isPlayer(mark.receiver))
                add("pass to " + number(mark.receiver));
            else if (mark.receiver == token && isPlayer(mark.passer))
                add("catch the pass from " + number(mark.passer));
            continue;
        }
        if (mark.token != token)
            continue;
        // Tested before the screen flag, so a dribble that ends in a screen reads as a dribble.
        if (mark.line == PathMark::Line::Dribble) {
            add("dribble" + destination(w, mark));
            screened = false;
        } else if (mark.screen) {
            const int partner = screenedPlayer(w, mark);
            add(partner ? "set the screen for " + number(partner) : std::string("set a screen"));
            screened = true;
        } else {
            add((screened ? "roll" : "cut") + destination(w, mark));
            screened = false;
        }
    }
    return std::to_string(player) + ": " + (words.empty() ? "stays in place" : words);
}

} // namespace velkaro
