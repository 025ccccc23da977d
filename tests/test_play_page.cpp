// The web page of a play from velkaro-book, opened in a real browser (headless Chromium):
// its tokens stand where the program's own animation has them, its buttons and keys
// step and play, and it loads nothing and logs no error.

#include "book_runner.h"
#include "paths_fixture.h"

#include "app/offscreen_play.h"
#include "court/court_view.h"
#include "dialogs/open_playbook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace velkaro::testing {
namespace {

// Eight steps: player 1 (token 1) dribbles and passes to player 4 (token 4), token 3
// screens, a second pass option (token 19) leaves from the ball in step 3, players cut.
const std::vector<PlayStep> EightSteps = {
    {{{0, {3000, 3300}}, {1, {2900, 3200}}, {3, {2200, 2100}}, {4, {3800, 2100}}, {5, {1000, 800}}}, {}},
    {{{0, {3600, 3000}}, {1, {3500, 2900}}, {3, {3100, 2800}}, {4, {3800, 2100}}, {5, {1000, 800}}}, {{3, "1"}}},
    {{{0, {3800, 2100}}, {1, {3500, 2900}}, {3, {3100, 2800}}, {4, {3700, 2000}}, {19, {1200, 900}}},
     {{19, "2"}}},
    {{{0, {3800, 2100}}, {1, {2000, 1200}}, {3, {3100, 1000}}, {4, {3700, 2000}}, {5, {1500, 1700}}}, {}},
    {{{0, {1500, 1700}}, {1, {2000, 1200}}, {3, {3100, 1000}}, {4, {4500, 900}}, {5, {1400, 1600}}}, {}},
    {{{0, {1500, 1700}}, {1, {3000, 500}}, {2, {5000, 3000}}, {3, {3100, 1000}}, {5, {1400, 1600}}}, {{2, "1"}}},
    {{{0, {5000, 3000}}, {1, {3000, 500}}, {2, {4900, 2900}}, {4, {3200, 700}}, {5, {2500, 2500}}}, {}},
    {{{0, {3100, 600}}, {1, {600, 600}}, {2, {4900, 2900}}, {4, {3100, 700}}, {5, {3200, 3300}}}, {}},
};

// Turns frame numbers into the page's seconds: frame 67 is 67 / 50 = 1.34 s.
constexpr int FramesPerSecond = 50;
// A move lasts 120 / 50 = 2.4 s after a first hold of one second, so the page reaches step 2 at
// 3.4 s and step 3 at 5.8 s.
constexpr int FramesPerMove = 120;  // the page's default pace, the speed bar's first value

using Centres = std::map<std::string, std::pair<double, double>>;

// The program's own animation of play 1: the token centres of every frame, by the names
// the page gives its tokens.
std::vector<Centres> programFrames(const std::string& playbookBase)
{
    OffscreenWindow offscreen;
    MainWindow& w = offscreen.w;
    // The base is the path without its extension: callers pass "/plays" for plays.sit.
    w.playbookBase = playbookBase;
    openPlaybookFile(w);
    std::vector<Centres> frames;
    animatePlay(w, offscreen.platform, {}, [&](const CourtScene& scene, int times) {
        Centres centres;
        // A scene hands over its tokens as plain Control pointers, so each name is found by
        // comparing addresses with the window's own arrays: w.tokens[3] becomes "t3",
        // w.uniformLabels[2] becomes "u2". These must match the data-token names in the page, by
        // which the two sides are paired later.
        for (const Control* token : scene.tokens) {
            std::string name;
            for (int i = 0; i <= TokenMax; ++i)
                if (token == &w.tokens[i])
                    name = "t" + std::to_string(i);
            for (int k = 1; k <= 5; ++k)
                if (token == &w.uniformLabels[k])
                    name = "u" + std::to_string(k);
            // Centres are in the window's units; expectTokensFollowFrames multiplies them by the
            // page's scale before it compares.
            centres[name] = {token->Left + token->Width / 2, token->Top + token->Height / 2};
        }
        // A scene comes once with the number of frames it stays up. Storing it that many times
        // makes the vector's index the frame number, which the tests rely on when they pick
        // moments.
        frames.insert(frames.end(), static_cast<size_t>(times), centres);
        return true;
    });
    return frames;
}

// What the page reports, read from the page itself after a script added to its end ran:
// the lines of its <pre id="results">.
const char* const ErrorWatch = R"(<script>
window.seen = [];
addEventListener("error", (e) => seen.push("error " + e.message));
addEventListener("unhandledrejection", (e) => seen.push("rejection " + e.reason));
addEventListener("securitypolicyviolation", (e) => seen.push("blocked " + e.blockedURI));
for (const kind of ["error", "warn"]) {
  const log = console[kind];
  console[kind] = (...args) => { seen.push(kind + " " + args.join(" ")); log(...args); };
}
</script>)";

