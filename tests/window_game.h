// The real game on a real display, for the end-to-end tests: a copy of the
// executable in a folder of small levels, started on its own Xvfb with
// openbox, driven with xdotool.
#pragma once

#include "support/LevelFolder.h"
#include "support/XSession.h"

#include <QProcess>
#include <QTest>
#include <QThread>

#include <filesystem>

namespace vrangsti::testing {

class GameRun {
public:
    explicit GameRun(int dpi = 96) : session_(dpi) {}
    ~GameRun()
    {
        if (game_.state() != QProcess::NotRunning) {
            game_.kill();
            game_.waitForFinished(3000);
        }
    }

    // Starts the session and the game copy; the main window's X id or
    // empty, with the reason in Error().
    QString Start()
    {
        if (!session_.Start()) {
            error_ = session_.Error();
            return {};
        }
        // The game reads its levels beside its real executable, so it runs
        // from a copy in the level folder.
        const std::filesystem::path program = folder_.Path() / "vrangsti";
        std::filesystem::copy_file(qEnvironmentVariable("VRANGSTI_GAME").toStdString(), program);
        game_.setProcessEnvironment(session_.Environment());
        game_.setProcessChannelMode(QProcess::ForwardedChannels);
        game_.start(QString::fromStdString(program.string()), {});
        if (!game_.waitForStarted(5000)) {
            error_ = QStringLiteral("the game does not start");
            return {};
        }
        const QString window = session_.WaitForWindow(QStringLiteral("Vrangsti"));
        if (window.isEmpty()) {
            error_ = QStringLiteral("no main window");
        }
        return window;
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
        Click(window, titleX, 9);
        QThread::msleep(250);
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
};

}  // namespace vrangsti::testing
