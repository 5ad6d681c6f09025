// Level files made to hurt: numbers at and past every limit, fields and
// lines without end, boards the file cannot hold, reads split anywhere, and
// paths that are no regular files. Each must fail cleanly or load within the
// limits, reading and holding no more than the board needs.
#include "game/ByteSource.h"
#include "game/Game.h"
#include "game/LevelFile.h"
#include "recording/RecordingWindow.h"
#include "support/LevelFolder.h"
#include "support/ProcessMemory.h"
#include "support/TestSources.h"

#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

using namespace vrangsti;
using vrangsti::testing::EndlessSource;
using vrangsti::testing::HeapInUse;
using vrangsti::testing::LevelFolder;
using vrangsti::testing::PiecewiseSource;

Q_DECLARE_METATYPE(vrangsti::LevelProblem)

namespace {

LevelResult Read(std::string_view bytes)
{
    MemorySource source(bytes);
    return ReadLevel(source);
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
    void numbersAtTheLimits_data();
    void numbersAtTheLimits();
    void endlessInputIsReadOnlyAsFarAsNeeded_data();
    void endlessInputIsReadOnlyAsFarAsNeeded();
    void blanksCountTowardsAFieldsLength();
    void noBoardIsAllocatedForAFileTooShortToHoldIt();
    void aReadThatFailsFailsTheLoad();
    void splitReadsGiveTheSameResult_data();
    void splitReadsGiveTheSameResult();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void theGameLoadsTheLargestBoardAndNoLarger();
};

void HostileLevels::numbersAtTheLimits_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<LevelProblem>("problem");  // when it does not load

    const auto fails = [](const char* name, const char* file, LevelProblem problem) {
        QTest::newRow(name) << QByteArray(file) << false << problem;
    };
    const auto loads = [](const char* name, const char* file) {
        QTest::newRow(name) << QByteArray(file) << true << LevelProblem::Missing;
    };
    fails("size NaN with sign", "-NaN,1,1\n0\n", LevelProblem::NotANumber);
    fails("size -infinity", "-infinity,1,1\n0\n", LevelProblem::NotANumber);
    fails("size negative zero", "-0,1,1\n0\n", LevelProblem::BoardSizeBelowOne);
    fails("size below one", "0.5,1,1\n0\n", LevelProblem::BoardSizeBelowOne);
    fails("size underflows", "1e-400,1,1\n0\n", LevelProblem::NotANumber);
    fails("size exponent of twenty digits", "1e99999999999999999999,1,1\n0\n", LevelProblem::NotANumber);
    fails("size 100000", "100000,1,1\n0\n", LevelProblem::BoardSizeTooLarge);
    fails("size one past the limit", "2001,1,1\n0\n", LevelProblem::BoardSizeTooLarge);
    fails("size with a half", "1.5,1,1\n0000\n", LevelProblem::BoardSizeNotWhole);
    fails("size hexadecimal", "0x2,1,1\n0000\n", LevelProblem::NotANumber);
    loads("size that reads as exactly one", "0.99999999999999999999,1,1\n0\n");
    loads("size with exponent", "1e0,1,1\n0\n");

    fails("column nan", "3,nan,1\n123456780\n", LevelProblem::NotANumber);
    fails("column negative zero", "3,-0,1\n123456780\n", LevelProblem::StartOutsideBoard);
    fails("column rounds to zero", "3,0.5,1\n123456780\n", LevelProblem::StartOutsideBoard);
    loads("column rounds up to two", "3,1.5,1\n123456780\n");
    fails("column rounds past the edge", "3,3.5,1\n123456780\n", LevelProblem::StartOutsideBoard);
    fails("column 32767 fits but is off the board", "3,32767,1\n123456780\n",
          LevelProblem::StartOutsideBoard);
    fails("column 32766.5 rounds to even and fits", "3,32766.5,1\n123456780\n",
          LevelProblem::StartOutsideBoard);
    fails("column 32767.5 rounds past 16 bits", "3,32767.5,1\n123456780\n", LevelProblem::StartDoesNotFit);
    fails("column -32768.5 rounds to even and fits", "3,-32768.5,1\n123456780\n",
          LevelProblem::StartOutsideBoard);
    fails("column -32769", "3,-32769,1\n123456780\n", LevelProblem::StartDoesNotFit);
    fails("column 1e300", "3,1e300,1\n123456780\n", LevelProblem::StartDoesNotFit);
    fails("row 40000", "3,1,40000\n123456780\n", LevelProblem::StartDoesNotFit);
    fails("row 65537 would wrap to one", "3,1,65537\n123456780\n", LevelProblem::StartDoesNotFit);
    fails("row overflows", "3,1,1e999\n123456780\n", LevelProblem::NotANumber);