// Runs inside the page and leaves one labelled line for each reading. The seeks come first, with
// centres measured from the court's origin on the screen (m.e, m.f) and m.a as the scale. Each
// step button or arrow key then gets 6 s, longer than a 2.4 s move, so the state is read after the
// glide. Play is read after 2 s, paused, read again a second later to show that the time stands
// still, and then given 60 s to reach the end. What ErrorWatch gathered in `seen` is added last.
const char* const Probe = R"(<script>
(async function () {
  const lines = [];
  const wait = (ms) => new Promise((done) => setTimeout(done, ms));
  const court = document.querySelector("svg.court");
  const state = () => { const s = velkaroPage.state(); return s.step + " " + (s.playing ? "playing" : "still") + " " + s.time.toFixed(3); };
  // Token centres in pixels from the court's top left, and the court's pixels a twip.
  function centres(label) {
    const m = court.getScreenCTM();
    lines.push(label + " scale " + m.a);
    court.querySelectorAll("g.token").forEach((g) => {
      const box = g.querySelector("rect.box").getBoundingClientRect();
      lines.push(label + " " + g.dataset.token + " " + (box.x + box.width / 2 - m.e) + " " + (box.y + box.height / 2 - m.f));
    });
  }
  SEEK_TIMES.forEach((time, i) => {
    velkaroPage.seek(time);
    centres("at " + i);
  });
  const press = async (name, ms) => { document.querySelector("button." + name).click(); await wait(ms); lines.push(name + " " + state()); };
  const key = async (name, ms) => {
    document.dispatchEvent(new KeyboardEvent("keydown", { key: name, bubbles: true }));
    await wait(ms);
    lines.push("key " + name + " " + state());
  };
  velkaroPage.seek(0);
  lines.push("start " + state() + " " + document.querySelector(".caption").textContent);
  await press("forward", 6000);
  lines.push("caption " + document.querySelector(".caption").textContent);
  await press("forward", 6000);
  await press("back", 6000);
  await key("ArrowRight", 6000);
  await key("ArrowLeft", 6000);
  velkaroPage.seek(0);
  await press("play", 2000);
  await press("play", 1000);
  await wait(1000);
  lines.push("paused " + state());
  await press("play", 60000);
  lines.push("caption " + document.querySelector(".caption").textContent);
  lines.push("resources " + performance.getEntriesByType("resource").length);
  for (const e of seen)
    lines.push("seen " + e);
  const out = document.createElement("pre");
  out.id = "results";
  out.textContent = lines.join("\n");
  document.body.append(out);
})();
</script>)";

