// Reading level files: the forms that load, the ones that end the game, and
// the path of a level.
#include "game/LevelFile.h"

#include <QTest>

#include <string>

using vrangsti::Level;
using vrangsti::LevelError;
using vrangsti::LevelProblem;
using vrangsti::LevelResult;

Q_DECLARE_METATYPE(LevelProblem)

namespace {

LevelResult Read(const std::string& bytes)
{
    return vrangsti::ReadLevel(bytes);
}

// The cells of a level as a string of digits, row by row.
std::string Digits(const Level& level)
{
    std::string digits;
    const int n = level.Cells.Size();
    for (int row = 1; row <= n; ++row) {
        for (int column = 1; column <= n; ++column) {
            digits.push_back(static_cast<char>('0' + level.Cells(column, row)));
        }
    }
    return digits;
}

}  // namespace

class LevelFileTest : public QObject {
    Q_OBJECT

private slots:
    void formsThatLoad_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<QByteArray>("cells");
        const QByteArray board = "123456780";
        QTest::newRow("three lines") << QByteArray("3\n2\n1\n123456780\n") << 3 << 2 << 1 << board;
        QTest::newRow("commas") << QByteArray("3,2,1\n123456780\n") << 3 << 2 << 1 << board;
        QTest::newRow("two and one") << QByteArray("3,2\n1\n123456780\n") << 3 << 2 << 1 << board;
        QTest::newRow("one and two") << QByteArray("3\n2,1\n123456780\n") << 3 << 2 << 1 << board;
        QTest::newRow("CR LF") << QByteArray("3,2,1\r\n123456780\r\n") << 3 << 2 << 1 << board;
        QTest::newRow("CR alone") << QByteArray("3\r2\r1\r123456780\r") << 3 << 2 << 1 << board;
        QTest::newRow("no final line end") << QByteArray("3,2,1\n123456780") << 3 << 2 << 1 << board;
        QTest::newRow("longer board and more lines")
            << QByteArray("3,2,1\n123456780999 and more\nanything\n") << 3 << 2 << 1 << board;
        QTest::newRow("board after a comma") << QByteArray("3,2,1,123456780\n") << 3 << 2 << 1 << board;
        QTest::newRow("blanks around numbers")
            << QByteArray(" 3 ,\t2 , 1 \n123456780\n") << 3 << 2 << 1 << board;
        QTest::newRow("byte order mark") << QByteArray(
                                                "\xEF\xBB\xBF"
                                                "3,2,1\n123456780\n")
                                         << 3 << 2 << 1 << board;
        QTest::newRow("fraction and exponent")
            << QByteArray("3.0,+2,1e0\n123456780\n") << 3 << 2 << 1 << board;
        QTest::newRow("start 2.5 gives 2") << QByteArray("5,2.5,1\n1111111111111111111111110\n") << 5 << 2
                                           << 1 << QByteArray("1111111111111111111111110");
        QTest::newRow("start 3.5 gives 4") << QByteArray("5,3.5,4.5\n1111111111111111111111110\n") << 5 << 4
                                           << 4 << QByteArray("1111111111111111111111110");
        QTest::newRow("start 0.6 and 1.4 give 1")
            << QByteArray("1,0.6,1.4\n0\n") << 1 << 1 << 1 << QByteArray("0");
        QTest::newRow("one cell") << QByteArray("1,1,1\n0\n") << 1 << 1 << 1 << QByteArray("0");
    }

    void formsThatLoad()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, size);
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(QByteArray, cells);
        const LevelResult result = Read(file.toStdString());
        const Level* level = std::get_if<Level>(&result);
        if (level == nullptr) {
            QFAIL(vrangsti::Describe(std::get<LevelError>(result)).c_str());
        }
        QCOMPARE(level->BoardSize, double(size));
        QCOMPARE(int(level->StartColumn), column);
        QCOMPARE(int(level->StartRow), row);
        QCOMPARE(QByteArray::fromStdString(Digits(*level)), cells);
    }

    void cellsAreColumnThenRow()
    {
        // Character k is column ((k-1) mod n)+1, row ((k-1) div n)+1.
        const LevelResult result = Read("3,1,1\n123456780\n");
        const Level& level = std::get<Level>(result);
        QCOMPARE(int(level.Cells(1, 1)), 1);
        QCOMPARE(int(level.Cells(3, 1)), 3);
        QCOMPARE(int(level.Cells(1, 2)), 4);
        QCOMPARE(int(level.Cells(2, 3)), 8);
        QCOMPARE(int(level.Cells(3, 3)), 0);
    }

    void formsThatFail_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<LevelProblem>("problem");
        QTest::addColumn<QString>("described");
        QTest::newRow("empty file") << QByteArray() << LevelProblem::EndsBeforeField
                                    << "line 1, column 1: the file ends before the board size";
        QTest::newRow("ends before the start row") << QByteArray("3,2\n") << LevelProblem::EndsBeforeField
                                                   << "line 2, column 1: the file ends before the start row";
        QTest::newRow("no board, no line end") << QByteArray("3,2,1") << LevelProblem::EndsBeforeBoard
                                               << "line 1, column 6: the file ends before the board";
        QTest::newRow("no board after the line end") << QByteArray("3,2,1\n") << LevelProblem::EndsBeforeBoard
                                                     << "line 2, column 1: the file ends before the board";
        QTest::newRow("empty line before the board")
            << QByteArray("3,2,1\n\n123456780\n") << LevelProblem::BoardTooShort
            << "line 2, column 1: the board has 0 of its 9 cells; the line ends";
        QTest::newRow("one cell short") << QByteArray("3,2,1\n12345678\n") << LevelProblem::BoardTooShort
                                        << "line 2, column 9: the board has 8 of its 9 cells; the line ends";
        QTest::newRow("board on three lines")
            << QByteArray("3,2,1\n123\n456\n780\n") << LevelProblem::BoardTooShort
            << "line 2, column 4: the board has 3 of its 9 cells; the line ends";
        QTest::newRow("a blank among the cells")
            << QByteArray("3,2,1\n1234 5678\n") << LevelProblem::NotADigit
            << "line 2, column 5: ' ' is not a digit";
        QTest::newRow("a letter among the cells")
            << QByteArray("3,2,1\n1234x5678\n") << LevelProblem::NotADigit
            << "line 2, column 5: 'x' is not a digit";
        QTest::newRow("a control byte")
            << QByteArray(
                   "3,2,1\n12\x01"
                   "456780\n")
            << LevelProblem::NotADigit << "line 2, column 3: byte 0x01 is not a digit";
        QTest::newRow("board size 0") << QByteArray("0,1,1\n0\n") << LevelProblem::BoardSizeBelowOne
                                      << "line 1, column 1: the board size 0 is below 1";
        QTest::newRow("board size -3") << QByteArray("-3,1,1\n0\n") << LevelProblem::BoardSizeBelowOne
                                       << "line 1, column 1: the board size -3 is below 1";
        QTest::newRow("board size -0") << QByteArray("-0,1,1\n0\n") << LevelProblem::BoardSizeBelowOne
                                       << "line 1, column 1: the board size -0 is below 1";
        QTest::newRow("board size 2.5") << QByteArray("2.5,1,1\n0000\n") << LevelProblem::BoardSizeNotWhole
                                        << "line 1, column 1: the board size 2.5 is not a whole number";
        QTest::newRow("board size 2001") << QByteArray("2001,1,1\n0\n") << LevelProblem::BoardSizeTooLarge
                                         << "line 1, column 1: the board size 2001 is larger than 2000";
        QTest::newRow("board size 1e300") << QByteArray("1e300,1,1\n0\n") << LevelProblem::BoardSizeTooLarge
                                          << "line 1, column 1: the board size 1e300 is larger than 2000";
        QTest::newRow("board size 1e400") << QByteArray("1e400,1,1\n0\n") << LevelProblem::NotANumber
                                          << "line 1, column 1: the board size '1e400' is out of range";
        QTest::newRow("board size nan") << QByteArray("nan,1,1\n0\n") << LevelProblem::NotANumber
                                        << "line 1, column 1: the board size 'nan' is not a number";
        QTest::newRow("board size inf") << QByteArray("inf,1,1\n0\n") << LevelProblem::NotANumber
                                        << "line 1, column 1: the board size 'inf' is not a number";
        QTest::newRow("empty start column") << QByteArray("3,,1\n123456780\n") << LevelProblem::EmptyField
                                            << "line 1, column 3: the start column is empty";
        QTest::newRow("two numbers in a field")
            << QByteArray("3 2,1,1\n123456780\n") << LevelProblem::NotANumber
            << "line 1, column 1: the board size '3 2' is not a number";
        QTest::newRow("overlong field")
            << QByteArray(QByteArray(70, '0') + ",1,1\n0\n") << LevelProblem::FieldTooLong
            << "line 1, column 1: the board size is longer than 64 characters";
        QTest::newRow("start column 0")
            << QByteArray("3,0,1\n123456780\n") << LevelProblem::StartOutsideBoard
            << "line 1, column 3: the start column 0 lies outside the board (1 to 3)";
        QTest::newRow("start column n + 1")
            << QByteArray("3,4,1\n123456780\n") << LevelProblem::StartOutsideBoard
            << "line 1, column 3: the start column 4 lies outside the board (1 to 3)";
        QTest::newRow("start row rounds to 0")
            << QByteArray("3,1,0.5\n123456780\n") << LevelProblem::StartOutsideBoard
            << "line 1, column 5: the start row 0.5 lies outside the board (1 to 3)";
        QTest::newRow("start column past 16 bits")
            << QByteArray("3,32768,1\n123456780\n") << LevelProblem::StartDoesNotFit
            << "line 1, column 3: the start column 32768 does not fit a 16-bit whole number";
        QTest::newRow("start row far below 16 bits")
            << QByteArray("3,1,-1e9\n123456780\n") << LevelProblem::StartDoesNotFit
            << "line 1, column 5: the start row -1e9 does not fit a 16-bit whole number";
    }

    void formsThatFail()
    {
        QFETCH(QByteArray, file);
        QFETCH(LevelProblem, problem);
        QFETCH(QString, described);
        const LevelResult result = Read(file.toStdString());
        const LevelError* error = std::get_if<LevelError>(&result);
        QVERIFY2(error != nullptr, "the level loaded");
        QCOMPARE(QString::fromStdString(vrangsti::Describe(*error)), described);
        QCOMPARE(error->Problem, problem);
    }

    void levelPath()
    {
        const std::filesystem::path folder("/opt/game");
        QCOMPARE(vrangsti::LevelPath(folder, 1).string(), std::string("/opt/game/Level1.dat"));
        QCOMPARE(vrangsti::LevelPath(folder, 10).string(), std::string("/opt/game/Level10.dat"));
        QCOMPARE(vrangsti::LevelPath(folder, 32767).string(), std::string("/opt/game/Level32767.dat"));
        QCOMPARE(vrangsti::LevelPath(folder, -4).string(), std::string("/opt/game/Level-4.dat"));
    }
};

QTEST_APPLESS_MAIN(LevelFileTest)
#include "test_level_file.moc"
