// The levels that ship with the game: every one loads, holds one goal in
// the middle and an arrow at the start, and can be solved; the solutions,
// played through the game itself from level 1 on, win the whole game.
#include "LevelTool.h"
#include "Solver.h"

#include "files/FolderLevelFiles.h"
#include "game/LevelFile.h"
#include "game/SetHeading.h"
#include "play/Game.h"
#include "recording/RecordingWindow.h"

#include <QFile>
#include <QTest>

#include <sstream>

using namespace vrangsti;
using namespace vrangsti::levels;

namespace {

std::filesystem::path SourceDirectory()
{
    return qEnvironmentVariable("VRANGSTI_SOURCE_DIR").toStdString();
}

std::filesystem::path LevelDirectory()
{
    return SourceDirectory() / "levels";
}

struct Shipped {
    std::filesystem::path File;
    Level Board;
    Solution Way;
};

// Level1.dat, Level2.dat, ... up to the first number without a file.
std::vector<Shipped> ShippedLevels()
{
    std::vector<Shipped> levels;
    for (std::int16_t number = 1;; ++number) {
        const std::filesystem::path file = LevelPath(LevelDirectory(), number);
        LevelResult result = ReadLevelFile(file);
        if (std::holds_alternative<LevelError>(result)) {
            break;
        }
        Level level = std::get<Level>(std::move(result));
        Solution way = Solve(level);
        levels.push_back(Shipped{file, std::move(level), std::move(way)});
    }
    return levels;
}

std::size_t Presses(const Shipped& level)
{
    return level.Way.Keys ? level.Way.Keys->size() : 0;
}

}  // namespace

class ShippedLevelsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void numberedWithoutGaps();
    void eachLevelIsFairlyMade();
    void toolChecksAndSolvesEveryLevel();
    void pressesGrowThroughTheSet();
    void solutionsWinTheGame();
    void levelTableIsTrue();

private:
    std::vector<Shipped> levels_;
};

void ShippedLevelsTest::initTestCase()
{
    QVERIFY(!qEnvironmentVariableIsEmpty("VRANGSTI_SOURCE_DIR"));
    levels_ = ShippedLevels();
    QVERIFY2(levels_.size() >= 30, std::to_string(levels_.size()).c_str());
}

// The game stops at the first number that does not load, so a level after
// a gap, or a file it would end on, would never be played.
void ShippedLevelsTest::numberedWithoutGaps()
{
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(LevelDirectory())) {
        const std::string name = entry.path().filename().string();
        QVERIFY2(name.rfind("Level", 0) == 0 && entry.path().extension() == ".dat", name.c_str());
        ++files;
    }
    QCOMPARE(files, levels_.size());
}

