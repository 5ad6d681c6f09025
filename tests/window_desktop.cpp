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
    QString difference;
    QDeadlineTimer deadline(5000);
    do {
        difference = BoardDifference(session.Screenshot(), origin, Cells, 5, QPoint(1, 3), Dpi() == 96);
        if (difference.isEmpty()) {
            break;
        }
        QTest::qWait(100);
    } while (!deadline.hasExpired());
    return difference;
}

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

        QVERIFY2(ListedAsNormal(session, window),
                 qPrintable(Property(session, window, "_NET_WM_WINDOW_TYPE")));

        // The whole board, exact, 120 twips in; the window 5 tiles and 285
        // twips wide inside (234 pixels at 96 dots per inch).
        const QRect inside = session.InsideGeometry(window);
        const double twips = 1440.0 / Dpi();
        QCOMPARE(inside.width(), Pixels(5 * std::nearbyint(43 * twips) + 35 + 250));
        QPoint board(-1, -1);
        QTRY_VERIFY2_WITH_TIMEOUT((board = FindBoard(session.Screenshot(), inside, Pixels(120))).x() >= 0,
                                  "no board view in the window", 5000);
        QString difference = WaitForBoard(session, board);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        // Every request leaves the inside area where and as it was, and the
        // board on the same pixels. Back from fullscreen, fluxbox may leave
        // the window one border width up and left: the size and the board
        // within the window stay.
        for (const QStringList& request : Requests(window)) {
            const QString what = request.join(QLatin1Char(' '));
            const bool fullscreen = what.contains(QStringLiteral("fullscreen"));
            session.Run(request.first(), request.mid(1));
            QTest::qWait(700);
            if (fullscreen && session.WindowManager() == QLatin1String("fluxbox")) {
                QTRY_COMPARE_WITH_TIMEOUT(session.InsideGeometry(window).size(), inside.size(), 3000);
            } else {
                QTRY_COMPARE_WITH_TIMEOUT(session.InsideGeometry(window), inside, 3000);
            }
            const QPoint shift = session.InsideGeometry(window).topLeft() - inside.topLeft();
            difference = WaitForBoard(session, board + shift);
            QVERIFY2(difference.isEmpty(), qPrintable(what + QStringLiteral(": ") + difference));
        }

        // The rules window's frame beside the main window's, 265 twips (17
        // or 18 pixels) below its top, and held to its size the same way.
        game.Menu(window, 48 * Dpi() / 96, 1);
        const QString rules = session.WaitForWindow(QStringLiteral("Regler"));
        QVERIFY(!rules.isEmpty());
        QVERIFY2(ListedAsNormal(session, rules), qPrintable(Property(session, rules, "_NET_WM_WINDOW_TYPE")));
        const QRect main = session.FrameGeometry(window);
        QTRY_COMPARE_WITH_TIMEOUT(session.FrameGeometry(rules).left(), main.left() + main.width(), 3000);
        QTest::qWait(500);  // and stays there
        QCOMPARE(session.FrameGeometry(rules).left(), main.left() + main.width());
        const int drop = session.FrameGeometry(rules).top() - main.top();
        QVERIFY2(std::abs(drop - 265 / twips) <= 0.5, qPrintable(QString::number(drop)));
        const QRect rulesInside = session.InsideGeometry(rules);
        QCOMPARE(rulesInside.size(), QSize(Pixels(4875), Pixels(2775)));
        // Maximise and resize only: fluxbox gives a second window back from
        // fullscreen one border width or more off its place.
        for (const QStringList& request : Requests(rules).mid(0, 2)) {
            session.Run(request.first(), request.mid(1));
            QTest::qWait(700);
            QTRY_COMPARE_WITH_TIMEOUT(session.InsideGeometry(rules), rulesInside, 3000);
        }

        game.Menu(window, 12 * Dpi() / 96, 3);  // "Fil", "Avslutt"
        QVERIFY(game.Ended());
        QCOMPARE(game.ExitStatus(), QProcess::NormalExit);
        QCOMPARE(game.ExitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(DesktopTest)
#include "window_desktop.moc"
