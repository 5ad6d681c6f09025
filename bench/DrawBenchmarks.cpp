// Drawing the board: one Tegn onto the board view's drawing, against one
// plain copy of the finished picture, and one Ctrl press with its redraw;
// on a small board and on the largest, where neither may cost more.
#include "BenchLevels.h"
#include "display/BoardDisplay.h"
#include "recording/RecordingDesktop.h"
#include "support/LevelFolder.h"
#include "ui/Form1.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace vrangsti::bench {

namespace {

// The main window with level 1 loaded from a temporary folder: the real
// board view and tile strip behind the game's own drawing interface.
class LoadedWindow {
public:
    LoadedWindow(int n, int startColumn, int startRow)
    {
        folder_.Write(1, MixedLevel(n, startColumn, startRow));
        form_ = std::make_unique<Form1>(desktop_);
        form_->Load();
    }
    LoadedWindow(const LoadedWindow&) = delete;
    LoadedWindow& operator=(const LoadedWindow&) = delete;

    bool Loaded() const { return !desktop_.Ended(); }
    Form1& Form() { return *form_; }

private:
    testing::LevelFolder folder_;
    RecordingDesktop desktop_{folder_.Path()};
    std::unique_ptr<Form1> form_;
};

// The window for a benchmark on an N x N board, N its argument; none when
// the level does not load, and the benchmark is then skipped.
std::unique_ptr<LoadedWindow> WindowFor(benchmark::State& state, bool startAtLeftEdge)
{
    const int n = static_cast<int>(state.range(0));
    auto window = std::make_unique<LoadedWindow>(n, startAtLeftEdge ? 1 : n / 2 + 1, n / 2 + 1);
    if (!window->Loaded()) {
        state.SkipWithError("the level does not load");
        return nullptr;
    }
    return window;
}

void BM_Tegn(benchmark::State& state)
{
    const auto window = WindowFor(state, false);
    if (!window) {
        return;
    }
    Form1& form = window->Form();
    for (auto _ : state) {
        Tegn(form.State(), form, *form.Picture1);
        benchmark::DoNotOptimize(&form.Picture1->Drawing());
        benchmark::ClobberMemory();
    }
}

// What no drawing of the same picture can beat: its bytes copied as they
// stand onto an image of the same size and kind.
void BM_PlainCopy(benchmark::State& state)
{
    const auto window = WindowFor(state, false);
    if (!window) {
        return;
    }
    const QImage& picture = window->Form().Picture1->Pixels();
    QImage surface(picture.size(), picture.format());
    for (auto _ : state) {
        std::memcpy(surface.bits(), picture.constBits(), static_cast<std::size_t>(picture.sizeInBytes()));
        benchmark::DoNotOptimize(surface.constBits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * picture.sizeInBytes());
}

// One Ctrl press delivered to the board view as the window system delivers
// it: key code, step, Tegn onto the view's drawing, which names the
// marker's old and new place for the repaint, and the view following the
// player. Its cost stays that of a small board on a large one. At the
// right edge the level restarts outside the timing, so that every timed
// press is a step.
void BM_KeyPress(benchmark::State& state)
{
    const auto window = WindowFor(state, true);
    if (!window) {
        return;
    }
    const int n = static_cast<int>(state.range(0));
    Form1& form = window->Form();
    form.show();
    int steps = 0;
    for (auto _ : state) {
        if (form.State().PlayerX == n) {
            state.PauseTiming();
            form.mnuRestart->trigger();
            state.ResumeTiming();
        }
        const int before = form.State().PlayerX;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        QCoreApplication::sendEvent(form.Picture1, &press);
        steps += form.State().PlayerX - before;
    }
    if (steps != state.iterations()) {
        state.SkipWithError("a timed press did not step");
    }
}

}  // namespace

BENCHMARK(BM_Tegn)->Arg(5)->Arg(20)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCopy)->Arg(5)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyPress)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace vrangsti::bench
