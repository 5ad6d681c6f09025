// What the game sets in its process for Qt's sake, in process: standard
// error held while the display opens and then passed on whole and in order,
// and the room check that a load makes before the window changes, which
// counts the window's pixels, the painting threads' stacks, the view's copy
// of the cells and the descriptors the threads need.
#include "platform/DisplayOpening.h"
#include "platform/ProcessSettings.h"
#include "platform/RoomToShow.h"
#include "support/RoomNeeded.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

using vrangsti::testing::MiB;
using vrangsti::testing::RoomNeeded;

namespace {

constexpr char ChildOption[] = "--open-application";

// Said while the application is made, as Qt and a library under it would:
// a line of the library straight to standard error, one of Qt's, and the
// library's last word after Qt's last message.
void SayWhileOpening()
{
    if (!qEnvironmentVariableIsSet("VRANGSTI_SAY_WHILE_OPENING")) {
        return;
    }
    // Straight to the descriptor, as a library under Qt writes.
    const auto write = [](const char* text) {
        if (::write(STDERR_FILENO, text, std::strlen(text)) < 0) {
            std::abort();
        }
    };
    write("library: first\n");
    qWarning("qt: between");
    write("library: after Qt's last message, ");
    write("in two writes\n");
}
Q_COREAPP_STARTUP_FUNCTION(SayWhileOpening)

// Threads started from now on get `bytes` of stack, until it is put back.
void SetDefaultStack(std::size_t bytes)
{
    pthread_attr_t attributes;
    pthread_getattr_default_np(&attributes);
    pthread_attr_setstacksize(&attributes, bytes);
    pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
}

}  // namespace

class ProcessSettingsTest : public QObject {
    Q_OBJECT

private slots:
    // The held bytes of the libraries and Qt's messages come out as they
    // were said, the libraries' last ones after Qt's last message included.
    void heldOutputComesOutWholeAndInOrder()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VRANGSTI_SAY_WHILE_OPENING"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        environment.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
        // A runtime folder of its own, so that Qt has nothing to say of it.
        const QTemporaryDir runtime;
        QVERIFY(
            QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ChildOption)});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardError(),
                 QByteArray("library: first\nqt: between\nlibrary: after Qt's last message, in two writes\n"
                            "after the opening\n"));
    }

    // Twice the pixels each way, as at a device pixel ratio of 2: four
    // times the window's two buffers.
    void roomCountsEveryPixel()
    {
        const long small = RoomNeeded(QSize(1280, 1024), 0);
        const long large = RoomNeeded(QSize(2560, 2048), 0);
        const long buffers = 2 * (2560L * 2048 - 1280L * 1024) * 4;
        QVERIFY2(large - small >= buffers - MiB,
                 qPrintable(QStringLiteral("%1 MiB more").arg((large - small) / MiB)));
    }

    // A stack for each painting thread a window's bands of 64 rows start.
    void roomCountsTheThreadsStacks()
    {
        const std::size_t usual = vrangsti::ThreadStackBytes();
        const long small = RoomNeeded(QSize(1280, 1024), 0);
        SetDefaultStack(usual + 64 * MiB);
        const long large = RoomNeeded(QSize(1280, 1024), 0);
        const long flat = RoomNeeded(QSize(1280, 32), 0);  // one band: painted on the main thread
        SetDefaultStack(usual);
        const int threads = std::min(16, vrangsti::PaintingThreads());
        QVERIFY2(
            large - small >= threads * 64 * MiB - MiB,
            qPrintable(QStringLiteral("%1 MiB more for %2 threads").arg((large - small) / MiB).arg(threads)));
        QVERIFY2(flat < small, qPrintable(QStringLiteral("%1 MiB").arg(flat / MiB)));
    }

    // The view keeps two bytes a cell of its own.
    void roomCountsTheCells()
    {
        const long none = RoomNeeded(QSize(1280, 1024), 0);
        const long board = RoomNeeded(QSize(1280, 1024), 2000.0 * 2000.0);
        QVERIFY2(board - none >= 8 * 1000 * 1000 - MiB,
                 qPrintable(QStringLiteral("%1 MiB more").arg((board - none) / MiB)));
    }

    // Without a descriptor for one painting thread, a window of more than
    // one band cannot be painted; one band is painted without threads.
    void noPaintingThreadWithoutDescriptors()
    {
        // Every descriptor taken, under a limit a little above those open.
        rlimit before{};
        ::getrlimit(RLIMIT_NOFILE, &before);
        rlimit tight = before;
        tight.rlim_cur = 64;
        ::setrlimit(RLIMIT_NOFILE, &tight);
        std::vector<int> taken;
        for (int fd; (fd = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)) >= 0;) {
            taken.push_back(fd);
        }
        // Two given back: fewer than a painting thread needs beside the
        // spare ones, and what the sanitizers' own checks of memory open (a
        // pipe); without them every check of an object's type fails.
        for (int i = 0; i < 2 && !taken.empty(); ++i) {
            ::close(taken.back());
            taken.pop_back();
        }
        vrangsti::FitPaintingThreads();
        const int threads = vrangsti::PaintingThreads();
        const auto room = [](QSize pixels) {
            try {
                vrangsti::EnsureRoomToShow(pixels, 25);
            } catch (const std::bad_alloc&) {
                return false;
            }
            return true;
        };
        const bool tall = room(QSize(640, 512));
        const bool flat = room(QSize(640, 60));
        for (const int fd : taken) {
            ::close(fd);
        }
        ::setrlimit(RLIMIT_NOFILE, &before);
        vrangsti::FitPaintingThreads();
        QCOMPARE(threads, 0);
        QVERIFY2(!tall, "room for a window of eight bands without a painting thread");
        QVERIFY2(flat, "no room for a window of one band, which needs no painting thread");
        QVERIFY(vrangsti::PaintingThreads() >= 1);
    }
};

int main(int argc, char* argv[])
{
    if (argc == 2 && std::strcmp(argv[1], ChildOption) == 0) {
        // As the game opens its display, then a word of its own once it is
        // open.
        vrangsti::SetUpProcess();
        int count = 1;
        const auto application = vrangsti::OpenApplication(count, argv);
        std::fputs("after the opening\n", stderr);
        return 0;
    }
    QCoreApplication application(argc, argv);
    ProcessSettingsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_process_settings.moc"
