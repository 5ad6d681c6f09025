#include "TestProcesses.h"

namespace vrangsti::testing {

void Stop(QProcess* process)
{
    if (process == nullptr || process->state() == QProcess::NotRunning) {
        return;
    }
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
}

QProcessEnvironment WithoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
          "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_WAYLAND_DECORATION"}) {
        environment.remove(QString::fromLatin1(name));
    }
    return environment;
}

void StartWithBytes(QProcess& process, const QString& program, const QList<QByteArray>& arguments)
{
    QStringList shell{QStringLiteral("-c"),
                      QStringLiteral("for a; do set -- \"$@\" \"$(printf '%b' \"$a\")\"; shift; done; "
                                     "exec \"$0\" \"$@\""),
                      program};
    for (const QByteArray& argument : arguments) {
        QString text;
        for (const char byte : argument) {
            const auto value = static_cast<unsigned char>(byte);
            if (value >= 0x20 && value < 0x7F && value != '\\') {
                text += QLatin1Char(static_cast<char>(value));
            } else {
                text += QStringLiteral("\\0%1").arg(value, 3, 8, QLatin1Char('0'));
            }
        }
        shell << text;
    }
    process.start(QStringLiteral("/bin/sh"), shell);
}

}  // namespace vrangsti::testing
