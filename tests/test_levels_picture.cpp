// The level tool's picture of a level: the board exactly as the game's own
// board view draws it at its start, and the ways writing it can fail.
#include "LevelTool.h"
#include "test_ui_game.h"

#include <QImage>
#include <QTest>

#include <sstream>
#include <string>

using namespace vrangsti;
using namespace vrangsti::levels;
using vrangsti::testing::LevelFolder;
using vrangsti::testing::RecordedGame;

namespace {

int Picture(const std::string& level, const std::string& picture, std::string* err = nullptr)
{
    std::ostringstream out;
    std::ostringstream errors;
    const int status = RunLevelTool({"picture", level, picture}, out, errors);
    if (err != nullptr) {
        *err = errors.str();
    }
    return status;
}

}  // namespace

class LevelPictureTest : public QObject {
    Q_OBJECT

private slots:
    void theBoardAsTheGameDrawsIt()
    {
        // All eight arrows, a 9 and the goal; the player above the 9, whose
        // tile covers the marker's lowest row, and the goal under an arrow.
        const char* const level = "4,1,2\n1234567890123456\n";
        RecordedGame game({level});
        QCOMPARE(game.desktop.Ends(), 0);
        const LevelFolder out;
        const std::string file = out.Path() / "board.png";
        QCOMPARE(Picture(game.folder.File(1).string(), file), ExitOk);

        QImage written(QString::fromStdString(file));
        QVERIFY(!written.isNull());
        const QImage drawn = game.window->Picture1->Pixels();
        QCOMPARE(written.size(), QSize(4 * 43, 4 * 41));
        QCOMPARE(written.convertToFormat(drawn.format()), drawn);
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("level");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::newRow("a full disk") << QByteArray("1,1,1\n0\n") << "/dev/full" << ExitOutput
                                     << "vrangsti-levels: cannot write /dev/full: No space left on device\n";
        QTest::newRow("no such folder") << QByteArray("1,1,1\n0\n") << "/nonexistent/board.png" << ExitOutput
                                        << "vrangsti-levels: cannot write /nonexistent/board.png: ";
        // The game shows any board in a window's worth of pixels; a picture
        // of the whole of the largest takes 26 GiB.
        QTest::newRow("a board too large for one picture")
            << QByteArray("2000,1,1\n" + QByteArray(2000 * 2000, '1') + "\n") << "board.png" << ExitFailed
            << "Level1.dat: the board cannot be drawn: ";
        QTest::newRow("a broken level")
            << QByteArray("3,1,1\n12x\n") << "board.png" << ExitFailed << "Level1.dat: line 2, column 3: ";
    }

    void failures()
    {
        QFETCH(QByteArray, level);
        QFETCH(QString, picture);
        QFETCH(int, status);
        QFETCH(QString, said);
        const LevelFolder folder;
        folder.Write(1, level.toStdString());
        const std::string target = picture.startsWith('/') ? picture.toStdString()
                                                           : (folder.Path() / picture.toStdString()).string();
        std::string err;
        QCOMPARE(Picture(folder.File(1).string(), target, &err), status);
        QVERIFY2(QString::fromStdString(err).contains(said), err.c_str());
        if (!picture.startsWith('/')) {
            QVERIFY(!std::filesystem::exists(target));
        }
    }
};

QTEST_MAIN(LevelPictureTest)
#include "test_levels_picture.moc"
