// The levels come from the folder that holds the executable, whatever
// bytes its name is made of, never from the working directory, even when
// the game is started through a link that lies elsewhere.
#include "support/XSession.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>

using vrangsti::testing::XSession;

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

// 5 x 5 beside the game, an inside area of 234 pixels across; 2 x 2 in the
// working directory, 105.
constexpr const char* FolderLevel = "5,1,3\n3333333333110112222222222\n";
constexpr const char* WorkingDirectoryLevel = "2,1,1\n1099\n";

}  // namespace

class ProgramFolderTest : public QObject {
    Q_OBJECT

private slots:
    void levelsComeFromTheProgramsFolder_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("a byte that is not UTF-8") << QByteArray("spill\xF8");
        QTest::newRow("spaces and ø å") << QByteArray("mine spill ø å");
    }

    void levelsComeFromTheProgramsFolder()
    {
        QFETCH(QByteArray, name);
        XSession session;
        QVERIFY2(session.Start(), qPrintable(session.Error()));
        QTemporaryDir base;
        QVERIFY(base.isValid());
        // The name as bytes, never through a text encoding.
        const std::filesystem::path root(base.path().toStdString());
        const std::filesystem::path folder = root / name.toStdString();
        std::filesystem::create_directory(folder);
        std::filesystem::copy_file(qEnvironmentVariable("VRANGSTI_GAME").toStdString(), folder / "vrangsti");
        WriteFile(folder / "Level1.dat", FolderLevel);
        // Started through a link of a plain name in a working directory
        // with a level of its own.
        const std::filesystem::path work = root / "work";
        std::filesystem::create_directory(work);
        WriteFile(work / "Level1.dat", WorkingDirectoryLevel);
        std::filesystem::create_symlink(folder / "vrangsti", work / "vrangsti");

        QProcess game;
        game.setProcessEnvironment(session.Environment());
        game.setProcessChannelMode(QProcess::ForwardedChannels);
        game.setWorkingDirectory(QString::fromStdString(work.string()));
        game.start(QString::fromStdString((work / "vrangsti").string()), {});
        QVERIFY(game.waitForStarted());
        const QString window = session.WaitForWindow(QStringLiteral("Vrangsti"));
        QVERIFY2(!window.isEmpty(), "no main window: the level beside the program was not found");
        QCOMPARE(session.InsideGeometry(window).width(), 234);
        game.kill();
        game.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(ProgramFolderTest)
#include "window_program_folder.moc"
