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
//
// On weston's X11 back end the compositor's outputs are windows of an Xvfb
// with that display's pointer: there the game is shown on an output at
// scale 2 or at scale 1, and the Xvfb's screenshot shows what the player
// sees on each.
#include "scaled_board.h"
#include "support/WestonSession.h"
#include "test_ui_game.h"
#include "window_game.h"

#include <QApplication>
#include <QHash>
#include <QRegularExpression>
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

// What the game asked of the compositor for its window, from its protocol
// log (WAYLAND_DEBUG): the size of the last picture it handed over for it,
// the scale it said that picture is at (both as of the surface's last
// commit, which makes a picture and its scale shown together), the
// window's own size (its window geometry, in the output's logical pixels)
// and how often it asked the compositor to move the window.
struct WindowTalk {
    QSize Picture;
    int Scale = 1;
    QSize Size;
    int MovesAsked = 0;
};

WindowTalk ReadTalk(const QByteArray& talk)
{
    // Requests only ("->"); object numbers come back into use once
    // destroyed, so each is read as it stands at the moment of the request.
    static const QRegularExpression request(QStringLiteral(R"(-> (\w+)@(\d+)\.(\w+)\(([^)]*)\))"));
    WindowTalk window;
    QHash<QString, QSize> buffers;
    QSize picture;
    int scale = 1;
    QString surface;
    QString xdgSurface;
    for (const QByteArray& line : talk.split('\n')) {
        const QRegularExpressionMatch match = request.match(QString::fromUtf8(line));
        if (!match.hasMatch()) {
            continue;
        }
        const QString object = match.captured(1) + QLatin1Char('@') + match.captured(2);
        const QString name = match.captured(3);
        QStringList values = match.captured(4).split(QStringLiteral(", "));
        for (QString& value : values) {
            value.remove(QStringLiteral("new id "));
        }
        if (name == QLatin1String("get_xdg_surface") && surface.isEmpty()) {
            // The first is the main window's.
            xdgSurface = values.value(0);
            surface = values.value(1);
        } else if (name == QLatin1String("create_buffer")) {
            buffers[values.value(0)] = QSize(values.value(2).toInt(), values.value(3).toInt());
        } else if (object == surface && name == QLatin1String("attach")) {
            picture = buffers.value(values.value(0));
        } else if (object == surface && name == QLatin1String("set_buffer_scale")) {
            scale = values.value(0).toInt();
        } else if (object == surface && name == QLatin1String("commit")) {
            window.Picture = picture;
            window.Scale = scale;
        } else if (object == xdgSurface && name == QLatin1String("set_window_geometry")) {
            window.Size = QSize(values.value(2).toInt(), values.value(3).toInt());
        } else if (match.captured(1) == QLatin1String("xdg_toplevel") && name == QLatin1String("move")) {
            ++window.MovesAsked;
        }
    }
    return window;
}

// The top left tile pixel of the board where `area` shows it exactly at
// `scale`; (-1, -1) where it shows no such board.
QPoint FindExactBoard(const QImage& screen, const QRect& area, const std::string& level, int side,
                      const Scale& scale)
{
    const QRgb corner = Tiles().pixel((CellValue(level, side, 1, 1) - 1) * CellWidth, 0);
    for (int y = area.top() + 1; y <= area.bottom(); ++y) {
        for (int x = area.left() + 1; x <= area.right(); ++x) {
            if (At(screen, {x, y}) == corner && At(screen, {x - 1, y - 1}) == qRgb(0, 0, 0) &&
                BoardDifference(screen, {x, y}, level, side, scale, area).isEmpty()) {
                return {x, y};
            }
        }
    }
    return {-1, -1};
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

    void outputsAtTwoScales_data()
    {
        QTest::addColumn<int>("output");
        QTest::newRow("on the output at scale 2") << 0;
        QTest::newRow("on the output at scale 1") << 1;
        // A move from one output onto the other is no row. On weston's X11
        // back end a drag by the title bar stops where the pointer leaves
        // the output's window on the Xvfb, across both outputs; a second
        // drag on the other output takes the window wholly onto it, but
        // weston then tells the window it entered that output and never
        // that it left the first, and Qt keeps drawing it at the first
        // output's scale.
    }

    // The real game on one of two outputs of different scales: its picture
    // at that output's scale, the board exact in it, and the window left
    // where the compositor put it.
    void outputsAtTwoScales()
    {
        QFETCH(int, output);
        const QList<WestonSession::Output> outputs{{QSize(640, 480), 2}, {QSize(800, 600), 1}};
        XSession host(96, 2300, 1000);
        QVERIFY2(host.Start(), qPrintable(host.Error()));
        WestonSession session(host, outputs);
        QVERIFY2(session.Start(), qPrintable(session.Error()));
        QVERIFY2(session.PointerTo(output), "the compositor shows no pointer on the output");
        const QRect area = session.OutputArea(output);
        QCOMPARE(area.size(), outputs[output].Size * outputs[output].Scale);

        constexpr int side = 6;
        const std::string level = Level(side);
        LevelFolder folder;
        folder.Write(1, level);
        QProcessEnvironment environment = session.Environment();
        environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("1"));
        QProcess game;
        StartGameCopy(game, environment, folder, QProcess::ForwardedOutputChannel);
        QVERIFY(game.waitForStarted(30000));
        QByteArray talk;
        // Once the window has its first picture, the pointer goes onto the
        // other output, where it hides nothing of the board.
        QVERIFY2(WaitUntil([&] {
                     talk += game.readAllStandardError();
                     return !ReadTalk(talk).Picture.isEmpty() || game.state() != QProcess::Running;
                 }) &&
                     game.state() == QProcess::Running,
                 "the game shows no window on the compositor");
        QVERIFY(session.PointerTo(1 - output));

        // The board exact at the output's scale somewhere on it, drawn by the
        // game at that scale: a picture at scale 2 that the compositor
        // shrinks onto an output at scale 1 shows the same pixels there.
        const Scale scale{outputs[output].Scale, 15.0};
        QPoint origin(-1, -1);
        const QString shown = WaitForCheck([&] {
            talk += game.readAllStandardError();
            origin = FindExactBoard(host.Screenshot(), area, level, side, scale);
            const int drawnAt = ReadTalk(talk).Scale;
            return origin.x() < 0           ? QStringLiteral("no exact board on the output")
                   : drawnAt != scale.Ratio ? QStringLiteral("its picture at scale %1").arg(drawnAt)
                                            : QString();
        });
        QVERIFY2(shown.isEmpty(), qPrintable(shown));

        // Its picture at the output's scale: the window's own size in the
        // output's pixels, times the scale.
        talk += game.readAllStandardError();
        const WindowTalk window = ReadTalk(talk);
        QCOMPARE(window.Scale, outputs[output].Scale);
        QVERIFY(!window.Size.isEmpty());
        QCOMPARE(window.Picture, window.Size * outputs[output].Scale);

        // Nothing moves it: the board stays where it was shown, and the game
        // never asked the compositor to move the window.
        QVERIFY(HoldsFor(
            [&] { return FindExactBoard(host.Screenshot(), area, level, side, scale) == origin; }, 1s));
        talk += game.readAllStandardError();
        QCOMPARE(ReadTalk(talk).MovesAsked, 0);
        QCOMPARE(ReadTalk(talk).Picture, window.Picture);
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
