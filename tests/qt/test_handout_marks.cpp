// The paths of hand-outs read back from SVG: every arrowhead and screen bar stands
// outside the token discs, passes stay dotted with Thick on, and a player's view.

#include "paths_fixture.h"

#include "app/offscreen_play.h"
#include "court/court_view.h"
#include "platform/qt/caption_band.h"
#include "platform/qt/picture_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace velkaro::testing {
namespace {

// Player 1 dribbles to his right while player 4 (token 2) sets a screen beside him;
// then 1 passes to 5 (token 3).
const std::vector<PlayStep> ScreenAndPass = {
    {{{0, {1000, 1000}}, {1, {880, 900}}, {2, {2600, 2600}}, {3, {4200, 1400}}}, {}},
    {{{0, {1700, 1100}}, {1, {1580, 1000}}, {2, {1900, 1500}}, {3, {4200, 1400}}}, {{2, "1"}}},
    {{{0, {4320, 1500}}, {1, {1580, 1000}}, {2, {1900, 1500}}, {3, {4200, 1400}}}, {}},
};

struct Point {
    double x = 0, y = 0;
};

struct Disc {
    Point centre;
    double radius = 0;
};

// What the SVG shows in its own pixels: token discs, arrowheads (filled black
// outlines), screen bars (black lines with flat ends) and dotted black lines.
struct SvgMarks {
    std::vector<Disc> discs;
    std::vector<std::vector<Point>> arrowheads, screenBars;
    int dottedLines = 0;
};

// Plain scanning rather than std::regex, whose matcher recurses once per character and
// overflows the stack on an image's inline data.
std::string attribute(const std::string& element, const std::string& name)
{
    for (size_t at = element.find(name + "=\""); at != std::string::npos; at = element.find(name + "=\"", at + 1)) {
        if (at == 0 || !std::isspace(static_cast<unsigned char>(element[at - 1])))
            continue;
        const size_t start = at + name.size() + 2;
        return element.substr(start, element.find('"', start) - start);
    }
    return {};
}

std::vector<double> numbers(const std::string& text)
{
    std::vector<double> values;
    for (const char* at = text.c_str(); *at != '\0';) {
        if (std::isdigit(static_cast<unsigned char>(*at)) || *at == '-' || *at == '.') {
            char* end = nullptr;
            values.push_back(std::strtod(at, &end));
            at = end > at ? end : at + 1;
        } else {
            ++at;
        }
    }
    return values;
}

// The elements of `kinds` in the SVG, in order: each one's name and its text up to its '>'.
std::vector<std::pair<std::string, std::string>> elements(const std::string& svg, const std::set<std::string>& kinds)
{
    std::vector<std::pair<std::string, std::string>> found;
    for (size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
        const size_t nameEnd = svg.find_first_of(" \t\r\n/>", at + 1);
        const std::string name = svg.substr(at + 1, nameEnd - at - 1);
        if (kinds.contains(name))
            found.emplace_back(name, svg.substr(at, svg.find('>', at) + 1 - at));
    }
    return found;
}

SvgMarks readMarks(const std::string& path)
{
    std::stringstream file;
    file << std::ifstream(path).rdbuf();
    const std::string svg = file.str();
    SvgMarks marks;
    std::string group;
    std::vector<double> matrix{1, 0, 0, 1, 0, 0};
    const auto map = [&matrix](double x, double y) {
        return Point{matrix[0] * x + matrix[2] * y + matrix[4], matrix[1] * x + matrix[3] * y + matrix[5]};
    };
    for (const auto& [kind, text] : elements(svg, {"g", "image", "path", "polyline"})) {
        if (kind == "g") {
            group = text;
            const std::vector<double> m = numbers(attribute(text, "transform"));
            matrix = m.size() == 6 ? m : std::vector<double>{1, 0, 0, 1, 0, 0};
            continue;
        }
        if (kind == "image") {
            const double x = std::stod(attribute(text, "x")), y = std::stod(attribute(text, "y"));
            const double w = std::stod(attribute(text, "width")), h = std::stod(attribute(text, "height"));
            marks.discs.push_back({map(x + w / 2, y + h / 2), matrix[0] * std::min(w, h) / 2});
            continue;
        }
        std::vector<Point> points;
        const std::vector<double> values = numbers(attribute(text, kind == "path" ? "d" : "points"));
        for (size_t i = 0; i + 1 < values.size(); i += 2)
            points.push_back(map(values[i], values[i + 1]));
        if (kind == "path" && attribute(group, "fill") == "#000000" && attribute(group, "stroke") == "#000000")
            marks.arrowheads.push_back(points);
        else if (kind == "polyline" && attribute(group, "stroke") == "#000000") {
            if (attribute(group, "stroke-linecap") == "butt")
                marks.screenBars.push_back(points);
            if (!attribute(group, "stroke-dasharray").empty())
                ++marks.dottedLines;
        }
    }
    return marks;
}

// The nearest any point of the shape's outline comes to the disc's edge (negative
// when inside it).
double clearance(const std::vector<Point>& shape, const Disc& disc)
{
    double nearest = 1e9;
    for (size_t i = 0; i < shape.size(); ++i) {
        const Point a = shape[i], b = shape[(i + 1) % shape.size()];
        for (int k = 0; k <= 20; ++k) {
            const double x = a.x + (b.x - a.x) * k / 20, y = a.y + (b.y - a.y) * k / 20;
            nearest = std::min(nearest, std::hypot(x - disc.centre.x, y - disc.centre.y) - disc.radius);
        }
    }
    return nearest;
}

class HandoutMarks : public PathsTest {
protected:
    void SetUp() override { startWith(playbookWith(ScreenAndPass)); }

