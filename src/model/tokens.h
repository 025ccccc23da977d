#pragma once

// Which token index is which: 0 the ball, 1..5 offence, 6..10 defence (k + 5 guards
// offensive player k), 11..18 cones, 19 and 20 the extra pass-option balls.

#include <array>
#include <string>

namespace velkaro {

inline constexpr int BallToken = 0;
inline constexpr int SecondPassOptionToken = 19;
inline constexpr int ThirdPassOptionToken = 20;

// Player number n (1..5) is token ShowOrder[n - 1].
inline constexpr std::array<int, 5> ShowOrder{1, 4, 5, 2, 3};

// The players and cones lists offer the counts 0..MaxPlayers and 0..MaxCones.
inline constexpr int MaxPlayers = 5;
inline constexpr int MaxCones = 10;

// Uniform number shown for offensive token 1..5: 1, 4, 5, 2, 3.
inline constexpr std::array<int, 6> UniformNumber{0, 1, 4, 5, 2, 3};

inline bool isOffensivePlayer(int token) { return token > 0 && token < 6; }

struct TokenDesign {
    double left, top;     // file units
    double width, height; // twips
    const char* picture;
    bool stretch;
};

// Design layout of the 21 tokens.
extern const std::array<TokenDesign, 21> TokenDesigns;

// The number labels over the players at the window's design size: box in twips, font in points.
inline constexpr double UniformLabelWidth = 405;
inline constexpr double UniformLabelHeight = 375;
inline constexpr double UniformLabelPoints = 18;

// The watermark "Velkaro" and the playbook's title on the court at the window's design
// size: boxes and the title's top in twips, fonts in points.
inline constexpr double WatermarkWidth = 1695;
inline constexpr double WatermarkHeight = 300;
inline constexpr double WatermarkPoints = 12;
inline constexpr double TitleTop = 30;
inline constexpr double TitleWidth = 2130;
inline constexpr double TitleHeight = 465;
inline constexpr double TitlePoints = 9;

// Bench label: left and top in file units.
inline constexpr double BenchLeft = 270;
inline constexpr double BenchTop = 4350;

} // namespace velkaro
