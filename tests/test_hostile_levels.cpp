// Level files made to hurt: numbers at and past every limit, fields and
// lines as long as a file may be, files longer than that, boards the file
// cannot hold, files cut anywhere, and paths that are no regular files. Each
// must fail cleanly or load within the limits, holding no more than the
// board needs.
#include "files/FolderLevelFiles.h"
#include "game/BoardRoom.h"
#include "game/LevelFile.h"
#include "play/Game.h"
#include "recording/RecordingWindow.h"
#include "support/BadLevels.h"
#include "support/LevelFolder.h"
#include "support/RoomInUse.h"

#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

using namespace vrangsti;
using vrangsti::testing::BadLevel;
using vrangsti::testing::BadLevels;
using vrangsti::testing::LevelFolder;

Q_DECLARE_METATYPE(vrangsti::LevelProblem)

namespace {

// The largest single allocation since the watch was last reset, over every
// operator new of the program (the global one is replaced below).
std::atomic<std::size_t> LargestAllocation{0};

}  // namespace

// Every form of new and delete that a load uses, so that none bypasses the
// watch (the sanitizers bring their own array forms).
void* operator new(std::size_t size)
{
    std::size_t largest = LargestAllocation.load(std::memory_order_relaxed);
    while (size > largest && !LargestAllocation.compare_exchange_weak(largest, size)) {
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t /*size*/) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t /*size*/) noexcept
{
    std::free(memory);
}

namespace {

// The largest allocation that `work` makes.
template <typename Work>
std::size_t LargestAllocationOf(Work work)
{
    LargestAllocation = 0;
    work();
    return LargestAllocation;
}

LevelResult Read(std::string_view bytes)
{
    return ReadLevel(bytes);
}

// `head`, then `pattern` over and over up to `length` bytes in all.
std::string Repeated(const QByteArray& head, const QByteArray& pattern, std::size_t length)
{
    std::string text = head.toStdString();
    text.reserve(length);
    while (text.size() < length) {
        text.push_back(pattern[static_cast<qsizetype>((text.size() - head.size()) % pattern.size())]);
    }
    return text;
}

// What a result says, for the failure messages of the checks.
std::string Said(const LevelResult& result)
{
    const auto* error = std::get_if<LevelError>(&result);
    return error != nullptr ? Describe(*error) : "the file loads";
}

std::string Board(std::size_t cells, char digit = '1')
{
    return std::string(cells, digit);
}

}  // namespace

class HostileLevels : public QObject {
    Q_OBJECT

private slots:
    void numbersAtTheLimitsThatLoad_data();
    void numbersAtTheLimitsThatLoad();
    void badLevelsEndTheGameAndLeaveTheLevelPlayed_data();
    void badLevelsEndTheGameAndLeaveTheLevelPlayed();
    void filesAsLongAsAnyLevelAreReadThrough_data();
    void filesAsLongAsAnyLevelAreReadThrough();
    void theLongestLevelLoads();
    void longerFilesAreReadAsFarAsALevelGoes();
    void blanksCountTowardsAFieldsLength();
    void noBoardIsAllocatedForAFileTooShortToHoldIt();
    void everyCutOfALevelFailsUntilTheBoardIsWhole();
    void aFileReadsAsItsBytes_data();
    void aFileReadsAsItsBytes();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void theGameLoadsTheLargestBoardAndNoLarger();
};

void HostileLevels::numbersAtTheLimitsThatLoad_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("size that reads as exactly one") << QByteArray("0.99999999999999999999,1,1\n0\n");
    QTest::newRow("size with exponent") << QByteArray("1e0,1,1\n0\n");
    QTest::newRow("column rounds up to two") << QByteArray("3,1.5,1\n123456780\n");
    QTest::newRow("column rounds down to one") << QByteArray("3,1.4999,1\n123456780\n");
}

