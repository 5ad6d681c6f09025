// Reading level files: the forms that load, the ones that end the game, and
// the path of a level.
#include "game/BoardRoom.h"
#include "game/LevelFile.h"
#include "support/BadLevels.h"
#include "support/RoomInUse.h"
#include "support/SameResult.h"

#include <QTest>

#include <map>
#include <optional>
#include <set>
#include <string>

using vrangsti::Level;
using vrangsti::LevelError;
using vrangsti::LevelProblem;
using vrangsti::LevelResult;
using vrangsti::testing::BadLevel;
using vrangsti::testing::SameResult;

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

// Room handed out, block by block, checked to come back whole to where it
// came from.
class CountingRoom final : public vrangsti::BoardRoom {
public:
    std::map<void*, std::size_t> Out;
    std::size_t Largest = 0;
    int Taken = 0;
    bool Mismatch = false;

    void* Take(std::size_t bytes) override
    {
        ++Taken;
        void* at = ::operator new(bytes);
        Out[at] = bytes;
        Largest = std::max(Largest, bytes);
        return at;
    }
    void GiveBack(void* at, std::size_t bytes) noexcept override
    {
        const auto block = Out.find(at);
        Mismatch = Mismatch || block == Out.end() || block->second != bytes;
        if (block != Out.end()) {
            Out.erase(block);
        }
        ::operator delete(at, bytes);
    }
};

// One level file whose bytes come in pieces of a set length.
class PieceFiles final : public vrangsti::LevelFiles {
public:
    PieceFiles(std::string text, std::size_t piece) : text_(std::move(text)), piece_(piece) {}