    fails("the limit with a short board", "2000,1,1\n0123\n", LevelProblem::BoardTooShort);
    fails("the limit with a letter", "2000,1,1\n01x3\n", LevelProblem::NotADigit);
}

void HostileLevels::numbersAtTheLimits()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, loads);
    QFETCH(LevelProblem, problem);

    const LevelResult result = Read(file.toStdString());
    if (loads) {
        const Level* level = std::get_if<Level>(&result);
        QVERIFY2(level != nullptr, Said(result).c_str());
        QCOMPARE(level->Cells.Size(), static_cast<int>(level->BoardSize));
        return;
    }
    const LevelError* error = std::get_if<LevelError>(&result);
    QVERIFY2(error != nullptr && error->Problem == problem, Said(result).c_str());
}

void HostileLevels::endlessInputIsReadOnlyAsFarAsNeeded_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<LevelProblem>("problem");
    QTest::addColumn<qulonglong>("mostRead");

    // The reader takes 64 KiB at a time; past the three numbers it reads only
    // the board's cells, at most 2000 x 2000.
    constexpr qulonglong Buffer = 1 << 16;
    constexpr qulonglong LargestBoard = 2000ULL * 2000ULL;
    QTest::newRow("blanks") << QByteArray() << QByteArray(" ") << false << LevelProblem::FieldTooLong
                            << Buffer;
    QTest::newRow("tabs after a comma")
        << QByteArray("5,") << QByteArray("\t") << false << LevelProblem::FieldTooLong << Buffer;
    QTest::newRow("a number of endless decimals")
        << QByteArray("5,1,2.") << QByteArray("5") << false << LevelProblem::FieldTooLong << Buffer;
    QTest::newRow("line ends") << QByteArray() << QByteArray("\n") << false << LevelProblem::EmptyField
                               << Buffer;
    QTest::newRow("commas") << QByteArray() << QByteArray(",") << false << LevelProblem::EmptyField << Buffer;
    QTest::newRow("an endless board at the limit") << QByteArray("2000,1,1\n") << QByteArray("3") << true
                                                   << LevelProblem::Missing << LargestBoard + 2 * Buffer;
    QTest::newRow("an endless line after a small board")
        << QByteArray("5,3,3\n") << QByteArray("1") << true << LevelProblem::Missing << Buffer;
    QTest::newRow("an endless board size")
        << QByteArray() << QByteArray("7") << false << LevelProblem::FieldTooLong << Buffer;
    QTest::newRow("empty lines after the numbers")
        << QByteArray("3,1,1\n") << QByteArray("\n") << false << LevelProblem::BoardTooShort << Buffer;
}

