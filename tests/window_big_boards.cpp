// Boards of every size the level reader takes, on a real display: the
// window stays on the screen and follows the player press by press, tiles
// in their places, and the board comes back exact after the window was
// hidden and shown again.
#include "big_board.h"
#include "scaled_board.h"
#include "window_game.h"

using namespace vrangsti::testing;

class BigBoardsTest : public QObject {
    Q_OBJECT

private slots:
    void windowOnTheScreenFollowsThePlayer_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("presses");
        QTest::newRow("20 x 20, all of it in the window") << 20 << 19;
        QTest::newRow("400 x 400") << 400 << 30;
        QTest::newRow("1000 x 1000") << 1000 << 30;
        QTest::newRow("2000 x 2000, the largest") << 2000 << 30;
    }

    void windowOnTheScreenFollowsThePlayer()
    {
        QFETCH(int, n);
        QFETCH(int, presses);
        GameRun game;
        const std::string level = BigLevel(n);
        game.Folder().Write(1, level);
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const XSession& session = game.Session();

        const QString frame = WaitToSee([&] { return session.FrameGeometry(window); },
                                        [](const QRect& seen) { return WholeScreen.contains(seen); });
        QVERIFY2(frame.isEmpty(), qPrintable(QStringLiteral("frame ") + frame));
        QString problem = WaitForCheck(
            [&] { return CheckPlayerCell(session.Screenshot(), Sight(session, window), level, n, 1, 1); });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        // Far enough to leave the first screenful of a large board, the
        // player's whole cell in sight after every press.
        for (int at = 2; at <= 1 + presses; ++at) {
            QVERIFY2(session.KeysTo(window, {QStringLiteral("ctrl")}), "the game does not have the keyboard");
            problem = WaitForCheck([&] {
                return CheckPlayerCell(session.Screenshot(), Sight(session, window), level, n, at, at);
            });
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("after press %1: ").arg(at - 1) + problem));
        }
        QVERIFY(WholeScreen.contains(session.FrameGeometry(window)));

        // Hidden and shown again, the window is painted anew from what the
        // view keeps: every cell in sight exact.
        const int at = 1 + presses;
        QVERIFY2(session.Minimise(window), "the window is not minimised");
        QVERIFY2(session.Activate(window), "the game does not get the keyboard");
        problem = WaitForCheck([&] {
            return CheckPlayerCell(session.Screenshot(), Sight(session, window), level, n, at, at, 40);
        });
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("after being shown again: ") + problem));
    }

    // Presses that come all at once are each carried out, and the view,
    // which follows the player once before each paint rather than once a
    // key, ends on the player's whole cell with the board exact round it.
    void burstEndsOnThePlayer_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("presses");
        QTest::newRow("1000 x 1000, 60 presses") << 1000 << 60;
        QTest::newRow("2000 x 2000, 120 presses") << 2000 << 120;
    }

    void burstEndsOnThePlayer()
    {
        QFETCH(int, n);
        QFETCH(int, presses);
        GameRun game;
        const std::string level = BigLevel(n);
        game.Folder().Write(1, level);
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const XSession& session = game.Session();
        QString problem;
        QVERIFY2(WaitUntil([&] {
                     problem = CheckPlayerCell(session.Screenshot(), Sight(session, window), level, n, 1, 1);
                     return problem.isEmpty();
                 }),
                 qPrintable(problem));

        // One xdotool, no pause between the keys.
        QStringList keys{QStringLiteral("--delay"), QStringLiteral("0")};
        for (int i = 0; i < presses; ++i) {
            keys << QStringLiteral("ctrl");
        }
        QVERIFY2(session.KeysTo(window, keys), "the game does not have the keyboard");
        const int at = 1 + presses;
        const auto check = [&] {
            const QImage screen = session.Screenshot();
            const QRect sight = Sight(session, window);
            problem = CheckPlayerCell(screen, sight, level, n, at, at, 40);
            if (!problem.isEmpty()) {
                return false;
            }
            // The whole cell round the marker, which lies centred across
            // it, its top 25 pixels down: the cell's edges show its tile,
            // not a scroll bar or the window's edge (the marker reaches
            // the bottom row in its middle only).
            QRect red;
            for (int y = sight.top(); y <= sight.bottom(); ++y) {
                for (int x = sight.left(); x <= sight.right(); ++x) {
                    if (screen.pixel(x, y) == qRgb(255, 0, 0)) {
                        red |= QRect(x, y, 1, 1);
                    }
                }
            }
            const QPoint guess(red.center().x() - TileW / 2, red.top() - 25);
            const int value = Value(level, n, at, at);
            const auto whole = [&](QPoint cell) {
                for (int y = 0; y < TileH; ++y) {
                    for (int x = 0; x < TileW; ++x) {
                        const bool edge =
                            x == 0 || x == TileW - 1 || y == 0 || (y == TileH - 1 && (x < 10 || x > 32));
                        if (edge &&
                            At(screen, cell + QPoint(x, y)) != Strip().pixel((value - 1) * TileW + x, y)) {
                            return false;
                        }
                    }
                }
                return true;
            };
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    if (whole(guess + QPoint(dx, dy))) {
                        return true;
                    }
                }
            }
            problem = QStringLiteral("the player's cell near %1,%2 is cut").arg(guess.x()).arg(guess.y());
            return false;
        };
        QVERIFY2(WaitUntil(check), qPrintable(QStringLiteral("after %1 presses: ").arg(presses) + problem));
    }

    // Where the board is too tall but not too wide, only the height is cut:
    // a scroll bar down the side, none along the bottom, every column in
    // sight; and where the framed window is exactly as tall as the screen,
    // nothing is cut at all. 20 x 20 fits 1280 x 1024 with room to spare;
    // its framed height, measured first, becomes the second screen's height.
    void cutOnlyWhereItDoesNotFit_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("exactHeight");
        QTest::newRow("24 x 24 on 1280 x 1024") << 24 << false;
        QTest::newRow("20 x 20, framed height the screen's") << 20 << true;
    }

    void cutOnlyWhereItDoesNotFit()
    {
        QFETCH(int, n);
        QFETCH(bool, exactHeight);
        const std::string level = Level(n);
        int height = 1024;
        QSize fitted;
        if (exactHeight) {
            GameRun measure;
            measure.Folder().Write(1, level);
            const QString window = measure.Start();
            QVERIFY2(!window.isEmpty(), qPrintable(measure.Error()));
            height = measure.Session().FrameGeometry(window).height();
            fitted = measure.Session().InsideGeometry(window).size();
            QVERIFY(height < 1024);
        }
        GameRun game(96, 1280, height);
        game.Folder().Write(1, level);
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const XSession& session = game.Session();
        const QRect screenArea(0, 0, 1280, height);
        const QString frame = WaitToSee([&] { return session.FrameGeometry(window); },
                                        [&](const QRect& seen) { return screenArea.contains(seen); });
        QVERIFY2(frame.isEmpty(), qPrintable(QStringLiteral("frame ") + frame));
        const Scale scale{1, 15.0};
        const auto check = [&] {
            const QRect inside = session.InsideGeometry(window);
            const QImage screen = session.Screenshot();
            const QPoint origin = FindBoardAt(screen, inside, scale);
            if (origin.x() < 0) {
                return QStringLiteral("no board");
            }
            const QString cells = BoardDifference(screen, origin, level, n, scale, inside);
            if (!cells.isEmpty()) {
                return cells;
            }
            if (exactHeight) {
                // All of it in sight, at the size it has on a larger screen.
                if (inside.size() != fitted) {
                    return QStringLiteral("inside %1 x %2").arg(inside.width()).arg(inside.height());
                }
                return QString();
            }
            // Every column in sight, and down to the bottom of the inside
            // area only the board: no scroll bar along it.
            const QRect lastColumn(origin + QPoint((n - 1) * CellWidth, 0), QSize(CellWidth, CellHeight));
            if (!inside.contains(lastColumn)) {
                return QStringLiteral("the last column out of sight");
            }
            for (int x = origin.x(); x < origin.x() + n * CellWidth; x += 7) {
                const std::optional<QRgb> bottom = At(screen, {x, inside.bottom()});
                if (bottom != Tiles().pixel(0, 0) && bottom != Tiles().pixel(1, 1) &&
                    bottom != qRgb(0, 0, 0)) {
                    return QStringLiteral("not the board at %1 along the bottom").arg(x);
                }
            }
            return QString();
        };
        const QString problem = WaitForCheck(check);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // A board far larger than the screen with the player at its far corner:
    // once the window is shown, the player's whole cell is in sight.
    void playerInSightFromTheStart()
    {
        GameRun game;
        std::string level = BigLevel(40);
        level = "40,40,40" + level.substr(level.find('\n'));
        game.Folder().Write(1, level);
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const XSession& session = game.Session();
        const QString frame = WaitToSee([&] { return session.FrameGeometry(window); },
                                        [](const QRect& seen) { return WholeScreen.contains(seen); });
        QVERIFY2(frame.isEmpty(), qPrintable(QStringLiteral("frame ") + frame));
        const QString problem = WaitForCheck(
            [&] { return CheckPlayerCell(session.Screenshot(), Sight(session, window), level, 40, 40, 40); });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

QTEST_GUILESS_MAIN(BigBoardsTest)
#include "window_big_boards.moc"
