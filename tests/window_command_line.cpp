// The game's command line through the real executable, with a display and
// without one: what it answers, with which status, on which stream, and
// whether a window shows; and a level folder named on the command line,
// relative and of any bytes, played from its level 1 to its level 2.
#include "support/TestProcesses.h"
#include "support/XSession.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>

#include <grp.h>
#include <unistd.h>

using vrangsti::testing::PatienceMs;
using vrangsti::testing::StartWithBytes;
using vrangsti::testing::WaitForValue;
using vrangsti::testing::WaitUntil;
using vrangsti::testing::WithoutDisplay;
using vrangsti::testing::XSession;

namespace {

using Arguments = QList<QByteArray>;

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

std::filesystem::path FromBytes(const QByteArray& name)
{
    return std::filesystem::path(name.toStdString());
}

// A 2 x 2 level that one Ctrl completes, an inside area of 105 pixels
// across; a 3 x 3 one, 148, on which Ctrl is refused. The shipped level 1
// beside the game is 5 x 5, 234.
constexpr const char* FirstLevel = "2,1,1\n1099\n";
constexpr const char* SecondLevel = "3,1,1\n499909999\n";
constexpr int FirstWidth = 105;
constexpr int SecondWidth = 148;
constexpr int ShippedWidth = 234;

void StartGame(QProcess& game, const Arguments& arguments, const QProcessEnvironment& environment,
               const QString& workingDirectory)
{
    game.setProcessEnvironment(environment);
    game.setWorkingDirectory(workingDirectory);
    StartWithBytes(game, qEnvironmentVariable("VRANGSTI_GAME"), arguments);
}

constexpr uid_t Nobody = 65534;

// A folder of the working directory whose absolute path is 4090 bytes long
// (the working directory's path is as long as that of any temporary
// folder of the test): the path of a level in it is longer than the system
// opens.
QByteArray DeepFolder()
{
    static const QByteArray name = [] {
        const qsizetype wanted = 4090 - QFile::encodeName(QTemporaryDir().path()).size() - 1;
        QByteArray deep;
        while (wanted - deep.size() > 255) {
            deep += QByteArray(200, 'd') + '/';
        }
        return deep + QByteArray(wanted - deep.size(), 'e');
    }();
    return name;
}

QByteArray FirstLine(const QByteArray& output)
{
    return output.left(output.indexOf('\n'));
}

}  // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(session_.Start(), qPrintable(session_.Error()));
        QVERIFY(work_.isValid());
        const std::filesystem::path work = FromBytes(QFile::encodeName(work_.path()));
        std::filesystem::create_directory(work / "mine levels");
        WriteFile(work / "mine levels" / "Level1.dat", FirstLevel);
        WriteFile(work / "Level1.dat", FirstLevel);
        std::filesystem::create_directory(work / "empty");
        // A folder no one but root may search, in a working directory that
        // anyone may; one whose path with a level's name passes the
        // system's limit of 4096 bytes; and a link into a folder that holds
        // a level of its own.
        std::filesystem::create_directory(work / "locked");
        std::filesystem::permissions(work / "locked", std::filesystem::perms::none);
        std::filesystem::permissions(work, std::filesystem::perms::owner_all |
                                               std::filesystem::perms::others_exec |
                                               std::filesystem::perms::group_exec);
        std::filesystem::create_directories(work / FromBytes(DeepFolder()));
        std::filesystem::create_directories(work / "elsewhere" / "inner");
        WriteFile(work / "elsewhere" / "Level1.dat", SecondLevel);
        std::filesystem::create_directory_symlink("elsewhere/inner", work / "pointer");
        // A runtime folder of the game's own, so that Qt has nothing to say
        // about a missing one and the game's own lines stand alone.
        std::filesystem::create_directory(work / "runtime");
        std::filesystem::permissions(work / "runtime", std::filesystem::perms::owner_all);
        const QString runtime = work_.path() + QStringLiteral("/runtime");
        withDisplay_ = session_.Environment();
        withDisplay_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        withoutDisplay_ = WithoutDisplay();
        withoutDisplay_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    }

    // Qt's removal takes names as UTF-8 text and leaves one that is not.
    void cleanupTestCase() { std::filesystem::remove_all(FromBytes(QFile::encodeName(work_.path()))); }

    void commandLine_data()
    {
        QTest::addColumn<Arguments>("arguments");
        QTest::addColumn<bool>("display");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("stream");  // where the first line is: "out", "err" or "" for none
        QTest::addColumn<QByteArray>("firstLine");
        QTest::addColumn<QString>("window");     // the title of the window that shows, or none
        QTest::addColumn<int>("insideWidth");    // of the main window, when it shows
        QTest::addColumn<bool>("unprivileged");  // run as a user without root's rights

        const QByteArray usage = "Usage: vrangsti [--levels DIR]";
        const QByteArray version = "vrangsti " VRANGSTI_VERSION;
        const QByteArray noDisplay = "vrangsti: no display could be opened: X11: DISPLAY is not set";
        const QString main = QStringLiteral("Vrangsti");
        const QString completion = QStringLiteral("Gratulerer");
        // clang-format off
        QTest::newRow("none: the levels beside the game")
            << Arguments{} << true << 0 << "" << QByteArray() << main << ShippedWidth << false;
        QTest::newRow("--levels, relative")
            << Arguments{"--levels", "mine levels"} << true << 0 << "" << QByteArray() << main << FirstWidth << false;
        QTest::newRow("--levels=., the working directory")
            << Arguments{"--levels=."} << true << 0 << "" << QByteArray() << main << FirstWidth << false;
        QTest::newRow("--levels twice: the last counts")
            << Arguments{"--levels", "empty", "--levels", "mine levels/"} << true << 0 << "" << QByteArray() << main << FirstWidth << false;
        QTest::newRow("--levels, a folder without levels: the completion message")
            << Arguments{"--levels", "empty"} << true << 0 << "" << QByteArray() << completion << 0 << false;
        QTest::newRow("Qt's -display with no DISPLAY set")
            << Arguments{"-display", "$DISPLAY", "--levels", "mine levels"} << false << 0 << "" << QByteArray() << main << FirstWidth << false;
        QTest::newRow("Qt's -style and -reverse")
            << Arguments{"-style", "fusion", "-reverse"} << true << 0 << "" << QByteArray() << main << ShippedWidth << false;
        QTest::newRow("--help") << Arguments{"--help"} << true << 0 << "out" << usage << QString() << 0 << false;
        QTest::newRow("-h, no display") << Arguments{"-h"} << false << 0 << "out" << usage << QString() << 0 << false;
        QTest::newRow("--help after a missing folder")
            << Arguments{"--levels", "nowhere", "--help"} << false << 0 << "out" << usage << QString() << 0 << false;
        QTest::newRow("--version") << Arguments{"--version"} << true << 0 << "out" << version << QString() << 0 << false;
        QTest::newRow("-v, no display") << Arguments{"-v"} << false << 0 << "out" << version << QString() << 0 << false;
        QTest::newRow("--version beside Qt's -platform")
            << Arguments{"-platform", "xcb", "--version"} << false << 0 << "out" << version << QString() << 0 << false;
        QTest::newRow("--levels, no such folder")
            << Arguments{"--levels", "nowhere"} << true << 2 << "err"
            << QByteArray("vrangsti: there is no folder 'nowhere'") << QString() << 0 << false;
        QTest::newRow("--levels, no such folder, no display")
            << Arguments{"--levels", "no where\xF8"} << false << 2 << "err"
            << QByteArray("vrangsti: there is no folder 'no where\xF8'") << QString() << 0 << false;
        QTest::newRow("--levels, a file")
            << Arguments{"--levels", "Level1.dat"} << true << 2 << "err"
            << QByteArray("vrangsti: 'Level1.dat' is not a folder") << QString() << 0 << false;
        QTest::newRow("--levels without a folder")
            << Arguments{"--levels"} << false << 2 << "err"
            << QByteArray("vrangsti: --levels needs a folder (try 'vrangsti --help')") << QString() << 0 << false;
        QTest::newRow("--levels= without a folder")
            << Arguments{"--levels="} << true << 2 << "err"
            << QByteArray("vrangsti: --levels needs a folder (try 'vrangsti --help')") << QString() << 0 << false;
        QTest::newRow("an unknown option")
            << Arguments{"--frobnicate"} << true << 2 << "err"
            << QByteArray("vrangsti: unknown option '--frobnicate' (try 'vrangsti --help')") << QString() << 0 << false;
        QTest::newRow("an unknown option, no display")
            << Arguments{"--levels", ".", "-x"} << false << 2 << "err"
            << QByteArray("vrangsti: unknown option '-x' (try 'vrangsti --help')") << QString() << 0 << false;
        QTest::newRow("an argument that is no option")
            << Arguments{"Level1.dat"} << true << 2 << "err"
            << QByteArray("vrangsti: unexpected argument 'Level1.dat' (try 'vrangsti --help')") << QString() << 0 << false;
        QTest::newRow("none, no display") << Arguments{} << false << 1 << "err" << noDisplay << QString() << 0 << false;
        QTest::newRow("--levels, no display")
            << Arguments{"--levels", "mine levels"} << false << 1 << "err" << noDisplay << QString() << 0 << false;
        QTest::newRow("--levels, a folder the player may not search")
            << Arguments{"--levels", "locked"} << false << 2 << "err"
            << QByteArray("vrangsti: the folder 'locked' cannot be read: Permission denied") << QString() << 0 << true;
        QTest::newRow("--levels, a folder too deep for a level's path")
            << Arguments{"--levels", DeepFolder()} << false << 2 << "err"
            << QByteArray("vrangsti: the folder '" + DeepFolder() + "' cannot be read: File name too long") << QString() << 0 << false;
        QTest::newRow("--levels, .. after a link: the folder as the system resolves it")
            << Arguments{"--levels", "pointer/.."} << true << 0 << "" << QByteArray() << main << SecondWidth << false;
        // clang-format on
    }

    void commandLine()
    {
        QFETCH(Arguments, arguments);
        QFETCH(bool, display);
        QFETCH(int, status);
        QFETCH(QString, stream);
        QFETCH(QByteArray, firstLine);
        QFETCH(QString, window);
        QFETCH(int, insideWidth);
        QFETCH(bool, unprivileged);

        for (QByteArray& argument : arguments) {
            argument.replace("$DISPLAY", session_.Display().toLatin1());
        }
        QProcess game;
        if (unprivileged && ::geteuid() == 0) {
            // Root may search any folder: the game runs as nobody.
            game.setChildProcessModifier([] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) {
                    ::_exit(127);
                }
            });
        }
        StartGame(game, arguments, display ? withDisplay_ : withoutDisplay_, work_.path());
        QVERIFY(game.waitForStarted(5000));
        if (!window.isEmpty()) {
            const QString shown = session_.WaitForWindow(window);
            QVERIFY2(!shown.isEmpty(), qPrintable(window + " does not show"));
            if (insideWidth > 0) {
                const QString width =
                    WaitForValue([&] { return session_.InsideGeometry(shown).width(); }, insideWidth);
                QVERIFY2(width.isEmpty(), qPrintable(QStringLiteral("inside width ") + width));
            }
            // Closed as the window manager closes it, once it has taken the
            // window on: the game ends.
            QVERIFY(WaitUntil([&] { return session_.Framed(shown); }));
            session_.Run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), shown});
        }
        QVERIFY2(game.state() == QProcess::NotRunning || game.waitForFinished(PatienceMs),
                 "the game does not end");
        if (window.isEmpty()) {
            QVERIFY(session_.FindWindow(QStringLiteral("Vrangsti")).isEmpty());
        }
        QCOMPARE(game.exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.exitCode(), status);
        const QByteArray out = game.readAllStandardOutput();
        const QByteArray err = game.readAllStandardError();
        QCOMPARE(FirstLine(stream == QLatin1String("out") ? out : err), firstLine);
        // One line where anything is said, and nothing on the other stream.
        if (stream == QLatin1String("err")) {
            QCOMPARE(err, firstLine + '\n');
        }
        QCOMPARE(stream == QLatin1String("out") ? err : out, QByteArray());
    }

    // A folder of the working directory whose name has a blank and a byte
    // that is no UTF-8: its level 1, and at its goal its level 2, not the
    // levels beside the game.
    void levelFolderByItsBytes()
    {
        const QByteArray name = "mine spill\xF8";
        const std::filesystem::path folder = FromBytes(QFile::encodeName(work_.path())) / FromBytes(name);
        std::filesystem::create_directory(folder);
        WriteFile(folder / "Level1.dat", FirstLevel);
        WriteFile(folder / "Level2.dat", SecondLevel);

        QProcess game;
        game.setProcessChannelMode(QProcess::ForwardedChannels);
        StartGame(game, {"--levels", name}, withDisplay_, work_.path());
        QVERIFY(game.waitForStarted(5000));
        const QString window = session_.WaitForWindow(QStringLiteral("Vrangsti"));
        QVERIFY2(!window.isEmpty(), "no main window");
        const QString width =
            WaitForValue([&] { return session_.InsideGeometry(window).width(); }, FirstWidth);
        QVERIFY2(width.isEmpty(), qPrintable(QStringLiteral("inside width ") + width));

        // Ctrl reaches the goal of level 1, once the window has the keyboard.
        QVERIFY2(session_.Activate(window), "the game never gets the keyboard");
        QVERIFY(session_.KeysTo(window, {QStringLiteral("ctrl")}));
        QVERIFY(WaitUntil([&] { return session_.InsideGeometry(window).width() == SecondWidth; }));
        QCOMPARE(session_.InsideGeometry(window).width(), SecondWidth);
        QCOMPARE(game.state(), QProcess::Running);
        game.kill();
        game.waitForFinished(5000);
    }

private:
    XSession session_;
    QTemporaryDir work_;
    QProcessEnvironment withDisplay_;
    QProcessEnvironment withoutDisplay_;
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "window_command_line.moc"
