#pragma once

// One player's part of a play in words, from the paths drawn for him: "4: set the
// screen for 1, roll to the basket".

#include "platform/court_scene.h"

#include <string>

namespace velkaro {

class MainWindow;

// The moves of the player with uniform number `player` (1-5) among `paths`, in the
// order drawn, the other players named by where they stand in `w`.
std::string playerMoves(MainWindow& w, const std::vector<PathMark>& paths, int player);

// The token of the offensive player with this uniform number (1-5).
int playerToken(int uniformNumber);

} // namespace velkaro
