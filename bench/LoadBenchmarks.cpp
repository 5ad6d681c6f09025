// Loading a level, against reading the bytes of its file.
#include "BenchLevels.h"
#include "files/FolderLevelFiles.h"
#include "game/LevelFile.h"
#include "play/Game.h"
#include "recording/RecordingWindow.h"
#include "support/LevelFolder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace vrangsti::bench {

namespace {

void BM_LoadLevel(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::string text = MixedLevel(n, n / 2 + 1, n / 2 + 1);
    testing::LevelFolder folder;
    folder.Write(1, text);
    // No sizing to speak of and no drawing recorded: the load itself.
    RecordingWindow window(folder.Path());
    window.SetRecordDrawing(false);
    Game game(window, window, window);
    for (auto _ : state) {
        game.LoadLevel(1);
        benchmark::DoNotOptimize(game.State().Cells.Data());
    }
    if (window.Ended()) {
        state.SkipWithError("the level does not load");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// The level reader alone on the same file: what a load shows no sooner
// than, on top of the window's own growing and painting (bench/keys.sh).
void BM_ReadLevel(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::string text = MixedLevel(n, n / 2 + 1, n / 2 + 1);
    testing::LevelFolder folder;
    folder.Write(1, text);
    const std::filesystem::path path = folder.File(1);
    bool read = true;
    for (auto _ : state) {
        LevelResult result = ReadLevelFile(path);
        read = read && std::holds_alternative<Level>(result);
        benchmark::DoNotOptimize(result);
    }
    if (!read) {
        state.SkipWithError("the level does not read");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// What no load of the file can beat: opening it, reading all its bytes into
// memory that is already there, and closing it.
void BM_ReadFile(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::string text = MixedLevel(n, n / 2 + 1, n / 2 + 1);
    testing::LevelFolder folder;
    folder.Write(1, text);
    const std::string path = folder.File(1).string();
    std::vector<char> bytes(text.size() + 1);
    std::size_t total = 0;
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        total = 0;
        ssize_t got = 0;
        while (fd >= 0 && (got = ::read(fd, bytes.data() + total, bytes.size() - total)) > 0) {
            total += static_cast<std::size_t>(got);
        }
        ::close(fd);
        benchmark::DoNotOptimize(bytes.data());
    }
    if (total != text.size()) {
        state.SkipWithError("the file does not read whole");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// What holding a new board costs beyond the file: a board of n x n 16-bit
// cells made anew and every byte of it written at the speed of memset,
// while the last one is still held, as a load does.
void BM_StoreCells(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CellGrid held(n, CellGrid::Unfilled{});
    for (auto _ : state) {
        CellGrid cells(n, CellGrid::Unfilled{});
        std::memset(cells.Data(), 1, static_cast<std::size_t>(n) * n * sizeof(std::int16_t));
        benchmark::DoNotOptimize(cells.Data());
        held = std::move(cells);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(n) * n * 2);
}

}  // namespace

BENCHMARK(BM_LoadLevel)->Arg(100)->Arg(195)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadLevel)->Arg(195)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadFile)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreCells)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace vrangsti::bench