// One player's view: what the court and caption show, read at moments of the play
// of a page that opens on player 1's view, then as the player buttons are tapped.
const char* const ViewProbe = R"(<script>
(async function () {
  const lines = [];
  const court = document.querySelector("svg.court");
  const centre = (element) => { const r = element.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; };
  function look(label) {
    const say = (what) => lines.push(label + " " + what);
    const shown = Array.from(court.querySelectorAll(".paths > g")).filter((g) => g.style.display !== "none");
    const marks = shown.flatMap((g) => Array.from(g.querySelectorAll("polyline, path, line")));
    const red = marks.filter((e) => (e.closest("[stroke]").getAttribute("stroke") || "").toLowerCase() === "#d62814");
    say("player " + velkaroPage.state().player);
    say("pressed " + Array.from(document.querySelectorAll("button.view[aria-pressed=true]")).map((b) => b.textContent).join(","));
    say("groups " + shown.length + " marks " + (marks.length > 0 ? "some" : "none") + " highlighted " + (red.length > 0 ? "some" : "none"));
    const faded = [], full = [];
    court.querySelectorAll("g.token").forEach((g) => {
      const opacity = g.getAttribute("opacity");
      (opacity === null ? full : faded).push(g.dataset.token + (opacity === null ? "" : "@" + opacity));
    });
    say("full " + full.sort().join(","));
    say("faded " + faded.sort().join(","));
    const ring = court.querySelector(".ring");
    let around = "none";
    if (ring.style.display !== "none") {
      const [rx, ry] = centre(ring);
      around = "nothing";
      court.querySelectorAll("g.token").forEach((g) => {
        const [x, y] = centre(g.querySelector("rect.box"));
        if (Math.abs(x - rx) < 1 && Math.abs(y - ry) < 1)
          around = g.dataset.token;
      });
    }
    say("ring " + around);
    say("moves " + document.querySelector(".moves").textContent);
  }
  const tap = (player) => document.querySelector("button.view[data-player='" + player + "']").click();
  const stepTime = STEP_TIME, moveTime = MOVE_TIME;
  velkaroPage.seek(0);
  look("opened");
  velkaroPage.seek(stepTime);
  look("his");
  velkaroPage.seek(stepTime - moveTime / 2);
  look("moving");
  velkaroPage.seek(stepTime);
  tap(1);
  look("again");
  tap(1);
  tap(0);
  look("team");
  for (const e of seen)
    lines.push("seen " + e);
  const out = document.createElement("pre");
  out.id = "results";
  out.textContent = lines.join("\n");
  document.body.append(out);
})();
</script>)";

// A file that cannot be opened gives an empty string, so a missing log or page shows up as a
// failed comparison in the caller, not as an exception here.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The page opened in headless Chromium at `width` x `height` with `probe` added; the
// probe's lines. Timers run on the browser's virtual clock, so seconds of play take
// none. Host names resolve nowhere: a request could not leave the machine.
std::vector<std::string> runProbe(const std::string& page, const std::string& probe, int width, int height)
{
    std::string html = fileText(page);
    // The watch goes right behind the opening head tag (6 characters), ahead of the page's own
    // scripts, so that it also hears errors they raise while loading. It must be there in any
    // case, since the probe reads the `seen` array it creates.
    html.insert(html.find("<head>") + 6, ErrorWatch);
    // The last closing body tag is taken, so the probe runs after what the page holds before it
    // and finds the court and buttons in place.
    html.insert(html.rfind("</body>"), probe);
    // A file URL needs an absolute path.
    const std::string probed = std::filesystem::absolute("probed.html").string();
    std::ofstream(probed, std::ios::binary) << html;

    // The time budget must exceed the sum of the probe's waits: five of 6 s, then 2, 1, 1 and 60 s
    // make 94 s, under the 120 s given. A longer wait in Probe needs a larger budget, or the
    // document is dumped before the results exist. The page goes to dom.html and the browser's
    // messages to chromium.log, which the failure texts below quote. The profile folder is named
    // by width, so runs at different widths do not share one.
    const std::string command =
        "chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
        "--disable-background-networking --disable-component-update --disable-sync --hide-scrollbars "
        "--host-resolver-rules='MAP * ~NOTFOUND' --user-data-dir=" +
        std::filesystem::absolute("profile-" + std::to_string(width)).string() +
        " --window-size=" + std::to_string(width) + "," + std::to_string(height) +
        " --virtual-time-budget=120000 --dump-dom file://" + probed + " > dom.html 2> chromium.log";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << fileText("chromium.log");
    const std::string dom = fileText("dom.html");
    // The probes build this element by script and never spell the tag out, so the search cannot
    // hit their own source in the dumped page. If the tag is missing, the second search starts at
    // npos and finds nothing either.
    const size_t begin = dom.find("<pre id=\"results\">");
    const size_t end = dom.find("</pre>", begin);
    if (begin == std::string::npos || end == std::string::npos) {
        ADD_FAILURE() << "the probe did not finish; Chromium said:\n" << fileText("chromium.log");
        return {};
    }
    std::vector<std::string> lines;
    // 18 is the length of the opening tag searched for above.
    std::istringstream text(dom.substr(begin + 18, end - begin - 18));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

// The motion probe's lines, the tokens' centres taken at `seekTimes`.
std::vector<std::string> probePage(const std::string& page, const std::vector<double>& seekTimes, int width,
                                   int height)
{
    // An empty list becomes "[]" and the probe then measures no centres, which is how the button
    // test calls it.
    std::string times;
    for (double time : seekTimes)
        times += (times.empty() ? "" : ", ") + std::to_string(time);
    std::string probe = Probe;
    // 10 is the length of SEEK_TIMES. The placeholder stands once in the probe, and only the first
    // match is replaced.
    probe.replace(probe.find("SEEK_TIMES"), 10, "[" + times + "]");
    return runProbe(page, probe, width, height);
}

bool chromiumInstalled()
{
    // The shell's own lookup is used: it exits with 0 when the command is found, and its output is
    // thrown away.
    return std::system("command -v chromium > /dev/null 2>&1") == 0;
}

// Gives each test a folder with the eight-step playbook and the page made from it, motion.html.
// The tests write files by relative name but open the same playbooks through folder.path(), so the
// two have to name one place.
class PlayPage : public ::testing::Test {
protected:
    TempFolder folder;

    void SetUp() override
    {
        // Without the browser the page goes untested: that is a failure, not a skip.
        ASSERT_TRUE(chromiumInstalled()) << "chromium is not installed; make deps installs it";
        // A failed assertion in SetUp keeps the test body from running, so the tests can count on
        // motion.html having been made.
        writeLines("plays.sit", playbookWith(EightSteps));
        const Outcome made = book({"page", "plays.sit", "1", "-o", "motion.html"});
        ASSERT_EQ(made.status, 0) << made.err;
    }
};

// Gives the rest of each matching line, in the order the probe wrote them. Callers end `start`
// with a space so that a label matches whole: "at 1 " does not take lines of "at 10 ".
std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines, const std::string& start)
{
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.starts_with(start))
            found.push_back(line.substr(start.size()));
    return found;
}

