// The game's windows under each window manager a player may run (the one
// VRANGSTI_WINDOW_MANAGER names, at VRANGSTI_DPI dots per inch or 96): listed like any program's window, the
// board whole and exact, a size that no maximise, fullscreen or resize
// request changes, the rules window beside the main window, and "Avslutt".
#include "window_game.h"

#include <QImage>

#include <cmath>

using namespace vrangsti::testing;

namespace {

constexpr const char* Cells = "3333333333110112222222222";
constexpr const char* FiveByFive = "5,1,3\r\n3333333333110112222222222\r\n";

QString Property(const XSession& session, const QString& window, const char* name)
{
    return QString::fromLatin1(
        session.Run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QString::fromLatin1(name)}));
}

// The desktop's dots per inch: 96, or VRANGSTI_DPI, and twips per pixel.
int Dpi()
{
    return qEnvironmentVariableIntValue("VRANGSTI_DPI") > 0 ? qEnvironmentVariableIntValue("VRANGSTI_DPI")
                                                            : 96;
}
int Pixels(double twips)
{
    return static_cast<int>(std::lround(twips * Dpi() / 1440.0));
}

// In the task lists: among the window manager's clients, of the normal
// type, not kept out of the task bar.
bool ListedAsNormal(const XSession& session, const QString& window)
{
    const QString clients = QString::fromLatin1(
        session.Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")}));
    return clients.contains(QStringLiteral("0x%1").arg(window.toULongLong(), 0, 16)) &&
           Property(session, window, "_NET_WM_WINDOW_TYPE")
               .contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")) &&
           !Property(session, window, "_NET_WM_STATE").contains(QStringLiteral("SKIP_TASKBAR"));
}

// What the desktop might do to a window though it asks for a fixed size.
const QList<QStringList>& Requests(const QString& window)
{
    static QList<QStringList> requests;
    requests = {{QStringLiteral("wmctrl"), QStringLiteral("-i"), QStringLiteral("-r"), window,
                 QStringLiteral("-b"), QStringLiteral("add,maximized_vert,maximized_horz")},
                {QStringLiteral("xdotool"), QStringLiteral("windowsize"), window, QStringLiteral("400"),
                 QStringLiteral("400")},
                {QStringLiteral("wmctrl"), QStringLiteral("-i"), QStringLiteral("-r"), window,
                 QStringLiteral("-b"), QStringLiteral("add,fullscreen")}};
    return requests;
}

// The board at `origin` on the screen as it should be, once drawn: a
// compositing window manager on a loaded machine shows it late. Empty, or
// the last difference seen.
QString WaitForBoard(const XSession& session, QPoint origin)
{
    return WaitForCheck(
        [&] { return BoardDifference(session.Screenshot(), origin, Cells, 5, QPoint(1, 3), Dpi() == 96); });
}

// How long a window must keep its place and size, after a request, to be
// taken as the desktop's last answer.
constexpr std::chrono::milliseconds Answered = 1500ms;

}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void fixedWindowsUnderTheWindowManager()
    {
        GameRun game(Dpi());
        game.Folder().Write(1, FiveByFive);
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const XSession& session = game.Session();
        qInfo("window manager: %s at %d dots per inch", qPrintable(session.WindowManager()), Dpi());
        // A fixed size and nothing else: no size increment, which a window
        // manager would round the size to.
        const QString hints = Property(session, window, "WM_NORMAL_HINTS");
        QVERIFY2(!hints.contains(QStringLiteral("increment")), qPrintable(hints));

        // The window manager lists a new window a moment after it maps it.
        QVERIFY2(WaitUntil([&] { return ListedAsNormal(session, window); }),
                 qPrintable(Property(session, window, "_NET_WM_WINDOW_TYPE")));

        // The whole board, exact, 120 twips in; the window 5 tiles and 285
        // twips wide inside (234 pixels at 96 dots per inch).
        // Found in a picture that shows it whole: one taken while the
        // window is still being drawn can show a frame where there is none.
        // The window's place is taken once it has rested a while, and read
        // again with each picture, since a window manager may still move a
        // new window about (mutter and xfwm4, on two loaded cores, were seen
        // to) and the game pulls one that rests partly off the screen back
        // onto it.
        QRect inside;
        QRect before;
        const QString rested = WaitToSettle(
            [&] {
                before = inside;
                inside = session.InsideGeometry(window);
                return inside == before && !inside.isEmpty()
                           ? QString()
                           : QStringLiteral("the window at ") + Shown(inside) +
                                 QStringLiteral(", before it at ") + Shown(before);
            },
            1s);
        QVERIFY2(rested.isEmpty(), qPrintable(QStringLiteral("the window does not come to rest: ") + rested));
        QPoint board(-1, -1);
        QString difference = WaitForCheck([&] {
            inside = session.InsideGeometry(window);
            const QImage screen = session.Screenshot();
            board = FindBoard(screen, inside, Pixels(120));
            return board.x() < 0 ? QStringLiteral("no board view in the window at %1,%2 %3 x %4")
                                       .arg(inside.x())
                                       .arg(inside.y())
                                       .arg(inside.width())
                                       .arg(inside.height())
                                 : BoardDifference(screen, board, Cells, 5, QPoint(1, 3), Dpi() == 96);
        });
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        const double twips = 1440.0 / Dpi();
        QCOMPARE(inside.width(), Pixels(5 * std::nearbyint(43 * twips) + 35 + 250));

        // Every request leaves the inside area as it was and where it was,
        // and the board on the same pixels. The window manager's answer may
        // pass through other sizes and places first, which the game undoes.
        for (const QStringList& request : Requests(window)) {
            const QString what = request.join(QLatin1Char(' '));
            session.Run(request.first(), request.mid(1));
            QRect now;
            const QString settled = WaitToSettle(
                [&] {
                    const QRect was = now;
                    now = session.InsideGeometry(window);
                    return now == was && now == inside ? QString()
                                                       : QStringLiteral("the window at ") + Shown(now) +
                                                             QStringLiteral(", before it at ") + Shown(was);
                },
                Answered);
            QVERIFY2(settled.isEmpty(), qPrintable(what + QStringLiteral(": ") + settled));
            difference = WaitForBoard(session, board);
            QVERIFY2(difference.isEmpty(), qPrintable(what + QStringLiteral(": ") + difference));
        }

        // The rules window's frame beside the main window's, 265 twips (17
        // or 18 pixels) below its top, and held to its size the same way.
        QVERIFY(game.Menu(window, 48 * Dpi() / 96, 1));
        const QString rules = session.WaitForWindow(QStringLiteral("Regler"));
        QVERIFY(!rules.isEmpty());
        QVERIFY2(WaitUntil([&] { return ListedAsNormal(session, rules); }),
                 qPrintable(Property(session, rules, "_NET_WM_WINDOW_TYPE")));
        QRect main;
        QRect beside;
        const auto placed = [&] {
            main = session.FrameGeometry(window);
            beside = session.FrameGeometry(rules);
            return beside.left() == main.left() + main.width();
        };
        QVERIFY2(WaitUntil(placed) && HoldsFor(placed, 500ms),
                 qPrintable(QStringLiteral("main %1 wide at %2, rules at %3")
                                .arg(main.width())
                                .arg(main.left())
                                .arg(beside.left())));
        const int drop = beside.top() - main.top();
        QVERIFY2(std::abs(drop - 265 / twips) <= 0.5, qPrintable(QString::number(drop)));
        const QRect rulesInside = session.InsideGeometry(rules);
        QCOMPARE(rulesInside.size(), QSize(Pixels(4875), Pixels(2775)));
        for (const QStringList& request : Requests(rules)) {
            session.Run(request.first(), request.mid(1));
            const QString settled = WaitToSettle(
                [&] {
                    const QRect now = session.InsideGeometry(rules);
                    return now == rulesInside ? QString()
                                              : QStringLiteral("the rules window at ") + Shown(now);
                },
                Answered);
            QVERIFY2(settled.isEmpty(),
                     qPrintable(request.join(QLatin1Char(' ')) + QStringLiteral(": ") + settled));
        }

        QVERIFY(game.Menu(window, 12 * Dpi() / 96, 3));  // "Fil", "Avslutt"
        QVERIFY(game.Ended());
        QCOMPARE(game.ExitStatus(), QProcess::NormalExit);
        QCOMPARE(game.ExitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(DesktopTest)
#include "window_desktop.moc"