// The broken ones are the tests' table of bad levels (test_level_file).
void HostileLevels::numbersAtTheLimitsThatLoad()
{
    QFETCH(QByteArray, file);
    const LevelResult result = Read(file.toStdString());
    const Level* level = std::get_if<Level>(&result);
    QVERIFY2(level != nullptr, Said(result).c_str());
    QCOMPARE(level->Cells.Size(), static_cast<int>(level->BoardSize));
}

void HostileLevels::badLevelsEndTheGameAndLeaveTheLevelPlayed_data()
{
    QTest::addColumn<QByteArray>("file");
    for (const BadLevel& level : BadLevels()) {
        QTest::newRow(level.Name.c_str()) << QByteArray::fromStdString(level.Text);
    }
}

// A load is all or nothing: a broken file, at a restart of the level being
// played, ends the game with the completion message and leaves the state
// of that level as it was.
void HostileLevels::badLevelsEndTheGameAndLeaveTheLevelPlayed()
{
    QFETCH(QByteArray, file);
    const LevelFolder folder;
    folder.Write(1, "2,2,2\n1239\n");
    RecordingWindow window(folder.Path());
    Game game(window, window, window);
    game.NewGame();
    QVERIFY(!window.Ended());
    const int draws = window.DrawCount();

    folder.Write(1, file.toStdString());
    game.RestartLevel();
    QCOMPARE(window.Ends(), 1);
    QCOMPARE(window.Messages().size(), std::size_t{1});
    QCOMPARE(window.Messages()[0].Text, std::string(CompletionText));
    QCOMPARE(window.DrawCount(), draws);
    const GameState& state = game.State();
    QCOMPARE(state.BoardSize, 2.0);
    QCOMPARE(state.Cells.Size(), 2);
    QCOMPARE(int(state.Cells(2, 2)), 9);
    QCOMPARE(int(state.PlayerX), 2);
    QCOMPARE(int(state.PlayerY), 2);
}

void HostileLevels::filesAsLongAsAnyLevelAreReadThrough_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<LevelProblem>("problem");

    QTest::newRow("blanks") << QByteArray() << QByteArray(" ") << false << LevelProblem::FieldTooLong;
    QTest::newRow("tabs after a comma")
        << QByteArray("5,") << QByteArray("\t") << false << LevelProblem::FieldTooLong;
    QTest::newRow("a number of endless decimals")
        << QByteArray("5,1,2.") << QByteArray("5") << false << LevelProblem::FieldTooLong;
    QTest::newRow("line ends") << QByteArray() << QByteArray("\n") << false << LevelProblem::EmptyField;
    QTest::newRow("commas") << QByteArray() << QByteArray(",") << false << LevelProblem::EmptyField;
    QTest::newRow("the largest board and more")
        << QByteArray("2000,1,1\n") << QByteArray("3") << true << LevelProblem::Missing;
    QTest::newRow("a long line after a small board")
        << QByteArray("5,3,3\n") << QByteArray("1") << true << LevelProblem::Missing;
    QTest::newRow("a long board size")
        << QByteArray() << QByteArray("7") << false << LevelProblem::FieldTooLong;
    QTest::newRow("empty lines after the numbers")
        << QByteArray("3,1,1\n") << QByteArray("\n") << false << LevelProblem::BoardTooShort;
}

// As long as the most of a file any level uses, each of these reads as the
// same bytes without end would; bytes past that are never looked at.
void HostileLevels::filesAsLongAsAnyLevelAreReadThrough()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, pattern);
    QFETCH(bool, loads);
    QFETCH(LevelProblem, problem);

    std::string text = Repeated(head, pattern, MaxLevelTextLength);
    for (const std::size_t more : {std::size_t{0}, std::size_t{1}, MaxLevelTextLength}) {
        const LevelResult result = Read(text + std::string(more, pattern[0]));
        if (loads) {
            QVERIFY2(std::holds_alternative<Level>(result), Said(result).c_str());
        } else {
            const auto* error = std::get_if<LevelError>(&result);
            QVERIFY2(error != nullptr && error->Problem == problem, Said(result).c_str());
        }
    }
}