void HostileLevels::endlessInputIsReadOnlyAsFarAsNeeded()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, pattern);
    QFETCH(bool, loads);
    QFETCH(LevelProblem, problem);
    QFETCH(qulonglong, mostRead);

    EndlessSource source(head.toStdString(), pattern.toStdString());
    const LevelResult result = ReadLevel(source);
    if (loads) {
        QVERIFY2(std::holds_alternative<Level>(result), Said(result).c_str());
    } else {
        const auto* error = std::get_if<LevelError>(&result);
        QVERIFY2(error != nullptr && error->Problem == problem, Said(result).c_str());
    }
    QVERIFY2(source.Given() <= mostRead, std::to_string(source.Given()).c_str());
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
    // A board of the largest size is 8 MB of cells. Given a few bytes at a
    // time, the reader is watched between its reads.
    constexpr std::size_t BoardBytes = 2000U * 2000U * sizeof(std::int16_t);

    const std::string shortFile = "2000,1,1\n" + Board(100000) + "\n";
    const std::size_t before = HeapInUse();
    std::size_t mostHeap = 0;
    const auto watch = [&mostHeap] { mostHeap = std::max(mostHeap, HeapInUse()); };
    PiecewiseSource shortSource(shortFile, 4096);
    shortSource.OnRead = watch;
    const LevelResult shortResult = ReadLevel(shortSource);
    QVERIFY(std::holds_alternative<LevelError>(shortResult));
    QCOMPARE(std::get<LevelError>(shortResult).Problem, LevelProblem::BoardTooShort);
    QCOMPARE(std::get<LevelError>(shortResult).Column, 100001);
    QVERIFY2(mostHeap < before + BoardBytes / 8, std::to_string(mostHeap - before).c_str());

    // The same watch sees the board once the file does hold it.
    const std::string fullFile = "2000,1,1\n" + Board(2000U * 2000U) + "\n";
    const std::size_t beforeFull = HeapInUse();
    mostHeap = 0;
    PiecewiseSource fullSource(fullFile, 1 << 20);
    fullSource.OnRead = watch;
    QVERIFY(std::holds_alternative<Level>(ReadLevel(fullSource)));
    QVERIFY(mostHeap >= beforeFull + BoardBytes);
}

void HostileLevels::aReadThatFailsFailsTheLoad()
{
    // Whatever has been read when the disk fails, the load fails, unless
    // the board was already whole: nothing after it is ever read.
    const std::string file = "5\r\n1\r\n3\r\n" + Board(25) + "\r\n";
    const std::size_t whole = file.size() - 2;
    for (std::size_t good = 0; good <= file.size(); ++good) {
        PiecewiseSource source(std::string_view(file).substr(0, good), file.size(), true);
        const LevelResult result = ReadLevel(source);
        if (good >= whole) {
            QVERIFY2(std::holds_alternative<Level>(result), Said(result).c_str());
        } else {
            const auto* error = std::get_if<LevelError>(&result);
            QVERIFY2(error != nullptr && error->Problem == LevelProblem::Unreadable,
                     (std::to_string(good) + ": " + Said(result)).c_str());
        }
    }
}

void HostileLevels::splitReadsGiveTheSameResult_data()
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
}

void HostileLevels::splitReadsGiveTheSameResult()
{
    QFETCH(QByteArray, file);
    const std::string bytes = file.toStdString();
    const LevelResult whole = Read(bytes);
    for (std::size_t piece = 1; piece <= 7; ++piece) {
        PiecewiseSource source(bytes, piece);
        const LevelResult split = ReadLevel(source);
        QCOMPARE(split.index(), whole.index());
        if (const auto* level = std::get_if<Level>(&whole)) {
            const Level& other = std::get<Level>(split);
            QCOMPARE(other.BoardSize, level->BoardSize);
            QCOMPARE(other.StartColumn, level->StartColumn);
            QCOMPARE(other.StartRow, level->StartRow);
            QVERIFY(std::equal(level->Cells.Data(), level->Cells.Data() + 9, other.Cells.Data()));
        } else {
            QCOMPARE(Describe(std::get<LevelError>(split)), Describe(std::get<LevelError>(whole)));
        }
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
    } else if (kind == "zero" || kind == "null") {
        std::filesystem::create_symlink("/dev/" + kind.toStdString(), path);
    } else if (kind == "dangling") {
        std::filesystem::create_symlink(folder.File(2), path);
    } else if (kind == "link") {
        folder.Write(2, "1,1,1\n0\n");
        std::filesystem::create_symlink(folder.File(2), path);
    }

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
