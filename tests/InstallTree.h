// What an install of the game lays out under its prefix, and a way to run
// the packaging tools; shared by the staged-install and the package tests.
#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <array>

namespace vrangsti::testing {

// The folders as the build was configured: Debian's games layout for /usr,
// bin/ and lib/vrangsti/ under another prefix.
inline const QString GameFolder = QStringLiteral(VRANGSTI_INSTALL_GAMEDIR);
inline const QString InstalledGame = GameFolder + QStringLiteral("/vrangsti");
inline const QString CommandFolder = QStringLiteral(VRANGSTI_INSTALL_BINDIR);
inline const QString InstalledCommand = CommandFolder + QStringLiteral("/vrangsti");
inline const QString InstalledLevelTool = CommandFolder + QStringLiteral("/vrangsti-levels");
inline const QString Copyright = QStringLiteral(VRANGSTI_INSTALL_DOCDIR "/copyright");
inline const QString Changelog = QStringLiteral(VRANGSTI_INSTALL_DOCDIR "/changelog.gz");
inline const QString LintianOverrides = QStringLiteral("share/lintian/overrides/vrangsti");

// The manual page of each command, in section 6 (games).
inline QString ManualPage(const QString& command)
{
    return QStringLiteral(VRANGSTI_INSTALL_MANDIR "/man6/") + QFileInfo(command).fileName() +
           QStringLiteral(".6.gz");
}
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

// Standard output and standard error apart, for tools whose warnings must
// be told from what they print.
struct SeparateResult {
    bool Ran = false;
    int ExitCode = -1;
    QByteArray Out;
    QString Err;
};

inline SeparateResult RunToolSeparately(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    SeparateResult result;
    result.Ran = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
    if (!result.Ran) {
        process.kill();
        process.waitForFinished(1000);
    }
    result.ExitCode = process.exitCode();
    result.Out = process.readAllStandardOutput();
    result.Err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

}  // namespace vrangsti::testing