void HostileLevels::theLongestLevelLoads()
{
    // Every number at its longest, with a byte order mark and CR LF.
    const auto number = [](const std::string& digits) {
        return std::string(MaxFieldLength - digits.size(), ' ') + digits + "\r\n";
    };
    const std::string text = "\xEF\xBB\xBF" + number("2000") + number("2000") + number("1999.5") +
                             Board(std::size_t{MaxBoardSize} * MaxBoardSize, '8') + "\r\n";
    QCOMPARE(text.size(), MaxLevelTextLength);
    const LevelFolder folder;
    folder.Write(1, text);
    const LevelResult result = ReadLevelFile(folder.File(1));
    QVERIFY2(std::holds_alternative<Level>(result), Said(result).c_str());
    QCOMPARE(std::get<Level>(result).StartRow, std::int16_t{2000});

    folder.Write(1, text + "\n" + text);
    const LevelResult longer = ReadLevelFile(folder.File(1));
    QVERIFY2(std::holds_alternative<Level>(longer), Said(longer).c_str());
    QCOMPARE(std::get<Level>(longer).StartRow, std::int16_t{2000});
}

void HostileLevels::longerFilesAreReadAsFarAsALevelGoes()
{
    // A good level followed by a gigabyte of zero bytes that take no room
    // on the disk: it loads at once, and no more is held of the file than
    // the most any level uses.
    const LevelFolder folder;
    folder.Write(1, "5,1,3\n" + Board(25) + "\n");
    std::filesystem::resize_file(folder.File(1), std::uintmax_t{1} << 30);
    const auto started = std::chrono::steady_clock::now();
    LevelResult result;
    const std::size_t largest = LargestAllocationOf([&] { result = ReadLevelFile(folder.File(1)); });
    const auto took = std::chrono::steady_clock::now() - started;
    QVERIFY2(std::holds_alternative<Level>(result), Said(result).c_str());
    QCOMPARE(std::get<Level>(result).StartRow, std::int16_t{3});
    QVERIFY2(largest <= MaxLevelTextLength + 64 * 1024, std::to_string(largest).c_str());
    QVERIFY(took < std::chrono::seconds(5));
}

void HostileLevels::blanksCountTowardsAFieldsLength()
{
    // 64 characters with the blanks before and after the number are a
    // field; one more is too long, wherever the blanks stand.
    const std::string board = "\n" + Board(25);
    const auto field = [](std::size_t before, std::size_t after) {
        return std::string(before, ' ') + "5" + std::string(after, ' ') + ",1,1";
    };
    QVERIFY(std::holds_alternative<Level>(Read(field(63, 0) + board)));
    QVERIFY(std::holds_alternative<Level>(Read(field(0, 63) + board)));
    QVERIFY(std::holds_alternative<Level>(Read(field(30, 33) + board)));
    for (const auto& text : {field(64, 0), field(0, 64), field(32, 32)}) {
        const LevelResult result = Read(text + board);
        QVERIFY(std::holds_alternative<LevelError>(result));
        QCOMPARE(std::get<LevelError>(result).Problem, LevelProblem::FieldTooLong);
    }
}

