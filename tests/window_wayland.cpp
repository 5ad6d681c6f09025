// The game on a Wayland compositor, headless weston. Beside Xwayland the
// game is an X11 client unless the player chose otherwise; on Wayland alone
// it runs natively, and there Qt draws the title bar inside the game's own
// window: what its buttons do to the window (maximise, minimise) leaves the
// game running, shown and at its size, and close ends it.
//
// Headless weston has no input devices, and Xwayland beside it falls over
// when a pointer is faked into it, so nothing here clicks from outside: the
// title bar's buttons are done in process, as Qt's decoration does them, on
// a window of this test that is itself a client of the compositor.
#include "support/WestonSession.h"
#include "test_ui_game.h"
#include "window_game.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

using namespace vrangsti::testing;

namespace {

constexpr const char* TurnLevel = "3,1,1\r\n399190999\r\n";

// Whether the X display has a window of that name.
bool HasXWindow(const QProcessEnvironment& environment, const QString& name)
{
    QProcess search;
    search.setProcessEnvironment(environment);
    search.setStandardErrorFile(QProcess::nullDevice());
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                             QLatin1Char('^') + name + QLatin1Char('$')});
    search.waitForFinished(5000);
    return !search.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace

class WaylandTest : public QObject {
    Q_OBJECT

private slots:
    void platformChoice_data()
    {
        QTest::addColumn<bool>("xwayland");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("x11Client");
        QTest::newRow("Xwayland beside: X11") << true << QString() << true;
        QTest::newRow("Xwayland beside, the player chose wayland")
            << true << QStringLiteral("wayland") << false;
        QTest::newRow("Wayland alone: native") << false << QString() << false;
    }

    // The real game, started as the desktop starts it.
    void platformChoice()
    {
        QFETCH(bool, xwayland);
        QFETCH(QString, chosen);
        QFETCH(bool, x11Client);
        WestonSession session(xwayland);
        QVERIFY2(session.Start(), qPrintable(session.Error()));
        QProcessEnvironment environment = session.Environment();
        if (!chosen.isEmpty()) {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), chosen);
        }
        // The game's side of its talk with the compositor, on its error
        // output: what it asks for and when.
        environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("1"));
        LevelFolder folder;
        folder.Write(1, TurnLevel);
        QProcess game;
        StartGameCopy(game, environment, folder, QProcess::ForwardedOutputChannel);
        QVERIFY(game.waitForStarted(30000));
        if (x11Client) {
            QVERIFY2(WaitUntil([&] { return HasXWindow(environment, QStringLiteral("Vrangsti")); }),
                     "no X11 window of the game");
        } else {
            // Shown as a Wayland window: its title given, then a picture
            // handed to the compositor for it.
            QByteArray talk;
            const auto shown = [&] {
                talk += game.readAllStandardError();
                const qsizetype titled = talk.indexOf(".set_title(\"Vrangsti\")");
                const qsizetype picture = talk.indexOf(".attach(wl_buffer@", titled);
                return game.state() != QProcess::Running ||
                       (titled >= 0 && picture >= 0 && talk.indexOf(".commit()", picture) >= 0);
            };
            QVERIFY2(WaitUntil(shown) && game.state() == QProcess::Running,
                     "the game shows no window on the compositor");
            if (xwayland) {
                QVERIFY(!HasXWindow(environment, QStringLiteral("Vrangsti")));
            }
        }
        // Up, not ended by its window system.
        QCOMPARE(game.state(), QProcess::Running);
        game.kill();
        game.waitForFinished(3000);
    }

    // What the title bar's buttons do, in this process on the compositor.
    void titleBarButtons_data()
    {
        QTest::addColumn<QList<Qt::WindowStates>>("requests");
        using States = QList<Qt::WindowStates>;
        QTest::newRow("maximise") << States{Qt::WindowMaximized};
        QTest::newRow("maximise twice") << States{Qt::WindowMaximized, Qt::WindowMaximized};
        QTest::newRow("minimise") << States{Qt::WindowMinimized};
        QTest::newRow("fullscreen") << States{Qt::WindowFullScreen};
        QTest::newRow("minimise, then maximise") << States{Qt::WindowMinimized, Qt::WindowMaximized};
    }

    void titleBarButtons()
    {
        QFETCH(QList<Qt::WindowStates>, requests);
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        RecordedGame game({TurnLevel});
        vrangsti::Form1& window = *game.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.State().CurrentLevel, std::int16_t{1});
        const QSize size = window.size();
        const auto startY = window.State().PlayerY;
        game.Key(Qt::Key_Control);
        QVERIFY(window.State().PlayerY != startY);

        QWindow* handle = window.windowHandle();
        for (const Qt::WindowStates state : requests) {
            // As the decoration's buttons do it: maximise toggles, minimise
            // sets.
            if (state == Qt::WindowMaximized) {
                handle->setWindowStates(handle->windowStates() ^ Qt::WindowMaximized);
            } else {
                handle->setWindowState(static_cast<Qt::WindowState>(static_cast<int>(state)));
            }
            // The compositor answers in its own time, maybe through other
            // states, and the game undoes them: at the end the window is
            // back in its state, and stays so.
            const auto back = [&] {
                return game.desktop.Ends() == 0 && window.isVisible() && handle->isExposed() &&
                       (handle->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen |
                                                  Qt::WindowMinimized)) == Qt::WindowStates() &&
                       window.size() == size;
            };
            Settles(back, 1s);
            QCOMPARE(game.desktop.Ends(), 0);
            QVERIFY(window.isVisible());
            QVERIFY(handle->isExposed());
            QCOMPARE(
                handle->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized),
                Qt::WindowStates());
            QCOMPARE(window.size(), size);
        }
        // Still the game: Ctrl moves the player on.
        const auto y = window.State().PlayerY;
        game.Key(Qt::Key_Control);
        QVERIFY(window.State().PlayerY != y || window.State().CurrentLevel != 1);

        // The close button ends the game.
        handle->close();
        QCOMPARE(game.desktop.Ends(), 1);
    }
};

int main(int argc, char* argv[])
{
    // This process is the compositor's client from the start.
    WestonSession session;
    if (!session.Start()) {
        qCritical("%s", qPrintable(session.Error()));
        return 1;
    }
    qputenv("XDG_RUNTIME_DIR", session.RuntimeDirectory().toLocal8Bit());
    qputenv("WAYLAND_DISPLAY", session.WaylandDisplay().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "wayland");
    qunsetenv("DISPLAY");
    QApplication application(argc, argv);
    WaylandTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_wayland.moc"
