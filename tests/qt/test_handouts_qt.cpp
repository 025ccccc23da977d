// The window's hand-outs through their handlers, drawn with Qt: pictures, animations
// and printouts written, cancelled and refused, and what the pictures show.

#include "decoded_animation.h"
#include "paths_fixture.h"

#include "app/handouts.h"
#include "app/offscreen_play.h"
#include "court/court_view.h"
#include "platform/qt/caption_band.h"
#include "platform/qt/picture_file.h"
#include "platform/qt/pictures.h"
#include "platform/qt/qt_handout_renderer.h"
#include "platform/qt/scene_painter.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace velkaro::testing {
namespace {

const QColor Floor(168, 129, 74);

// Three steps: player 1 dribbles, then passes to token 2; token 3 screens in step 2.
const std::vector<PlayStep> ThreeSteps = {
    {{{0, {1000, 1000}}, {1, {880, 900}}, {2, {3000, 1000}}, {3, {1000, 3000}}}, {}},
    {{{0, {1600, 1000}}, {1, {1480, 900}}, {2, {3000, 1000}}, {3, {2000, 3000}}}, {{3, "1"}}},
    {{{0, {3120, 1100}}, {1, {1480, 900}}, {2, {3000, 1000}}, {3, {2000, 3000}}}, {}},
};

class HandoutsTest : public PathsTest {
protected:
    void SetUp() override
    {
        startWith(playbookWith(ThreeSteps));
        w.speedBar.setValue(4);
    }

    static std::set<std::string> listing()
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            names.insert(entry.path().filename().string());
        return names;
    }

    QtHandoutRenderer renderer;
};

bool nearColour(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

int pixelsNear(const QImage& image, QColor colour, int tolerance = 6)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += nearColour(image.pixelColor(x, y), colour, tolerance);
    return count;
}

TEST_F(HandoutsTest, ExportPictureWritesTheCourtAsItShowsAtTheChosenWidth)
{
    platform.saveChoices = {SaveChoice{"step.png", 500}, std::nullopt};
    exportPicture(w, renderer);
    ASSERT_EQ(platform.saveRequests.size(), 1u);
    EXPECT_EQ(platform.saveRequests[0].title, "Export Picture");
    EXPECT_EQ(platform.saveRequests[0].suggestedName, "Motion step 1.png");
    const QImage picture("step.png");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), 500);
    EXPECT_GT(pixelsNear(picture, Floor), picture.width() * picture.height() / 2);
    EXPECT_TRUE(platform.saveRequests[0].handoutOptions);

    // Without the caption the picture is the court alone.
    platform.saveChoices = {SaveChoice{"bare.png", 500, HandoutOptions{false, 0}}};
    exportPicture(w, renderer);
    EXPECT_EQ(QImage("bare.png").height(), std::lround(500 * w.courtPanel.Height / w.courtPanel.Width));
    EXPECT_GT(picture.height(), QImage("bare.png").height());

    // Cancelling the dialog writes nothing.
    const auto before = listing();
    exportPicture(w, renderer);
    EXPECT_EQ(listing(), before);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(HandoutsTest, ExportAnimationPlaysTheShownPlayWithProgress)
{
    platform.saveChoices = {SaveChoice{"play.gif", 200}};
    exportAnimation(w, renderer);
    EXPECT_EQ(platform.saveRequests.at(0).suggestedName, "Motion.gif");
    // 50 frames a second: a second held at each end, 4 frames for each of the 2 moves.
    const DecodedAnimation decoded = decodeAnimation("play.gif");
    EXPECT_EQ(decoded.frames, 108);
    EXPECT_EQ(decoded.width, 200);
    EXPECT_EQ(platform.progressTotal, 108);
    ASSERT_FALSE(platform.progressCounts.empty());
    EXPECT_EQ(platform.progressCounts.back(), 108);
    EXPECT_FALSE(platform.progressShown);
    // The window itself did not move: it still shows step 1.
    EXPECT_EQ(w.stepList.listIndex(), 0);
    EXPECT_EQ(w.tokens[1].Left, 880);
}