// The page's token centres at `moments` (frames of the program's animation at 50 frames
// a second) against the program's own frames, at a phone's width and a desktop's.
void expectTokensFollowFrames(const std::string& page, const std::vector<Centres>& frames,
                              const std::vector<int>& moments)
{
    std::vector<double> times;
    for (int frame : moments)
        times.push_back(static_cast<double>(frame) / FramesPerSecond);
    for (const auto& [width, height] : {std::pair{360, 740}, std::pair{1280, 800}}) {
        // One browser run for each width measures all the moments; the probe labels them by their
        // index in `times`, the same m as below.
        const std::vector<std::string> lines = probePage(page, times, width, height);
        // runProbe has already reported why there are no lines; this only leaves the function.
        ASSERT_FALSE(lines.empty());
        for (size_t m = 0; m < moments.size(); ++m) {
            // The index is not checked here, so callers assert the number of frames before they
            // pass moments.
            const Centres& frame = frames[static_cast<size_t>(moments[m])];
            // Stays 0 if the probe wrote no scale line for this moment, which the assertion after
            // the loop catches.
            double scale = 0;
            Centres shown;
            for (const std::string& line : linesStartingWith(lines, "at " + std::to_string(m) + " ")) {
                // A line is either "scale" and one number, or a token's name and its two
                // coordinates, such as "t1 120.5 88".
                std::istringstream fields(line);
                std::string name;
                fields >> name;
                if (name == "scale")
                    fields >> scale;
                else
                    fields >> shown[name].first >> shown[name].second;
            }
            ASSERT_GT(scale, 0);
            SCOPED_TRACE(page + ", frame " + std::to_string(moments[m]) + " at " + std::to_string(width) + " px");
            // The first hold shows step 1 as a picture does, where the animation already
            // shows the marks of the move to come: the places are the same.
            if (m > 0) {
                // The names are compared as sets so that a token only the page shows is reported
                // as well; the loop below goes through the program's tokens alone. The condition
                // goes by position in `moments`, so the first moment a caller passes is compared
                // by place only.
                std::set<std::string> programNames, pageNames;
                for (const auto& entry : frame)
                    programNames.insert(entry.first);
                for (const auto& entry : shown)
                    pageNames.insert(entry.first);
                EXPECT_EQ(pageNames, programNames);
            }
            for (const auto& [name, centre] : frame) {
                const auto found = shown.find(name);
                // Where names are compared, a missing token has been reported above; the end
                // iterator must not be read.
                if (found == shown.end())
                    continue;
                // The program's centre times the page's scale gives pixels, and two pixels of
                // difference are allowed at either width.
                EXPECT_NEAR(found->second.first, centre.first * scale, 2.0) << name;
                EXPECT_NEAR(found->second.second, centre.second * scale, 2.0) << name;
            }
        }
    }
}

