// The real game on a real display, for the end-to-end tests: a copy of the
// executable in a folder of small levels, started on its own Xvfb with a
// window manager, driven with xdotool.
#pragma once

#include "support/LevelFolder.h"
#include "support/XSession.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <filesystem>

namespace vrangsti::testing {

// Starts a copy of the game in `folder` in a session's environment: the
// game reads its levels beside its real executable. Its output and input
// are the test's own.
inline void StartGameCopy(QProcess& game, const QProcessEnvironment& session, const LevelFolder& folder)
{
    const std::filesystem::path program = folder.Path() / "vrangsti";
    std::filesystem::copy_file(qEnvironmentVariable("VRANGSTI_GAME").toStdString(), program,
                               std::filesystem::copy_options::overwrite_existing);
    game.setProcessEnvironment(session);
    game.setProcessChannelMode(QProcess::ForwardedChannels);
    game.setInputChannelMode(QProcess::ForwardedInputChannel);
    game.start(QString::fromStdString(program.string()), {});
}

// Cells of 43 x 41 device pixels at 96 dots per inch.
inline constexpr int CellWidth = 43;
inline constexpr int CellHeight = 41;

// The top left pixel of the board's drawing area: inside the black frame
// that lies 8 pixels in from the inside area's left edge; (-1, -1) when
// there is none.
inline QPoint FindBoard(const QImage& screen, const QRect& inside, int viewLeft = 8)
{
    const QRgb black = qRgb(0, 0, 0);
    for (int y = inside.top(); y < inside.bottom(); ++y) {
        const QPoint frame(inside.left() + viewLeft, y);
        if (!screen.valid(frame + QPoint(1, 1)) || !screen.valid(frame + QPoint(0, -1))) {
            continue;
        }
        if (screen.pixel(frame) == black && screen.pixel(frame + QPoint(1, 1)) != black &&
            screen.pixel(frame + QPoint(0, -1)) != black) {
            return frame + QPoint(1, 1);
        }
    }
    return {-1, -1};
}

// Empty when every cell of a square board with `cells` (tile numbers, row by
// row, 0 the black goal) but the one at `skip` (column, row from 1) shows its
// tile exactly from `origin` on, within the view's black frame; else the
// first difference.
// The view's frame ends one row below the board where the view is 2 1/3
// pixels larger than it (at 96 dots per inch); `frameBelow` false leaves
// that row alone.
inline QString BoardDifference(const QImage& screen, QPoint origin, const char* cells, int side, QPoint skip,
                               bool frameBelow = true)
{
    const QRgb black = qRgb(0, 0, 0);
    const QImage strip = QImage(qEnvironmentVariable("VRANGSTI_SOURCE_DIR") + "/resources/tiles.gif")
                             .convertToFormat(QImage::Format_RGB32);
    for (int row = 1; row <= side; ++row) {
        for (int column = 1; column <= side; ++column) {
            if (QPoint(column, row) == skip) {
                continue;
            }
            const int value = cells[(row - 1) * side + column - 1] - '0';
            for (int y = 0; y < CellHeight; ++y) {
                for (int x = 0; x < CellWidth; ++x) {
                    const QRgb want = value == 0 ? black : strip.pixel((value - 1) * CellWidth + x, y);
                    const QPoint at =
                        origin + QPoint((column - 1) * CellWidth + x, (row - 1) * CellHeight + y);
                    if (screen.pixel(at) != want) {
                        return QStringLiteral("cell %1,%2 pixel %3,%4").arg(column).arg(row).arg(x).arg(y);
                    }
                }
            }
        }
    }
    for (int x = -1; x <= side * CellWidth; ++x) {
        if (screen.pixel(origin + QPoint(x, -1)) != black ||
            screen.pixel(origin + QPoint(x, side * CellHeight)) != black ||
            (frameBelow && screen.pixel(origin + QPoint(x, side * CellHeight + 1)) == black)) {
            return QStringLiteral("the frame at column %1").arg(x);
        }
    }
    return {};
}

class GameRun {
public:
    explicit GameRun(int dpi = 96, int width = 1280, int height = 1024) : session_(dpi, width, height) {}
    ~GameRun()
    {
        if (game_.state() != QProcess::NotRunning) {
            game_.kill();
            game_.waitForFinished(3000);
        }
    }