TEST_F(HandoutsTest, ExportWebPageWritesTheShownPlayAtTheSpeedBarsPace)
{
    platform.saveChoices = {SaveChoice{"play.html", 0, HandoutOptions{true, 4}},
                            SaveChoice{"no/such/folder/play.html", 0}};
    exportWebPage(w, renderer);
    ASSERT_EQ(platform.saveRequests.size(), 1u);
    EXPECT_EQ(platform.saveRequests[0].title, "Export Web Page");
    EXPECT_EQ(platform.saveRequests[0].suggestedName, "Motion.html");
    // The page captions itself: only the player to highlight is asked.
    EXPECT_TRUE(platform.saveRequests[0].handoutOptions);
    EXPECT_FALSE(platform.saveRequests[0].captionOption);
    const std::string page = fileBytes("play.html");
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
    EXPECT_NE(page.find("<title>Motion</title>"), std::string::npos);
    // 4 frames a move at 50 frames a second; three steps; opened on player 4's view.
    EXPECT_NE(page.find("move: 0.08"), std::string::npos);
    EXPECT_NE(page.find("player: 4,"), std::string::npos);
    int steps = 0;
    for (size_t at = page.find("{court: "); at != std::string::npos; at = page.find("{court: ", at + 1))
        ++steps;
    EXPECT_EQ(steps, 3);
    // The window itself did not move.
    EXPECT_EQ(w.stepList.listIndex(), 0);
    EXPECT_EQ(w.tokens[1].Left, 880);

    const auto before = listing();
    exportWebPage(w, renderer);
    EXPECT_EQ(listing(), before);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(platform.messages[0].text.starts_with("The web page could not be written: ")) << platform.messages[0].text;
}

TEST_F(HandoutsTest, CancelledOrFailedExportLeavesNoFile)
{
    const auto before = listing();
    platform.saveChoices = {SaveChoice{"play.mp4", 200}};
    platform.cancelProgressAt = 53;  // during the first move, after the held first step
    exportAnimation(w, renderer);
    EXPECT_EQ(platform.progressCounts.back(), 53);
    EXPECT_FALSE(platform.progressShown);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(listing(), before);

    platform.cancelProgressAt = -1;
    platform.saveChoices = {SaveChoice{"no/such/folder/play.gif", 200}, SaveChoice{"no/such/folder/step.png", 200}};
    exportAnimation(w, renderer);
    exportPicture(w, renderer);
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_TRUE(platform.messages[0].text.starts_with("The animation could not be written: ")) << platform.messages[0].text;
    EXPECT_TRUE(platform.messages[1].text.starts_with("The picture could not be written: ")) << platform.messages[1].text;
    EXPECT_FALSE(platform.progressShown);
    EXPECT_EQ(listing(), before);
}