void HostileLevels::noBoardIsAllocatedForAFileTooShortToHoldIt()
{
    // A board of the largest size is 8 MB of cells; a file of a tenth of it
    // is read into memory of its own size, and no more is allocated. A room
    // of its own, so that no block kept from an earlier load hides the
    // board's.
    vrangsti::KeepingRoom room;
    const vrangsti::testing::RoomInUse inUse(room);
    constexpr std::size_t BoardBytes = 2000U * 2000U * sizeof(std::int16_t);

    const std::string shortFile = "2000,1,1\n" + Board(100000) + "\n";
    LevelResult shortResult;
    const std::size_t fromMemory = LargestAllocationOf([&] { shortResult = Read(shortFile); });
    QVERIFY(std::holds_alternative<LevelError>(shortResult));
    QCOMPARE(std::get<LevelError>(shortResult).Problem, LevelProblem::BoardTooShort);
    QCOMPARE(std::get<LevelError>(shortResult).Column, 100001);
    QVERIFY2(fromMemory < BoardBytes / 8, std::to_string(fromMemory).c_str());

    const LevelFolder folder;
    folder.Write(1, shortFile);
    const std::size_t fromFile = LargestAllocationOf([&] { shortResult = ReadLevelFile(folder.File(1)); });
    QCOMPARE(std::get<LevelError>(shortResult).Problem, LevelProblem::BoardTooShort);
    QVERIFY2(fromFile < BoardBytes / 8, std::to_string(fromFile).c_str());

    // The same watch sees the board once the file does hold it.
    const std::string fullFile = "2000,1,1\n" + Board(2000U * 2000U) + "\n";
    LevelResult fullResult;
    QVERIFY(LargestAllocationOf([&] { fullResult = Read(fullFile); }) >= BoardBytes);
    QVERIFY(std::holds_alternative<Level>(fullResult));
}

void HostileLevels::everyCutOfALevelFailsUntilTheBoardIsWhole()
{
    // Wherever the file ends, the load fails, unless the board was already
    // whole: nothing after it is read.
    const std::string file = "5\r\n1\r\n3\r\n" + Board(25) + "\r\n";
    const std::size_t whole = file.size() - 2;
    for (std::size_t length = 0; length <= file.size(); ++length) {
        const LevelResult result = Read(std::string_view(file).substr(0, length));
        QVERIFY2(std::holds_alternative<Level>(result) == (length >= whole),
                 (std::to_string(length) + ": " + Said(result)).c_str());
    }
}

void HostileLevels::aFileReadsAsItsBytes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("byte order mark") << QByteArray(
        "\xEF\xBB\xBF"
        "3,2,2\n123456789\n");
    QTest::newRow("CR LF") << QByteArray("3\r\n2\r\n2\r\n123456789\r\n");
    QTest::newRow("CR alone") << QByteArray("3\r2\r2\r123456789\r");
    QTest::newRow("blanks around") << QByteArray("  3 ,\t2\t, 2 \n123456789   \n");
    QTest::newRow("a letter late in the board") << QByteArray("3,2,2\r\n1234567x9\r\n");
    QTest::newRow("a letter of two bytes in the board") << QByteArray(
        "3,2,2\n1234\xC3\xB8"
        "6789\n");
    QTest::newRow("a character of three bytes in the board") << QByteArray(
        "3,2,2\n1234\xEF\xBB\xBF"
        "6789\n");
    QTest::newRow("short board after CR LF") << QByteArray("3,2,2\r\n1234\r\n9\r\n");
    QTest::newRow("a zero byte in the board") << QByteArray("3,2,2\n1234\0006789\n", 17);
}

// The game reads the file, the level tool and the fuzzer the bytes: both
// give the same level or the same fault.
void HostileLevels::aFileReadsAsItsBytes()
{
    QFETCH(QByteArray, file);
    const std::string bytes = file.toStdString();
    const LevelResult fromMemory = Read(bytes);
    const LevelFolder folder;
    folder.Write(1, bytes);
    const LevelResult fromFile = ReadLevelFile(folder.File(1));
    QCOMPARE(fromFile.index(), fromMemory.index());
    if (const auto* level = std::get_if<Level>(&fromMemory)) {
        const Level& other = std::get<Level>(fromFile);
        QCOMPARE(other.BoardSize, level->BoardSize);
        QCOMPARE(other.StartColumn, level->StartColumn);
        QCOMPARE(other.StartRow, level->StartRow);
        QVERIFY(std::equal(level->Cells.Data(), level->Cells.Data() + 9, other.Cells.Data()));
    } else {
        QCOMPARE(Describe(std::get<LevelError>(fromFile)), Describe(std::get<LevelError>(fromMemory)));
    }
}

