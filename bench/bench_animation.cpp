// Exporting an 8-step play as an animation at 800 pixels, against the time the
// window takes to play it (every frame paced to 1/60 s, the speed bar at its first value).

#include "app/offscreen_play.h"
#include "app/startup.h"
#include "dialogs/open_playbook.h"
#include "bench_application.h"
#include "bench_support.h"
#include "platform/animation_file.h"
#include "platform/qt/scene_painter.h"
#include "playbook_generator.h"

#include <benchmark/benchmark.h>

namespace velkaro {
namespace {

// Generates a small playbook in a scratch folder, opens it in a window without a display, and
// times writing its play to an animation file. Each scene the playback yields is rendered to an
// image and handed to the file as frames. Both benchmarks share this path and differ only in the
// file name they pass.
constexpr int Steps = 8;
constexpr int Width = 800;
constexpr double ScreenFrameSeconds = 1.0 / 60;

void exportPlay(benchmark::State& state, const char* name)
{
    bench::application();
    testing::ScratchFolder folder;
    testing::PlaybookGenerator({.plays = 3, .steps = Steps}).write(folder / "plays.sit");
    // Declared after `folder`, so the previous current folder is restored before the scratch
    // folder is destroyed. The relative names "plays" and `name` resolve here.
    bench::InFolder inFolder(folder.path());
    HeadlessPlatform platform;
    RecordingCanvas court;
    WiredWindow w{platform, court};
    prepareOffscreen(w, 1);
    w.playbookBase = "plays";
    openPlaybookFile(w);

    const AnimationSettings settings;
    // Eight steps have seven moves between them, hence Steps - 1.
    const double screenSeconds = (Steps - 1) * settings.framesPerMove * ScreenFrameSeconds;
    bench::Elapsed elapsed;
    long frames = 0;
    for (auto _ : state) {
        elapsed = bench::timed([&] {
            SceneImages images(w.courtPanel.Width, w.courtPanel.Height, Width);
            auto file =
                openAnimationFile(name, images.size().width(), images.size().height(), settings.framesPerSecond);
            animatePlay(w, platform, settings, [&](const CourtScene& scene, int times) {
                const QImage& image = images.render(scene);
                // A scene held for several frames is rendered once: with `times` at 3, one render
                // feeds three addFrame calls.
                for (int i = 0; i < times; ++i)
                    file->addFrame(image.constBits(), static_cast<int>(image.bytesPerLine()));
                frames += times;
                return true;
            });
            // Inside the timed action, so completing the file counts towards the export.
            file->finish();
        });
        state.SetIterationTime(elapsed.wall);
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["screen_s"] = screenSeconds;
    // Above 1 the export beats the playback: 4 s on screen exported in 2 s gives 2. `elapsed`
    // holds the last iteration only, which suffices as each repetition runs one.
    state.counters["times_faster_than_screen"] = screenSeconds / elapsed.wall;
    // The time of all the export's threads together: the work, whatever the load.
    state.counters["cpu_times_faster"] = screenSeconds / elapsed.cpu;
}

void BM_ExportGif(benchmark::State& state) { exportPlay(state, "play.gif"); }
void BM_ExportMp4(benchmark::State& state) { exportPlay(state, "play.mp4"); }

BENCHMARK(BM_ExportGif)->Apply(bench::medianAndRange<7>)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportMp4)->Apply(bench::medianAndRange<7>)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velkaro