    std::variant<vrangsti::LevelBytes, LevelError> Read(const std::string& /*name*/,
                                                        std::size_t limit) const override
    {
        const std::string_view text = std::string_view(text_).substr(0, limit);
        return vrangsti::LevelBytes(text.begin(), text.end());
    }
    std::optional<LevelError> ReadPieces(const std::string& /*name*/, std::size_t limit,
                                         vrangsti::LevelPieces& pieces) const override
    {
        const std::string_view text = std::string_view(text_).substr(0, limit);
        pieces.Expect(text.size());
        for (std::size_t at = 0; at < text.size() && pieces.Take(text.substr(at, piece_)); at += piece_) {
        }
        return std::nullopt;
    }

private:
    std::string text_;
    std::size_t piece_;
};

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
        for (const BadLevel& level : vrangsti::testing::BadLevels()) {
            QTest::newRow(level.Name.c_str()) << QByteArray::fromStdString(level.Text) << level.Problem
                                              << QString::fromStdString(level.Described);
        }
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

    // The names are the fuzz seeds' file names too: one seed each.
    // A level's cells and a file's bytes are taken from the board room; each block goes back to it whole,
    // the cells only once the last holder (the board view keeps them) lets go.
    void roomFromTheBoardRoom()
    {
        constexpr int Size = 1000;
        std::string text = std::to_string(Size) + ",1,1\n";
        text.append(static_cast<std::size_t>(Size) * Size, '5');
        CountingRoom room;
        const vrangsti::testing::RoomInUse inUse(room);
        {
            vrangsti::LevelBytes bytes(text.begin(), text.end());
            LevelResult result = vrangsti::ReadLevel(std::string_view(bytes.data(), bytes.size()));
            std::shared_ptr<const std::int16_t[]> kept = std::get<Level>(result).Cells.Shared();
            result = LevelResult();
            bytes = vrangsti::LevelBytes();
            QCOMPARE(room.Out.size(), std::size_t{1});
            QCOMPARE(room.Out.begin()->second, std::size_t{Size} * Size * sizeof(std::int16_t));
            QCOMPARE(kept[0], std::int16_t{5});
        }
        {
            // Read in pieces, a level takes room for its cells only, none
            // for its file's bytes.
            const int taken = room.Taken;
            const LevelResult result = vrangsti::ReadLevel(PieceFiles(text, 64 * 1024), "Level1.dat");
            QVERIFY(std::holds_alternative<Level>(result));
            QCOMPARE(room.Taken - taken, 1);
        }
        QVERIFY(room.Out.empty());
        QVERIFY(!room.Mismatch);
        QCOMPARE(room.Largest, std::size_t{Size} * Size * sizeof(std::int16_t));
    }

    // Loads one after the other as the game makes them (the next level read
    // while the last is held, each file's bytes given back after its read)
    // in a room that keeps large blocks: each board holds its own file's
    // cells, cell for cell, also in a block that held a larger or a smaller
    // board before, and no more than two blocks are kept beside it.
    void keptRoomHoldsEachLevel_data()
    {
        QTest::addColumn<QList<int>>("sizes");
        // Whether the blocks the room keeps in the end are those of the last
        // load's file and of the board before it, checked for loads of one
        // size, whose blocks the next load of it takes again.
        QTest::addColumn<bool>("keepsLast");
        // 1100 and 1200: the file's bytes a large block too; 800: only the cells.
        QTest::newRow("same size again") << QList<int>{1100, 1100, 1100, 1100} << true;
        QTest::newRow("smaller, then bigger") << QList<int>{1200, 800, 1100, 1200} << false;
        QTest::newRow("bigger each time") << QList<int>{800, 1100, 1200} << false;
        QTest::newRow("small from the heap between") << QList<int>{1100, 20, 1100, 3, 1200} << false;
    }

    void keptRoomHoldsEachLevel()
    {
        QFETCH(QList<int>, sizes);
        QFETCH(bool, keepsLast);
        vrangsti::KeepingRoom room;
        const vrangsti::testing::RoomInUse inUse(room);
        {
            Level current;
            std::size_t lastBytes = 0;
            std::uint32_t seed = 1;
            for (const int size : sizes) {
                std::string digits(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), '0');
                for (char& digit : digits) {
                    seed = seed * 1103515245U + 12345U;
                    digit = static_cast<char>('0' + (seed >> 16) % 10);
                }
                const std::string text = std::to_string(size) + ",1,1\n" + digits + "\n";
                LevelResult result;
                {
                    const vrangsti::LevelBytes bytes(text.begin(), text.end());
                    result = vrangsti::ReadLevel(std::string_view(bytes.data(), bytes.size()));
                }
                Level* next = std::get_if<Level>(&result);
                QVERIFY(next != nullptr);
                QCOMPARE(next->Cells.Size(), size);
                QVERIFY(Digits(*next) == digits);
                current = std::move(*next);
                lastBytes = text.size() + digits.size() * sizeof(std::int16_t);
                QVERIFY(room.KeptBytes() <= 2 * std::size_t{1200} * 1200 * sizeof(std::int16_t));
            }
            if (keepsLast) {
                QCOMPARE(room.KeptBytes(), lastBytes);
            }
        }
    }

    // A file read in pieces, cut anywhere (within the numbers, between them
    // and the board, within the board), reads as its whole text does: the
    // levels that load and every bad one.
    void piecesReadAsTheText_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("three lines") << QByteArray("3\n2\n1\n123456780\n");
        QTest::newRow("CR LF, byte order mark") << QByteArray("\xEF\xBB\xBF 3 ,2,1\r\n123456780\r\n");
        QTest::newRow("board after a comma, more after it") << QByteArray("3,2,1,123456780999 and more\n");
        std::string large = "300,17,299\n";
        for (int k = 0; k < 300 * 300; ++k) {
            large.push_back(static_cast<char>('0' + (k * 7 + k / 300) % 10));
        }
        QTest::newRow("300 x 300") << QByteArray::fromStdString(large);
        large[large.size() - 1] = 'x';
        QTest::newRow("300 x 300, its last cell no digit") << QByteArray::fromStdString(large);
        QTest::newRow("300 x 300, a cell short")
            << QByteArray::fromStdString(large.substr(0, large.size() - 1) + "\n");
        for (const BadLevel& level : vrangsti::testing::BadLevels()) {
            QTest::newRow(level.Name.c_str()) << QByteArray::fromStdString(level.Text);
        }
    }

    void piecesReadAsTheText()
    {
        QFETCH(QByteArray, file);
        const std::string text = file.toStdString();
        const LevelResult whole = Read(text);
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{255}, std::size_t{256},
                                        std::size_t{257}, std::size_t{4096}, text.size() + 1}) {
            const LevelResult pieces = vrangsti::ReadLevel(PieceFiles(text, piece), "Level1.dat");
            QVERIFY2(SameResult(pieces, whole), std::to_string(piece).c_str());
        }
    }

    void badLevelNamesAreFileNames()
    {
        std::set<std::string> names;
        for (const BadLevel& level : vrangsti::testing::BadLevels()) {
            QVERIFY2(names.insert(level.Name).second, level.Name.c_str());
            QVERIFY2(!level.Name.empty() &&
                         level.Name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.-") ==
                             std::string::npos,
                     level.Name.c_str());
        }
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
