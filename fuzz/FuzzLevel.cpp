// Arbitrary bytes as a level file: read from memory and from a file, then
// loaded by the game as Level1.dat through the recording window, with what
// every load must guarantee checked on the way.
#include "files/FolderLevelFiles.h"
#include "game/LevelFile.h"
#include "game/Moves.h"
#include "play/Game.h"
#include "recording/RecordingWindow.h"
#include "support/SameResult.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

using namespace vrangsti;
using vrangsti::testing::SameResult;

std::filesystem::path Folder;

void Require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz-level: %s\n", what);
        std::abort();
    }
}

// What a successful load guarantees: a whole board size from 1 to the
// limit, a board of exactly that size holding only cell values, and a start
// on the board.
void RequireSound(double boardSize, const CellGrid& cells, int column, int row)
{
    Require(boardSize >= 1 && boardSize <= MaxBoardSize && boardSize == std::floor(boardSize),
            "the board size is no whole number from 1 to the limit");
    const int n = static_cast<int>(boardSize);
    Require(cells.Size() == n, "the board does not have the size read");
    Require(column >= 1 && column <= n && row >= 1 && row <= n, "the start lies outside the board");
    const std::size_t count = static_cast<std::size_t>(n) * n;
    for (std::size_t i = 0; i < count; ++i) {
        Require(cells.Data()[i] >= 0 && cells.Data()[i] <= 9, "a cell holds no cell value");
    }
}

void RequireStep(float step)
{
    Require(step == -1.0F || step == 0.0F || step == 1.0F, "a heading step is not -1, 0 or +1");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-level-XXXXXX").string();
    Require(::mkdtemp(pattern.data()) != nullptr, "no temporary folder");
    Folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const LevelResult result = ReadLevel(bytes);
    if (const auto* level = std::get_if<Level>(&result)) {
        RequireSound(level->BoardSize, level->Cells, level->StartColumn, level->StartRow);
    } else {
        Require(!std::get<LevelError>(result).Message.empty(), "a failed read says nothing");
    }

    const std::filesystem::path path = Folder / "Level1.dat";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        Require(static_cast<bool>(file.flush()), "cannot write the level file");
    }
    Require(SameResult(result, ReadLevelFile(path)), "the file reads otherwise than its bytes");
    RecordingWindow window(Folder);
    window.SetRecordDrawing(false);
    Game game(window, window, window);
    game.NewGame();
    const GameState& state = game.State();
    const bool loaded = std::holds_alternative<Level>(result);
    Require(window.Ended() == !loaded, "the game and the reader disagree about the file");
    if (!loaded) {
        Require(window.Messages().size() == 1 && window.Messages()[0].Text == CompletionText &&
                    window.Messages()[0].Title == CompletionTitle,
                "a failed load does not end through the completion message");
        return 0;
    }
    RequireSound(state.BoardSize, state.Cells, state.PlayerX, state.PlayerY);
    Require(window.Messages().empty() && window.DrawCount() == 1, "a good load is not drawn once");

    // A few presses of Enter and Ctrl, taken from the first bytes: the player
    // stays on the board until the goal ends the game (there is no level 2).
    for (std::size_t i = 0; i < std::min<std::size_t>(size, 32) && !window.Ended(); ++i) {
        game.HandleKey(data[i] & 1 ? KeyControl : KeyEnter);
        if (!window.Ended()) {
            RequireSound(state.BoardSize, state.Cells, state.PlayerX, state.PlayerY);
            RequireStep(state.Heading.StepX);
            RequireStep(state.Heading.StepY);
        }
    }
    return 0;
}
