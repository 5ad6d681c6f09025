// What an install of the game lays out under its prefix, and a way to run
// the packaging tools; shared by the staged-install and the package tests.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <array>

namespace vrangsti::testing {

inline const QString InstalledGame = QStringLiteral("lib/vrangsti/vrangsti");
inline const QString InstalledCommand = QStringLiteral("bin/vrangsti");
inline const QString DesktopEntry = QStringLiteral("share/applications/vrangsti.desktop");
inline const QString Metainfo = QStringLiteral("share/metainfo/io.github.vrangsti.vrangsti.metainfo.xml");

struct InstalledIcon {
    int Size;
    QString Path;
};

inline const std::array<InstalledIcon, 3> InstalledIcons{{
    {32, QStringLiteral("share/icons/hicolor/32x32/apps/vrangsti.png")},
    {64, QStringLiteral("share/icons/hicolor/64x64/apps/vrangsti.png")},
    {128, QStringLiteral("share/icons/hicolor/128x128/apps/vrangsti.png")},
}};

struct ToolResult {
    bool Ran = false;  // started and exited on its own
    int ExitCode = -1;
    QString Output;  // standard output and error together
};

inline ToolResult RunTool(const QString& program, const QStringList& arguments,
                          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                          int timeoutMs = 60000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolResult result;
    result.Ran = process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit;
    if (!result.Ran) {
        process.kill();
        process.waitForFinished(1000);
    }
    result.ExitCode = process.exitCode();
    result.Output = QString::fromUtf8(process.readAll());
    return result;
}

}  // namespace vrangsti::testing
