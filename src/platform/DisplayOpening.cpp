#include "DisplayOpening.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <unistd.h>
#include <cstdio>

namespace vrangsti {

namespace {

struct HeldMessage {
    QtMsgType Type;
    QString Text;
};

// What Qt says while the application is made. It is held back, so that a
// failure to open the display leaves the one line of the game alone, and
// passed on as Qt would have written it once the display is open.
QList<HeldMessage>& Held()
{
    static QList<HeldMessage> messages;
    return messages;
}

void HoldMessage(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text)
{
    if (type == QtFatalMsg) {
        // Qt aborts after a fatal message; the game ends first, plainly.
        std::fputs("vrangsti: no display could be opened\n", stderr);
        std::fflush(stderr);
        ::_exit(1);
    }
    Held().append({type, text});
}

}  // namespace

std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv)
{
    const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    for (const HeldMessage& message : Held()) {
        previous(message.Type, QMessageLogContext(), message.Text);
    }
    Held().clear();
    return application;
}

}  // namespace vrangsti