    // Starts the session and the game copy; the main window's X id or
    // empty, with the reason in Error().
    // A variable of the game's environment, such as Qt's own scaling; set
    // before Start.
    void SetEnvironment(const QString& name, const QString& value) { extra_.insert(name, value); }
    // Monitors of the one X screen, made before the game starts.
    void SetMonitors(const QList<QRect>& monitors) { monitors_ = monitors; }

    QString Start()
    {
        if (!session_.Start()) {
            error_ = session_.Error();
            return {};
        }
        if (!monitors_.isEmpty() && !session_.SetMonitors(monitors_)) {
            error_ = QStringLiteral("the monitors cannot be set");
            return {};
        }
        QProcessEnvironment environment = session_.Environment();
        environment.insert(extra_);
        StartGameCopy(game_, environment, folder_);
        if (!game_.waitForStarted(5000)) {
            error_ = QStringLiteral("the game does not start");
            return {};
        }
        // Generous: a loaded machine starting many displays at once may take
        // long to show the first window.
        const QString window = session_.WaitForWindow(QStringLiteral("Vrangsti"), 30000);
        if (window.isEmpty()) {
            error_ =
                QStringLiteral("no main window; the game %1, %2 completion message")
                    .arg(game_.state() == QProcess::Running ? QStringLiteral("runs")
                                                            : QStringLiteral("has ended"))
                    .arg(session_.FindWindow(QStringLiteral("Gratulerer")).isEmpty() ? QStringLiteral("no")
                                                                                     : QStringLiteral("a"));
            return {};
        }
        // Framed, focused and drawn before the first click or key: on a
        // loaded machine a click that comes sooner is lost.
        QDeadlineTimer deadline(5000);
        while (!session_
                    .Run(QStringLiteral("xprop"),
                         {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")})
                    .contains('=') &&
               !deadline.hasExpired()) {
            QThread::msleep(50);
        }
        session_.Run(QStringLiteral("xdotool"),
                     {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        QThread::msleep(300);
        return window;
    }

    // The game's visible top-level windows: the main window, and any
    // message, rules window or open menu.
    int VisibleWindows() const
    {
        const QByteArray found = session_.Run(QStringLiteral("xdotool"),
                                              {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--pid"), QString::number(game_.processId())});
        const QByteArray windows = found.trimmed();
        return windows.isEmpty() ? 0 : static_cast<int>(windows.count('\n')) + 1;
    }

    void Keys(const QStringList& keys) const
    {
        for (const QString& key : keys) {
            session_.Run(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
            QThread::msleep(60);
        }
    }
    // A click at a point of a window's inside area.
    void Click(const QString& window, int x, int y) const
    {
        session_.Run(QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                      QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(150);
    }
    // Opens a menu of the main window at 96 dots per inch by a click on its
    // title, "Fil" at 12 or "Hjelp" at 48 pixels from the left, and takes its
    // item number `item` (from 1, separators not counted) with the keys.
    void Menu(const QString& window, int titleX, int item) const
    {
        // The keys only once the menu is open: on a loaded machine a popup
        // can take its time, and keys sent sooner go to the board.
        const int before = VisibleWindows();
        QDeadlineTimer deadline(10000);
        do {
            Click(window, titleX, 9);
            QDeadlineTimer opened(2000);
            while (VisibleWindows() <= before && !opened.hasExpired()) {
                QThread::msleep(50);
            }
        } while (VisibleWindows() <= before && !deadline.hasExpired());
        QStringList keys;
        for (int i = 0; i < item; ++i) {
            keys << QStringLiteral("Down");
        }
        keys << QStringLiteral("Return");
        Keys(keys);
    }

    bool Ended(int timeoutMs = 5000) { return game_.waitForFinished(timeoutMs); }
    int ExitCode() const { return game_.exitCode(); }
    qint64 ProcessId() const { return game_.processId(); }
    QProcess::ExitStatus ExitStatus() const { return game_.exitStatus(); }

    const XSession& Session() const { return session_; }
    const LevelFolder& Folder() const { return folder_; }
    QString Error() const { return error_; }

private:
    XSession session_;
    LevelFolder folder_;
    QProcess game_;
    QString error_;
    QProcessEnvironment extra_;
    QList<QRect> monitors_;
};

}  // namespace vrangsti::testing