TEST_F(HandoutsTest, PrintGoesToThePdfOfThePrintDialog)
{
    platform.printerChoices = {PrinterChoice{{}, "play.pdf", 1}, PrinterChoice{{}, "book.pdf", 1}, std::nullopt};
    printPlay(w, renderer);
    printPlaybook(w, renderer);
    EXPECT_TRUE(fileBytes("play.pdf").starts_with("%PDF-"));
    EXPECT_TRUE(fileBytes("book.pdf").starts_with("%PDF-"));
    // The print dialog offers a play's printout under the play's name.
    EXPECT_EQ(platform.printedDocuments, (std::vector<std::string>{"Motion", "Test Playbook"}));
    EXPECT_EQ(platform.progressCounts, std::vector<int>{1});

    const auto before = listing();
    printPlaybook(w, renderer);  // cancelled in the print dialog
    EXPECT_EQ(listing(), before);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(HandoutsTest, FileMenuEntriesRunTheHandOuts)
{
    wireHandouts(w, renderer);
    platform.saveChoices = {std::nullopt, std::nullopt, std::nullopt};
    w.menuBar.find("File", "Export Picture...")->choose();
    w.menuBar.find("File", "Export Animation...")->choose();
    w.menuBar.find("File", "Export Web Page...")->choose();
    ASSERT_EQ(platform.saveRequests.size(), 3u);
    EXPECT_EQ(platform.saveRequests[1].title, "Export Animation");
    EXPECT_TRUE(w.menuBar.pressShortcut("Ctrl+P"));
    w.menuBar.find("File", "Print Playbook...")->choose();
    EXPECT_EQ(platform.printedDocuments.size(), 2u);
}

TEST_F(HandoutsTest, PaperStyleHasNoFloorColour)
{
    const CourtScene scene = courtScene(w);
    SceneImages court(scene.width, scene.height, 400, SceneStyle::Court);
    SceneImages paper(scene.width, scene.height, 400, SceneStyle::Paper);
    EXPECT_GT(pixelsNear(court.render(scene), Floor), 1000);
    const QImage& printed = paper.render(scene);
    EXPECT_EQ(pixelsNear(printed, Floor, 20), 0);
    EXPECT_GT(pixelsNear(printed, Qt::white), printed.width() * printed.height() / 2);
}

// Rows of the image without any pixel darker than light grey.
bool rowsBlank(const QImage& image, int from, int to)
{
    for (int y = from; y < to; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                return false;
    return true;
}

bool columnsBlank(const QImage& image, int fromRow, int fromColumn, int toColumn)
{
    for (int y = fromRow; y < image.height(); ++y)
        for (int x = fromColumn; x < toColumn; ++x)
            if (qGray(image.pixel(x, y)) < 200)
                return false;
    return true;
}

TEST_F(HandoutsTest, CaptionGoesUnderTheCourtAndWrapsLongTextWithoutClipping)
{
    const CourtScene bare = handoutScene(w, HandoutOptions{false, 0});
    EXPECT_FALSE(bare.caption);
    CourtScene scene = handoutScene(w, HandoutOptions{});
    ASSERT_TRUE(scene.caption);
    EXPECT_EQ(scene.caption->playName, "Motion");
    EXPECT_EQ(scene.caption->step, 1);
    EXPECT_EQ(scene.caption->steps, 3);

    // A name with a word wider than the picture, and notes of many lines.
    scene.caption->playName = "Horns Flare " + std::string(90, 'W');
    std::string notes;
    for (int i = 1; i <= 150; ++i)
        notes += "word" + std::to_string(i) + " ";
    scene.caption->notes = notes;

    const int courtHeight = writePictureFile("court.png", bare, 400, SceneStyle::Court, "");
    const QImage court("court.png");
    ASSERT_EQ(court.height(), courtHeight);
    int narrowBand = 0;
    for (int width : {150, 400, 1200}) {
        SCOPED_TRACE(width);
        const int height = writePictureFile("long.png", scene, width, SceneStyle::Court, "");
        const QImage picture("long.png");
        ASSERT_EQ(picture.height(), height);
        const int band = height - static_cast<int>(std::lround(width * scene.height / scene.width));
        // Letters never get smaller than the minimum, so a narrower picture needs a taller band.
        if (width == 150)
            narrowBand = band;
        if (width == 400) {
            EXPECT_LT(band, narrowBand);
        }
        // Nothing runs off the bottom or the right edge: the band's margins stay blank.
        EXPECT_TRUE(rowsBlank(picture, height - 2, height));
        EXPECT_TRUE(columnsBlank(picture, height - band, width - 2, width));
        EXPECT_FALSE(rowsBlank(picture, height - band, height));
        if (width == 400) {  // the court itself is the same picture as without a caption
            EXPECT_EQ(picture.copy(0, 0, 400, courtHeight), court);
        }
    }

    // Every word reaches the picture, none smaller than the minimum.
    writePictureFile("long.svg", scene, 150, SceneStyle::Court, "");
    std::stringstream svg;
    svg << std::ifstream("long.svg").rdbuf();
    const std::string text = svg.str();
    std::set<std::string> words;
    const std::regex word("word[0-9]+");
    for (auto found = std::sregex_iterator(text.begin(), text.end(), word); found != std::sregex_iterator(); ++found)
        words.insert(found->str());
    for (int i = 1; i <= 150; ++i)
        EXPECT_TRUE(words.contains("word" + std::to_string(i))) << i;
    const std::regex size("font-size=\"([0-9.]+)\"");
    int sizes = 0;
    for (auto found = std::sregex_iterator(text.begin(), text.end(), size); found != std::sregex_iterator(); ++found) {
        EXPECT_GE(std::stod((*found)[1]), MinimumCaptionPixels - 0.5);
        ++sizes;
    }
    EXPECT_GT(sizes, 10);
}

TEST(HandoutPictures, ScreenersAndPassReceiversKeepTheirNumbers)
{
    // Each number gives its own picture, and the plain screen picture is not one of them.
    std::set<QByteArray> seen;
    for (const char* kind : {"screen", "option"})
        for (char digit = '1'; digit <= '5'; ++digit) {
            const QImage image = renderPicture(std::string(kind) + digit, {48, 48});
            ASSERT_FALSE(image.isNull());
            const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), static_cast<int>(image.sizeInBytes()));
            EXPECT_TRUE(seen.insert(bytes).second) << kind << digit;
            // The digit: black in the middle of the disc.
            int black = 0;
            for (int y = 16; y < 32; ++y)
                for (int x = 18; x < 30; ++x)
                    black += nearColour(image.pixelColor(x, y), Qt::black, 60) && image.pixelColor(x, y).alpha() > 200;
            EXPECT_GT(black, 10) << kind << digit;
        }
}

} // namespace
} // namespace velkaro::testing
