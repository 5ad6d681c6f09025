// The real game on a real display, for the end-to-end tests: a copy of the
// executable in a folder of small levels, started on its own Xvfb with a
// window manager, driven with xdotool.
#pragma once

#include "support/LevelFolder.h"
#include "support/Waiting.h"
#include "support/XSession.h"

#include <QImage>
#include <QProcess>
#include <QTest>

#include <filesystem>
#include <memory>

namespace vrangsti::testing {

// Starts a copy of the game in `folder` in a session's environment: the
// game reads its levels beside its real executable. Its output and input
// are the test's own unless `channels` says otherwise.
inline void StartGameCopy(QProcess& game, const QProcessEnvironment& session, const LevelFolder& folder,
                          QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels)
{
    const std::filesystem::path program = folder.Path() / "vrangsti";
    std::filesystem::copy_file(qEnvironmentVariable("VRANGSTI_GAME").toStdString(), program,
                               std::filesystem::copy_options::overwrite_existing);
    game.setProcessEnvironment(session);
    game.setProcessChannelMode(channels);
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
    explicit GameRun(int dpi = 96, int width = 1280, int height = 1024)
        : dpi_(dpi), width_(width), height_(height), session_(std::make_unique<XSession>(dpi, width, height))
    {
    }
    ~GameRun() { StopGame(); }

    // Starts the session and the game copy, and returns once the window
    // manager has framed the main window and given it the keyboard: keys and
    // clicks that come sooner can go elsewhere. The main window's X id, or
    // empty with the reason in Error() and what the session saw in the log.
    // A variable of the game's environment, such as Qt's own scaling; set
    // before Start.
    void SetEnvironment(const QString& name, const QString& value) { extra_.insert(name, value); }
    // Monitors of the one X screen, made before the game starts.
    void SetMonitors(const QList<QRect>& monitors) { monitors_ = monitors; }

    QString Start()
    {
        QString window = StartOnce();
        if (window.isEmpty() && lostWindow_) {
            // The game asked for its window and the window manager left it
            // unmapped. Openbox does that, on loaded cores, to a window shown
            // while its own start is not done, which the session's check
            // (a window of its own, framed) now waits out; should a window
            // manager lose the main window all the same, that is its race
            // and not the game's fault: once more from the beginning, in a
            // new session.
            qWarning("starting again in a new session: %s", qPrintable(error_));
            StopGame();
            session_ = std::make_unique<XSession>(dpi_, width_, height_);
            window = StartOnce();
        }
        return window;
    }

    // The game's visible top-level windows: the main window, and any
    // message, rules window or open menu.
    int VisibleWindows() const
    {
        const QByteArray found = session_->Run(QStringLiteral("xdotool"),
                                               {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                QStringLiteral("--pid"), QString::number(game_.processId())});
        const QByteArray windows = found.trimmed();
        return windows.isEmpty() ? 0 : static_cast<int>(windows.count('\n')) + 1;
    }

    // Presses the keys, in order, into the window that has the keyboard.
    void Keys(const QStringList& keys) const
    {
        session_->Run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys, 30000);
    }
    // Presses the keys once `window` has the keyboard; false when it does
    // not get it, as a message that should have taken it.
    bool KeysTo(const QString& window, const QStringList& keys) const
    {
        return session_->KeysTo(window, keys);
    }
    // A click at a point of a window's inside area.
    void Click(const QString& window, int x, int y) const
    {
        session_->Run(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                       QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
    }
    // Opens a menu of the main window at 96 dots per inch by a click on its
    // title, "Fil" at 12 or "Hjelp" at 48 pixels from the left, and takes its
    // item number `item` (from 1, separators not counted) with the keys;
    // false when the menu does not open.
    bool Menu(const QString& window, int titleX, int item) const
    {
        // The keys only once the menu is shown: on a loaded machine a popup
        // can take its time, and keys sent sooner go to the board.
        const int before = VisibleWindows();
        Click(window, titleX, 9);
        if (!WaitUntil([&] { return VisibleWindows() > before; })) {
            qWarning("the menu at %d does not open: %s", titleX, qPrintable(session_->Report(ProcessId())));
            return false;
        }
        QStringList keys;
        for (int i = 0; i < item; ++i) {
            keys << QStringLiteral("Down");
        }
        keys << QStringLiteral("Return");
        Keys(keys);
        return true;
    }

    bool Ended(std::chrono::milliseconds limit = Patience)
    {
        return game_.waitForFinished(static_cast<int>(limit.count()));
    }
    bool Running() const { return game_.state() == QProcess::Running; }
    // That the game runs on for all of `duration`.
    bool RunsFor(std::chrono::milliseconds duration)
    {
        return HoldsFor([this] { return Running(); }, duration);
    }
    int ExitCode() const { return game_.exitCode(); }
    qint64 ProcessId() const { return game_.processId(); }
    QProcess::ExitStatus ExitStatus() const { return game_.exitStatus(); }

    const XSession& Session() const { return *session_; }
    const LevelFolder& Folder() const { return folder_; }
    QString Error() const { return error_; }

private:
    QString StartOnce()
    {
        lostWindow_ = false;
        if (!session_->Start()) {
            error_ = session_->Error();
            return {};
        }
        if (!monitors_.isEmpty() && !session_->SetMonitors(monitors_)) {
            error_ = QStringLiteral("the monitors cannot be set");
            return {};
        }
        QProcessEnvironment environment = session_->Environment();
        environment.insert(extra_);
        StartGameCopy(game_, environment, folder_);
        if (!game_.waitForStarted(30000)) {
            error_ = QStringLiteral("the game does not start: ") + game_.errorString();
            return {};
        }
        QString window;
        WaitUntil([&] {
            return game_.state() != QProcess::Running ||
                   !(window = session_->FindWindow(QStringLiteral("Vrangsti"))).isEmpty();
        });
        if (window.isEmpty()) {
            const bool running = game_.state() == QProcess::Running;
            const QString report = running ? session_->Report(ProcessId()) : QString();
            error_ = running ? QStringLiteral("no main window: ") + report
                             : QStringLiteral("the game ended before it showed its window, exit code %1")
                                   .arg(game_.exitCode());
            qWarning("%s", qPrintable(error_));
            // The window is there, named, and not shown.
            lostWindow_ = running && !session_
                                          ->Run(QStringLiteral("xdotool"),
                                                {QStringLiteral("search"), QStringLiteral("--pid"),
                                                 QString::number(ProcessId()), QStringLiteral("--name"),
                                                 QStringLiteral("^Vrangsti$")})
                                          .trimmed()
                                          .isEmpty();
            return {};
        }
        if (!WaitUntil([&] { return session_->Framed(window); })) {
            error_ = QStringLiteral("the main window is not framed: ") + session_->Report(ProcessId());
            qWarning("%s", qPrintable(error_));
            return {};
        }
        if (!session_->Activate(window)) {
            error_ =
                QStringLiteral("the main window does not get the keyboard: ") + session_->Report(ProcessId());
            qWarning("%s", qPrintable(error_));
            return {};
        }
        return window;
    }

    void StopGame()
    {
        if (game_.state() != QProcess::NotRunning) {
            game_.kill();
            game_.waitForFinished(3000);
        }
    }

    int dpi_;
    int width_;
    int height_;
    std::unique_ptr<XSession> session_;
    LevelFolder folder_;
    QProcess game_;
    QString error_;
    bool lostWindow_ = false;
    QProcessEnvironment extra_;
    QList<QRect> monitors_;
};

}  // namespace vrangsti::testing