TEST_F(PlayPage, TokensStandWhereTheProgramsFramesHaveThem)
{
    const std::vector<Centres> frames = programFrames(folder.path() + "/plays");
    // One second held at the start, seven moves between eight steps and one second held at the
    // end: 50 + 840 + 50 = 940 frames. In the moments below, 50 + 2 * 120 + 33 = 323 lies 33
    // frames into the third move, and 50 + 7 * 120 + 20 = 910 lies in the last hold.
    ASSERT_EQ(frames.size(), static_cast<size_t>(2 * FramesPerSecond + 7 * FramesPerMove));
    // The first step held, early in the first move, the pass option's move from the
    // ball, half-way, late in a move, the last step held.
    expectTokensFollowFrames("motion.html", frames,
                             {20, FramesPerSecond + 17, FramesPerSecond + FramesPerMove + 60,
                              FramesPerSecond + 2 * FramesPerMove + 33, FramesPerSecond + 5 * FramesPerMove + 101,
                              FramesPerSecond + 7 * FramesPerMove + 20});
}

TEST_F(PlayPage, PlayOfOneStepMovesFromTheStartPlaces)
{
    // The third step is used because it has the pass option's token 19 among its tokens.
    writeLines("one.sit", playbookWith({EightSteps[2]}));
    const Outcome made = book({"page", "one.sit", "1", "-o", "one.html"});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::vector<Centres> frames = programFrames(folder.path() + "/one");
    // Eight steps make seven moves, but a single step still makes one, into that step: 50 + 120 +
    // 50 = 220 frames. The moments are frames 90 and 140 within the move, and 180 in the hold
    // after it.
    ASSERT_EQ(frames.size(), static_cast<size_t>(2 * FramesPerSecond + FramesPerMove));
    expectTokensFollowFrames("one.html", frames,
                             {FramesPerSecond + 40, FramesPerSecond + 90, FramesPerSecond + FramesPerMove + 10});
}

TEST_F(PlayPage, ButtonsAndKeysStepAndPlayWithoutErrorsOrRequests)
{
    const std::vector<std::string> lines = probePage("motion.html", {}, 360, 740);
    ASSERT_FALSE(lines.empty());
    // Gives the first line with this label. The "(none)" makes a missing line a readable mismatch
    // instead of a read from an empty vector.
    const auto after = [&](const std::string& what) {
        const std::vector<std::string> found = linesStartingWith(lines, what + " ");
        return found.empty() ? std::string("(none)") : found.front();
    };
    const auto afterEach = [&](const std::string& what) { return linesStartingWith(lines, what + " "); };
    EXPECT_EQ(after("start"), "1 still 0.000 Step 1 of 8");
    // A step forward glides the move into step 2 (2.4 s) and stops on it.
    const std::vector<std::string> forward = afterEach("forward");
    ASSERT_EQ(forward.size(), 2u);
    EXPECT_EQ(forward[0], "2 still 3.400");
    // The probe writes two caption lines; this is the first, taken after the first step forward.
    // The last one is read with back() further down.
    EXPECT_EQ(after("caption"), "Step 2 of 8");
    EXPECT_EQ(forward[1], "3 still 5.800");
    EXPECT_EQ(after("back"), "2 still 3.400");
    EXPECT_EQ(after("key ArrowRight"), "3 still 5.800");
    EXPECT_EQ(after("key ArrowLeft"), "2 still 3.400");
    // Play runs on the clock; a second press pauses where it is; the third plays to the end.
    const std::vector<std::string> play = afterEach("play");
    ASSERT_EQ(play.size(), 3u);
    // Splits a state such as "1 playing 1.980" into its word and its time; the step number is read
    // only to get past it.
    const auto fields = [](const std::string& line) {
        std::istringstream in(line);
        std::pair<std::string, double> shown;
        int step = 0;
        in >> step >> shown.first >> shown.second;
        return shown;
    };
    EXPECT_EQ(fields(play[0]).first, "playing");
    // The exact time depends on the browser's clock, so two seconds after the press it need only
    // have clearly moved on.
    EXPECT_GT(fields(play[0]).second, 0.5);
    EXPECT_EQ(fields(play[1]).first, "still");
    // A second passes between these two readings. If the press had not paused the play, the times
    // would differ by far more than 0.1.
    EXPECT_NEAR(fields(play[1]).second, fields(play[0]).second, 0.1);
    // Read another second later, and equal to the last digit: the paused time does not creep.
    EXPECT_EQ(after("paused"), play[1]);
    // The end is 1 + 7 * 2.4 + 1 = 18.8 s, the length of the program's 940 frames at 50 a second.
    EXPECT_EQ(play[2], "8 still 18.800");
    EXPECT_EQ(afterEach("caption").back(), "Step 8 of 8");

    // Counts what the browser loaded besides the page itself, so a single image, font or script
    // file would show here.
    EXPECT_EQ(after("resources"), "0");
    EXPECT_EQ(afterEach("seen"), std::vector<std::string>{});
}