    // Step `step` with the moves into it, as an SVG `width` pixels wide.
    SvgMarks stepMarks(int step, bool thick, int width = 700, HandoutOptions options = {})
    {
        w.thickBox.setValue(thick ? Checked : 0);
        w.stepList.setListIndex(step - 1);
        drawShownStep(w, step - 1, step);
        writePictureFile("step.svg", handoutScene(w, options), width, SceneStyle::Court, "");
        return readMarks("step.svg");
    }
};

TEST_F(HandoutMarks, ArrowheadsAndScreenBarsStandOutsideEveryTokenDisc)
{
    for (const bool thick : {false, true})
        for (const int width : {400, 1600}) {
            SCOPED_TRACE(std::string(thick ? "thick " : "thin ") + std::to_string(width));
            // Step 2: the dribble's arrowhead and the screen bar; step 3: the pass's arrowhead.
            const SvgMarks screen = stepMarks(2, thick, width);
            EXPECT_EQ(screen.arrowheads.size(), 1u);
            ASSERT_EQ(screen.screenBars.size(), 1u);
            const SvgMarks pass = stepMarks(3, thick, width);
            ASSERT_EQ(pass.arrowheads.size(), 1u);
            EXPECT_EQ(pass.dottedLines, 1);  // dotted, Thick or not
            for (const SvgMarks* marks : {&screen, &pass}) {
                ASSERT_GE(marks->discs.size(), 5u);
                std::vector<std::vector<Point>> symbols = marks->arrowheads;
                symbols.insert(symbols.end(), marks->screenBars.begin(), marks->screenBars.end());
                for (const auto& symbol : symbols)
                    for (const Disc& disc : marks->discs)
                        EXPECT_GT(clearance(symbol, disc), 0) << "disc at " << disc.centre.x << ", " << disc.centre.y;
            }
        }
}

TEST_F(HandoutMarks, PlayerViewHighlightsHisPathsAndListsHisMoves)
{
    w.stepList.setListIndex(1);
    drawShownStep(w, 1, 2);
    const CourtScene scene = handoutScene(w, HandoutOptions{true, 4});
    EXPECT_EQ(scene.highlightedToken, 2);
    EXPECT_EQ(scene.highlightedControl, &w.tokens[2]);
    ASSERT_TRUE(scene.caption);
    EXPECT_EQ(scene.caption->playerMoves, "4: set the screen for 1");

    // Whose moves are read how: a dribble, a pass made and caught, no move at all.
    const struct {
        int step, player;
        const char* words;
    } cases[] = {
        {2, 1, "1: dribble"},
        {3, 1, "1: pass to 5"},
        {3, 5, "5: catch the pass from 1"},
        {3, 2, "2: stays in place"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        w.stepList.setListIndex(c.step - 1);
        drawShownStep(w, c.step - 1, c.step);
        EXPECT_EQ(handoutScene(w, HandoutOptions{true, c.player}).caption->playerMoves, c.words);
    }

    // His marks in the highlight colour, the others faded.
    w.stepList.setListIndex(1);
    drawShownStep(w, 1, 2);
    writePictureFile("view.svg", handoutScene(w, HandoutOptions{true, 4}), 700, SceneStyle::Court, "");
    std::stringstream svg;
    svg << std::ifstream("view.svg").rdbuf();
    const std::string text = svg.str();
    EXPECT_NE(text.find("stroke=\"#d62814\""), std::string::npos);
    EXPECT_NE(text.find("stroke-opacity=\"0.300"), std::string::npos);
    EXPECT_NE(text.find("opacity=\"0.35"), std::string::npos);
}

} // namespace
} // namespace velkaro::testing
