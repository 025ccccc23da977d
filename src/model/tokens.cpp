/*
 * Defines the constant table of the tokens' design boxes and pictures; it holds data only, with no
 * logic.
 */
#include "model/tokens.h"

namespace velkaro {

// A row's position is its token number, so the rows must keep this order: row 2 shows player4
// because UniformNumber[2] is 4, and row 6 is the guard of row 1.
const std::array<TokenDesign, 21> TokenDesigns{{
    {1530, 2580, 315, 345, "ball", true},
    {1800, 2940, 360, 360, "player1", false},
    {1680, 960, 360, 360, "player4", false},
    {3570, 2760, 360, 360, "player5", false},
    {5340, 3000, 360, 360, "player2", false},
    {5340, 960, 360, 360, "player3", false},
    {1530, 2130, 360, 360, "defender", false},
    {1530, 480, 360, 360, "defender", false},
    {3000, 1890, 360, 360, "defender", false},
    {4380, 2160, 360, 360, "defender", false},
    {4320, 450, 360, 360, "defender", false},
    {90, 4830, 480, 480, "cone", false},
    {630, 4830, 480, 480, "cone", false},
    {1170, 4830, 480, 480, "cone", false},
    {1650, 4830, 480, 480, "cone", false},
    {4290, 4830, 435, 420, "cone", true},
    {4770, 4830, 405, 420, "cone", true},
    {5220, 4830, 375, 420, "cone", true},
    {5670, 4830, 390, 420, "cone", true},
    {6210, 4890, 165, 165, "smallball", true},
    {6210, 4650, 165, 165, "smallball", true},
}};

} // namespace velkaro