void HostileLevels::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<LevelProblem>("problem");
    QTest::newRow("no file") << "none" << false << LevelProblem::Missing;
    QTest::newRow("a folder") << "folder" << false << LevelProblem::NotRegularFile;
    // A pipe with no writer would block a plain open for ever.
    QTest::newRow("a named pipe") << "pipe" << false << LevelProblem::NotRegularFile;
    QTest::newRow("link to /dev/zero") << "zero" << false << LevelProblem::NotRegularFile;
    QTest::newRow("link to /dev/null") << "null" << false << LevelProblem::NotRegularFile;
    QTest::newRow("link to nowhere") << "dangling" << false << LevelProblem::Missing;
    QTest::newRow("link to a level file") << "link" << true << LevelProblem::Missing;
    QTest::newRow("link to /dev/urandom") << "urandom" << false << LevelProblem::NotRegularFile;
    // What a level cannot use is never read, however much of it there is.
    QTest::newRow("50 MB after a board of one on its line") << "long line" << true << LevelProblem::Missing;
    QTest::newRow("a level, then 10 GB that take no room") << "sparse" << true << LevelProblem::Missing;
}

void HostileLevels::onlyRegularFilesAreRead()
{
    QFETCH(QString, kind);
    QFETCH(bool, loads);
    QFETCH(LevelProblem, problem);

    const LevelFolder folder;
    const std::filesystem::path path = folder.File(1);
    if (kind == "folder") {
        std::filesystem::create_directory(path);
    } else if (kind == "pipe") {
        QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
    } else if (kind == "zero" || kind == "null" || kind == "urandom") {
        std::filesystem::create_symlink("/dev/" + kind.toStdString(), path);
    } else if (kind == "dangling") {
        std::filesystem::create_symlink(folder.File(2), path);
    } else if (kind == "link") {
        folder.Write(2, "1,1,1\n0\n");
        std::filesystem::create_symlink(folder.File(2), path);
    } else if (kind == "long line") {
        folder.Write(1, "1\n1\n1\n0" + std::string(50U * 1024U * 1024U, '9'));
    } else if (kind == "sparse") {
        folder.Write(1, "3,1,1\n111101111\n");
        std::filesystem::resize_file(path, std::uintmax_t{10} * 1024U * 1024U * 1024U);
    }

    // The room made ready for a level goes by the file's length alone: none
    // for what is no level file, and never more than the largest board.
    const std::size_t most = MostCellBytes(FolderLevelFiles(folder.Path()), LevelFileName(1));
    QCOMPARE(most > 0, loads);
    QVERIFY(most <= std::size_t{MaxBoardSize} * MaxBoardSize * sizeof(std::int16_t));

    const LevelResult result = ReadLevelFile(path);
    if (loads) {
        QVERIFY2(std::holds_alternative<Level>(result), Said(result).c_str());
        return;
    }
    QVERIFY(std::holds_alternative<LevelError>(result));
    QCOMPARE(std::get<LevelError>(result).Problem, problem);
}

void HostileLevels::theGameLoadsTheLargestBoardAndNoLarger()
{
    const LevelFolder folder;
    folder.Write(1, "2000,2000,2000\n" + Board(2000U * 2000U, '8') + "\n");
    RecordingWindow window(folder.Path());
    window.SetRecordDrawing(false);
    Game game(window, window, window);
    game.NewGame();
    QVERIFY(!window.Ended());
    QCOMPARE(game.State().BoardSize, 2000.0);
    QCOMPARE(game.State().PlayerX, std::int16_t{2000});

    folder.Write(1, "2001,1,1\n" + Board(2001U * 2001U, '8') + "\n");
    game.RestartLevel();
    QVERIFY(window.Ended());
    QCOMPARE(window.Messages().size(), std::size_t{1});
    QCOMPARE(window.Messages()[0].Text, std::string(CompletionText));
}

QTEST_APPLESS_MAIN(HostileLevels)
#include "test_hostile_levels.moc"
