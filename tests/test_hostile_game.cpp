// The real game on a real display, copied into a folder of its own with a
// hostile Level1.dat beside it: every broken file ends the game through the
// completion message with little memory, and the odd but well-formed ones
// open the main window. Of the tests' table of broken files, the first of
// each problem is run here.
#include "support/BadLevels.h"
#include "support/LevelFolder.h"
#include "support/ProcessMemory.h"
#include "support/XSession.h"
#include "window_game.h"

#include <QProcess>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <sys/stat.h>

using vrangsti::testing::LevelFolder;
using vrangsti::testing::StatusKilobytes;
using vrangsti::testing::XSession;

namespace {

constexpr long MostMemoryKilobytes = 200 * 1024;
constexpr std::size_t HundredMegabytes = 100U * 1024U * 1024U;
constexpr std::uintmax_t TenGigabytes = std::uintmax_t{10} * 1024U * 1024U * 1024U;

// Fills Level1.dat, or puts something that is no file in its place.
void MakeLevel(const LevelFolder& folder, const QString& kind, const QByteArray& text)
{
    const std::filesystem::path path = folder.File(1);
    if (kind == "file") {
        folder.Write(1, text.toStdString());
    } else if (kind == "directory") {
        std::filesystem::create_directory(path);
    } else if (kind == "pipe") {
        QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
    } else if (kind == "zero" || kind == "urandom") {
        std::filesystem::create_symlink("/dev/" + kind.toStdString(), path);
    } else if (kind == "sparse" || kind == "sparse 10 GB") {
        // Zero bytes after the text that take no room on the disk.
        folder.Write(1, text.toStdString());
        std::filesystem::resize_file(path, kind == "sparse" ? HundredMegabytes : TenGigabytes);
    } else {
        QFAIL("no such kind of level");
    }
}

}  // namespace

class HostileGame : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void hostileFilesEndTheGame_data();
    void hostileFilesEndTheGame();
    void oddButWellFormedFilesOpenTheMainWindow_data();
    void oddButWellFormedFilesOpenTheMainWindow();

private:
    // The game copied beside the level, started on the display.
    std::unique_ptr<QProcess> Start(const LevelFolder& folder);

    std::unique_ptr<XSession> session_;
};

void HostileGame::initTestCase()
{
    session_ = std::make_unique<XSession>();
    QVERIFY2(session_->Start(), qPrintable(session_->Error()));
}

void HostileGame::cleanupTestCase()
{
    session_.reset();
}

std::unique_ptr<QProcess> HostileGame::Start(const LevelFolder& folder)
{
    auto process = std::make_unique<QProcess>();
    vrangsti::testing::StartGameCopy(*process, session_->Environment(), folder);
    return process;
}

void HostileGame::hostileFilesEndTheGame_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("text");

    for (const vrangsti::testing::BadLevel& level : vrangsti::testing::OneBadLevelPerProblem()) {
        QTest::newRow(level.Name.c_str()) << "file" << QByteArray::fromStdString(level.Text);
    }
    QTest::newRow("directory named Level1.dat") << "directory" << QByteArray();
    QTest::newRow("named pipe") << "pipe" << QByteArray();
    QTest::newRow("link to /dev/zero") << "zero" << QByteArray();
    QTest::newRow("link to /dev/urandom") << "urandom" << QByteArray();
    // A board of zero bytes: no digits.
    QTest::newRow("100 MB of zero bytes after the numbers") << "sparse" << QByteArray("5,1,1\n");
}

void HostileGame::hostileFilesEndTheGame()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, text);

    const LevelFolder folder;
    MakeLevel(folder, kind, text);
    const auto game = Start(folder);
    QVERIFY(game->waitForStarted());

    const QString message = session_->WaitForWindow(QStringLiteral("Gratulerer"));
    QVERIFY2(!message.isEmpty(), "no completion message");
    QVERIFY(session_->FindWindow(QStringLiteral("Vrangsti")).isEmpty());
    const std::optional<long> peak = StatusKilobytes(static_cast<pid_t>(game->processId()), "VmHWM");
    QVERIFY(peak.has_value());
    QVERIFY2(*peak < MostMemoryKilobytes, qPrintable(QStringLiteral("%1 KiB at the peak").arg(*peak)));

    QVERIFY2(session_->Activate(message) && session_->KeysTo(message, {QStringLiteral("Return")}),
             "the message does not get the keyboard");
    QVERIFY2(game->waitForFinished(vrangsti::testing::PatienceMs),
             "the game does not end when the message is closed");
    QCOMPARE(game->exitStatus(), QProcess::NormalExit);
    QCOMPARE(game->exitCode(), 0);
}

void HostileGame::oddButWellFormedFilesOpenTheMainWindow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("text");
    const QByteArray board = "3333333333110112222222222";
    const QString file = QStringLiteral("file");
    QTest::newRow("commas") << file << "5,1,3\n" + board + "\n";
    QTest::newRow("each number on a line") << file << "5\n1\n3\n" + board + "\n";
    QTest::newRow("CR LF") << file << "5,1,3\r\n" + board + "\r\n";
    QTest::newRow("extra characters and lines") << file << "5,1,3\n" + board + "99 and so on\nmore\n";
    QTest::newRow("blanks and a byte order mark") << file << "\xEF\xBB\xBF 5 , 1 ,\t3\n" + board;
    // Boards that once ended the game for the memory their picture took:
    // the board view keeps two bytes a cell, whatever the size.
    QTest::newRow("196 x 196") << file << QByteArray("196,1,1\n") + QByteArray(196 * 196, '1') + "\n";
    QTest::newRow("2000 x 2000") << file << QByteArray("2000,1,1\n") + QByteArray(2000 * 2000, '1') + "\n";
    // What follows the board is never read, however much of it there is.
    QTest::newRow("50 MB after a board of one on its line")
        << file << QByteArray("1\n1\n1\n0") + QByteArray(50 * 1024 * 1024, '9');
    QTest::newRow("a level, then 10 GB that take no room")
        << QStringLiteral("sparse 10 GB") << "5,1,3\n" + board + "\n";
}

void HostileGame::oddButWellFormedFilesOpenTheMainWindow()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, text);

    const LevelFolder folder;
    MakeLevel(folder, kind, text);
    const auto game = Start(folder);
    QVERIFY(game->waitForStarted());

    QVERIFY2(!session_->WaitForWindow(QStringLiteral("Vrangsti")).isEmpty(), "no main window");
    QVERIFY(session_->FindWindow(QStringLiteral("Gratulerer")).isEmpty());
    const std::optional<long> peak = StatusKilobytes(static_cast<pid_t>(game->processId()), "VmHWM");
    QVERIFY(peak.has_value() && *peak < MostMemoryKilobytes);
    game->kill();
    game->waitForFinished();
}

QTEST_GUILESS_MAIN(HostileGame)
#include "test_hostile_game.moc"