void ShippedLevelsTest::eachLevelIsFairlyMade()
{
    for (const Shipped& level : levels_) {
        const std::string name = level.File.filename().string();
        const int n = level.Board.Cells.Size();
        QVERIFY2(n >= 5 && n <= 15 && n % 2 == 1, name.c_str());
        // The start arrow sets the heading, so no level depends on how the
        // one before it ended.
        QVERIFY2(IsArrow(level.Board.Cells(level.Board.StartColumn, level.Board.StartRow)), name.c_str());
        // One goal, in the middle, where the rules window says it is.
        int goals = 0;
        for (int row = 1; row <= n; ++row) {
            for (int column = 1; column <= n; ++column) {
                goals += level.Board.Cells(column, row) == GoalCell ? 1 : 0;
            }
        }
        QVERIFY2(goals == 1, name.c_str());
        QVERIFY2(level.Board.Cells((n + 1) / 2, (n + 1) / 2) == GoalCell, name.c_str());
        // The usual form: three numbers on the first line, the board on the
        // second, a line end after it, nothing more.
        QFile file(QString::fromStdString(level.File.string()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray expected = QByteArray::number(n) + "," +
                                    QByteArray::number(level.Board.StartColumn) + "," +
                                    QByteArray::number(level.Board.StartRow) + "\n";
        const QByteArray bytes = file.readAll();
        QVERIFY2(bytes.startsWith(expected), name.c_str());
        QCOMPARE(bytes.size(), expected.size() + n * n + 1);
        QVERIFY2(bytes.endsWith("\n"), name.c_str());
    }
}

void ShippedLevelsTest::toolChecksAndSolvesEveryLevel()
{
    for (const Shipped& level : levels_) {
        const std::string file = level.File.string();
        std::ostringstream out;
        std::ostringstream err;
        QCOMPARE(RunLevelTool({"check", file}, out, err), ExitOk);
        QVERIFY2(out.str().find(": ok, ") != std::string::npos, out.str().c_str());
        QCOMPARE(RunLevelTool({"solve", file}, out, err), ExitOk);
        QCOMPARE(err.str(), std::string());
    }
}

void ShippedLevelsTest::pressesGrowThroughTheSet()
{
    std::size_t firstFive = 0;
    std::size_t lastFive = 0;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        const std::size_t presses = Presses(levels_[i]);
        QVERIFY2(presses > 0, levels_[i].File.filename().c_str());
        if (i > 0) {
            QVERIFY2(presses >= Presses(levels_[i - 1]), levels_[i].File.filename().c_str());
        }
        firstFive += i < 5 ? presses : 0;
        lastFive += i + 5 >= levels_.size() ? presses : 0;
    }
    QVERIFY2(lastFive >= 2 * firstFive,
             (std::to_string(lastFive) + " vs " + std::to_string(firstFive)).c_str());
}

// One run of the game, as a player who knows the answers plays it: each
// level's last press loads the next, and the last one ends the game.
void ShippedLevelsTest::solutionsWinTheGame()
{
    RecordingWindow window(LevelDirectory());
    window.SetRecordDrawing(false);
    Game game(window, window, window);
    game.NewGame();
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        const auto number = static_cast<std::int16_t>(i + 1);
        QCOMPARE(game.State().CurrentLevel, number);
        const Solution way = Solve(levels_[i].Board, game.State().Heading);
        QVERIFY(way.Keys);
        QCOMPARE(*way.Keys, *levels_[i].Way.Keys);
        for (std::size_t k = 0; k < way.Keys->size(); ++k) {
            QVERIFY2(game.State().CurrentLevel == number,
                     (levels_[i].File.filename().string() + " done after " + std::to_string(k) + " presses")
                         .c_str());
            game.HandleKey(KeyCode((*way.Keys)[k]));
        }
        QVERIFY2(game.State().CurrentLevel == number + 1, levels_[i].File.filename().c_str());
        if (i + 1 < levels_.size()) {
            QVERIFY(window.Messages().empty());
            QVERIFY(!window.Ended());
        }
    }
    QCOMPARE(window.Messages(), (std::vector<Message>{Message{CompletionText, CompletionTitle}}));
    QVERIFY(window.Ended());
}

// The table of levels for level authors is the tool's own output.
void ShippedLevelsTest::levelTableIsTrue()
{
    std::string table = TableHeader();
    for (const Shipped& level : levels_) {
        table += TableRow(level.File, level.Board, level.Way);
    }
    const QByteArray expected = QByteArray::fromStdString(table);
    const QByteArray header = expected.left(expected.indexOf('\n') + 1);
    bool found = false;
    for (const char* document : {"README.md", "docs/levels.md"}) {
        QFile file(QString::fromStdString((SourceDirectory() / document).string()));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray text = file.readAll();
        const qsizetype start = text.indexOf(header);
        if (start < 0) {
            continue;
        }
        found = true;
        QVERIFY2(text.mid(start, expected.size()) == expected, document);
        // No stale row after the last level.
        QVERIFY2(!text.mid(start + expected.size()).startsWith("| Level"), document);
    }
    QVERIFY2(found, "no level table in README.md or docs/levels.md");
}

QTEST_APPLESS_MAIN(ShippedLevelsTest)
#include "test_levels_shipped.moc"