TEST_F(PlayPage, TappingANumberShowsThatPlayersViewAndTappingAgainTheWholeTeams)
{
    const Outcome made = book({"page", "plays.sit", "1", "-o", "player.html", "--player", "1"});
    ASSERT_EQ(made.status, 0) << made.err;
    // Step 4, where player 1 (token 1) cuts and others move too.
    const double moveSeconds = static_cast<double>(FramesPerMove) / FramesPerSecond;
    std::string probe = ViewProbe;
    // The page arrives at step 4 after the first hold and three moves: 1 + 3 * 2.4 = 8.2 s. The
    // probe's "moving" look is half a move earlier, at 7.0 s. Both placeholders are 9 characters
    // long.
    probe.replace(probe.find("STEP_TIME"), 9, std::to_string(1 + 3 * moveSeconds));
    probe.replace(probe.find("MOVE_TIME"), 9, std::to_string(moveSeconds));
    const std::vector<std::string> lines = runProbe("player.html", probe, 360, 740);
    ASSERT_FALSE(lines.empty());
    // Collects one look of the probe. The first word after the label is the key and the rest the
    // value, so "his groups 1 marks some highlighted some" is stored under "groups" as "1 marks
    // some highlighted some".
    const auto at = [&](const std::string& moment) {
        std::map<std::string, std::string> seen;
        for (const std::string& line : linesStartingWith(lines, moment + " ")) {
            const size_t space = line.find(' ');
            seen[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
        }
        return seen;
    };
    // --player 1 opens on his view.
    EXPECT_EQ(at("opened")["player"], "1");
    EXPECT_EQ(at("opened")["pressed"], "1");
    EXPECT_EQ(at("opened")["ring"], "t1");
    // The same view has to hold at rest on the step and half-way through the move into it.
    for (const std::string moment : {"his", "moving"}) {
        SCOPED_TRACE(moment);
        std::map<std::string, std::string> his = at(moment);
        // His paths in the highlight colour among the others; his token ringed and
        // whole, every other one faded.
        EXPECT_EQ(his["groups"], "1 marks some highlighted some");
        EXPECT_EQ(his["full"], "t1");
        // The probe adds "@" and the opacity to the name of each token that has the attribute, and
        // sorts the names, so drawing order plays no part.
        EXPECT_EQ(his["faded"], "t0@0.35,t2@0.35,t3@0.35,t4@0.35,t5@0.35");
        EXPECT_EQ(his["ring"], "t1");
        EXPECT_TRUE(his["moves"].starts_with("1: ")) << his["moves"];
    }
    // Tapping his number again, or Whole team, goes back: every path in its own colour.
    for (const std::string moment : {"again", "team"}) {
        // These are two separate ways back. For "team" the probe first taps player 1 once more, so
        // that Whole team has a view to leave.
        SCOPED_TRACE(moment);
        std::map<std::string, std::string> team = at(moment);
        EXPECT_EQ(team["player"], "0");
        EXPECT_EQ(team["pressed"], "Whole team");
        EXPECT_EQ(team["groups"], "1 marks some highlighted none");
        // No "@" here: the opacity attribute must be gone, not merely set to 1.
        EXPECT_EQ(team["full"], "t0,t1,t2,t3,t4,t5");
        EXPECT_EQ(team["faded"], "");
        EXPECT_EQ(team["ring"], "none");
        EXPECT_EQ(team["moves"], "");
    }
    EXPECT_EQ(linesStartingWith(lines, "seen "), std::vector<std::string>{});
}

TEST_F(PlayPage, EightStepsFitInOneSmallFileThatNeedsNothingElse)
{
    const std::string html = fileText("motion.html");
    EXPECT_LE(html.size(), 200u * 1024);
    // Links only within the page; the SVG namespace is a name, not a request.
    std::string others = html;
    // Each pass cuts the 18 characters of the namespace's start, so the loop ends when none is
    // left and the search for "http:" below does not stumble over it.
    for (size_t at; (at = others.find("http://www.w3.org/")) != std::string::npos;)
        others.erase(at, 18);
    // Each text is sought with a space before it, as an attribute stands in a tag; addresses
    // inside a link's quotes are left to the loop below.
    for (const char* outside : {"http:", "https:", "src=", "url(http", "@import"})
        EXPECT_EQ(others.find(std::string(" ") + outside), std::string::npos) << outside;
    // 6 is the length of the searched text, so at + 6 is the first character of the link's target,
    // which has to be "#".
    for (size_t at = html.find("href=\""); at != std::string::npos; at = html.find("href=\"", at + 1))
        EXPECT_EQ(html[at + 6], '#') << html.substr(at, 40);
}

TEST_F(PlayPage, PrintsEveryStepOnAPageOfItsOwn)
{
    // The browser prints motion.html as it was made, without the probe, in a profile of its own.
    const std::string command =
        "chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
        "--disable-background-networking --disable-component-update --disable-sync --no-pdf-header-footer "
        "--user-data-dir=" + std::filesystem::absolute("profile-print").string() +
        " --print-to-pdf=motion.pdf file://" + std::filesystem::absolute("motion.html").string() +
        " > /dev/null 2> chromium.log";
    ASSERT_EQ(std::system(command.c_str()), 0) << fileText("chromium.log");
    const std::string pdf = fileText("motion.pdf");
    int pages = 0;
    // The search also meets the page tree's "/Type /Pages". The character 11 places on, right
    // behind the match, tells them apart: an "s" adds nothing and anything else adds one.
    for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        pages += pdf[at + 11] != 's';
    // One for each of EightSteps.
    EXPECT_EQ(pages, 8);
}

TEST_F(PlayPage, WholePlaybookListsItsPlaysAndRefusesWhatItCannotWrite)
{
    writeLines("team.sit", TwoPlays);
    const Outcome made = book({"page", "team.sit", "all", "-o", "team.html"});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, "Wrote team.html (2 plays)\n");
    const std::string html = fileText("team.html");
    const size_t index = html.find("<nav class=\"index\">");
    // Must hold before the next line, which searches from here so that the links are found in the
    // list or after it.
    ASSERT_NE(index, std::string::npos);
    EXPECT_LT(html.find("<a href=\"#play1\">Box Set</a>", index), html.find("<a href=\"#play2\">Horns</a>", index));
    // The section's id is the target of the list's "#play2" link, so the two have to agree.
    EXPECT_NE(html.find("<section class=\"play\" id=\"play2\">\n<h2>Horns</h2>"), std::string::npos);

    // An empty error means that the message is not compared; the exit status and the missing
    // output still are.
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } refused[] = {
        {{"page", "team.sit", "9", "-o", "x.html"}, "velkaro-book: there is no play number 9 in team.sit\n"},
        {{"page", "team.sit", "1", "-o", "x.png"}, "velkaro-book: page needs -o OUT.html\n"},
        {{"page", "team.sit", "1"}, "velkaro-book: page needs -o OUT.html\n"},
        {{"page", "team.sit", "1", "-o", "no-such-folder/x.html"}, ""},
    };
    for (const auto& c : refused) {
        const Outcome run = book(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments.back();
        if (!c.error.empty()) {
            EXPECT_EQ(run.err, c.error);
        }
        // None of the refusals may leave an output file behind, not even the unknown play number,
        // whose output name is valid.
        EXPECT_FALSE(std::filesystem::exists("x.html"));
    }
}

} // namespace
} // namespace velkaro::testing
