// The memory of large boards in the real game on a real display: the
// board's picture is the one large block, and under a limit of address
// space a board either plays painted or ends with the completion message.
#include "big_board.h"
#include "support/LevelFolder.h"
#include "support/ProcessMemory.h"
#include "window_game.h"

#include <QFile>
#include <QProcess>

#include <optional>

#include <sys/resource.h>

using namespace vrangsti::testing;

class BigBoardMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void peakMemoryFollowsThePicture_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("5 x 5") << 5;
        QTest::newRow("100 x 100") << 100;
        QTest::newRow("195 x 195, the largest board") << 195;
    }

    // One picture of 4 bytes a device pixel and a window's buffer bounded by
    // the screen: the peak is the program's own memory and the picture,
    // never twice the picture.
    void peakMemoryFollowsThePicture()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's own memory hides the game's");
#endif
        QFETCH(int, n);
        GameRun game;
        const std::string level = BigLevel(n);
        game.Folder().Write(1, level);
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        QString problem;
        QTRY_VERIFY2_WITH_TIMEOUT((problem = CheckPlayerCell(game.Session().Screenshot(),
                                                             Sight(game.Session(), window), level, n, 1, 1))
                                      .isEmpty(),
                                  qPrintable(problem), PatienceMs);
        const std::optional<long> peak = StatusKilobytes(static_cast<pid_t>(game.ProcessId()), "VmHWM");
        QVERIFY(peak.has_value());
        const long pictureKilobytes = static_cast<long>(TileW) * n * TileH * n * 4 / 1024;
        const QRect inside = game.Session().InsideGeometry(window);
        qInfo("%d x %d: window %d x %d, picture %ld KiB, peak %ld KiB", n, n, inside.width(), inside.height(),
              pictureKilobytes, *peak);
        QVERIFY2(*peak < 80 * 1024 + pictureKilobytes * 5 / 4,
                 qPrintable(QStringLiteral("%1 KiB at the peak").arg(*peak)));
    }

    void underAnAddressSpaceLimit_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("megabytes");
        QTest::newRow("100 x 100 in 350 MiB") << 100 << 350;
        QTest::newRow("150 x 150 in 400 MiB") << 150 << 400;
        QTest::newRow("150 x 150 in 450 MiB") << 150 << 450;
        QTest::newRow("195 x 195 in 512 MiB") << 195 << 512;
        QTest::newRow("195 x 195 in 600 MiB") << 195 << 600;
        QTest::newRow("196 x 196, over the budget, in 2 GiB") << 196 << 2048;
    }

    void underAnAddressSpaceLimit()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer reserves more address space than any limit here");
#endif
        QFETCH(int, n);
        QFETCH(int, megabytes);
        XSession session;
        QVERIFY2(session.Start(), qPrintable(session.Error()));
        const LevelFolder folder;
        const std::string level = BigLevel(n);
        folder.Write(1, level);
        const QString program = QString::fromStdString((folder.Path() / "vrangsti").string());
        QVERIFY(QFile::copy(qEnvironmentVariable("VRANGSTI_GAME"), program));

        QProcess game;
        game.setProcessEnvironment(session.Environment());
        game.setProcessChannelMode(QProcess::ForwardedChannels);
        const rlim_t limit = static_cast<rlim_t>(megabytes) * 1024 * 1024;
        game.setChildProcessModifier([limit] {
            const rlimit space{limit, limit};
            ::setrlimit(RLIMIT_AS, &space);
        });
        game.start(program, {});
        QVERIFY(game.waitForStarted());

        QString window;
        QString message;
        QTRY_VERIFY_WITH_TIMEOUT(!(window = session.FindWindow(QStringLiteral("Vrangsti"))).isEmpty() ||
                                     !(message = session.FindWindow(QStringLiteral("Gratulerer"))).isEmpty(),
                                 PatienceMs);
        if (!message.isEmpty()) {
            QVERIFY(session.FindWindow(QStringLiteral("Vrangsti")).isEmpty());
            qInfo("%d x %d in %d MiB: the completion message", n, n, megabytes);
        } else {
            QString problem;
            QTRY_VERIFY2_WITH_TIMEOUT(
                (problem = CheckPlayerCell(session.Screenshot(), Sight(session, window), level, n, 1, 1))
                    .isEmpty(),
                qPrintable(problem), PatienceMs);
            QVERIFY(WaitUntil([&] { return session.Framed(window); }));
            QVERIFY2(session.Activate(window), "the main window does not get the keyboard");
            session.Run(QStringLiteral("xdotool"),
                        {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"),
                         QStringLiteral("ctrl"), QStringLiteral("ctrl"), QStringLiteral("ctrl")});
            QTRY_VERIFY2_WITH_TIMEOUT(
                (problem = CheckPlayerCell(session.Screenshot(), Sight(session, window), level, n, 4, 4))
                    .isEmpty(),
                qPrintable(problem), PatienceMs);
            qInfo("%d x %d in %d MiB: plays", n, n, megabytes);
        }
        game.kill();
        game.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(BigBoardMemoryTest)
#include "window_big_memory.moc"
