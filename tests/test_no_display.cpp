// The game without a display to open: one line that says so on standard
// error, with the display or compositor that was tried and why it could
// not be used, status 1, and no abort, so no core file. Qt's own lines of
// the failure are not said.
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// An X server that lets in only the clients with its cookie.
class GuardedServer {
public:
    // Returns true once the server has reported its number, after which Display() can be used. It
    // returns false if the cookie could not be written, or if Xvfb did not start, ended early or
    // gave no whole number within 15 seconds.
    bool Start(const QString& folder)
    {
        cookies_ = folder + QStringLiteral("/server-cookies");
        // The server picks its number only when it starts, but its cookie file has to be there
        // before that, so the entry goes under the fixed name :0.
        if (!AddCookie(cookies_, QStringLiteral(":0"), Cookie)) {
            return false;
        }
        // With -displayfd 1 the server looks for a free number itself and writes it to standard
        // output, so it does not clash with a display already in use.
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-auth"), cookies_,
                       QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
        QByteArray number;
        QDeadlineTimer deadline(15000);
        // The number may come in pieces; the line end shows that it is whole. Waiting in turns of
        // 100 ms lets the loop notice a server that has ended, or the deadline.
        while (!number.endsWith('\n') && server_.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            server_.waitForReadyRead(100);
            number += server_.readAllStandardOutput();
        }
        display_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
        return number.endsWith('\n');
    }
    // This also runs in the rows that never call Start; the kill and the wait then have no process
    // to act on.
    ~GuardedServer()
    {
        server_.kill();
        server_.waitForFinished(3000);
    }
    QString Display() const { return display_; }

    // Written in hexadecimal, as xauth takes it: 32 digits for 16 bytes.
    static inline const QString Cookie = QStringLiteral("0123456789abcdef0123456789abcdef");

    // Adds one entry through xauth, for which "." as the protocol means MIT-MAGIC-COOKIE-1. The
    // server's file and the player's are both filled this way, so equal cookies let the game in
    // and different ones keep it out.
    static bool AddCookie(const QString& file, const QString& display, const QString& cookie)
    {
        QProcess xauth;
        xauth.start(QStringLiteral("xauth"), {QStringLiteral("-f"), file, QStringLiteral("add"), display,
                                              QStringLiteral("."), cookie});
        return xauth.waitForFinished(10000) && xauth.exitCode() == 0;
    }

private:
    QProcess server_;
    QString cookies_;
    QString display_;
};

// A TCP display on which nothing listens: the connection is refused.
QString RefusingDisplay()
{
    // Binding to port 0 makes the system choose a free port, getsockname reads back which one, and
    // closing the socket leaves it without a listener.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(listener);  // a free port, above the X ports from 6000
    return QStringLiteral("127.0.0.1:%1").arg(ntohs(address.sin_port) - 6000);
}

}  // namespace

// Each row of the table is one run of the real game as a child process, in an environment where no
// display can be opened.
class NoDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void noDisplay_data()
    {
        QTest::addColumn<QString>("display");  // empty: none set; "guarded": a server that asks for a cookie
        QTest::addColumn<QString>("cookie");   // for the guarded server: "none" or "wrong"
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("limit");  // of open files, or none
        // After "vrangsti: no display could be opened: "; %1 is the display.
        QTest::addColumn<QString>("why");
        const QString refusing = RefusingDisplay();
        const QString noCookie = QStringLiteral(
            "X11 display '%1': Authorization required, but no authorization protocol specified");
        // clang-format off
        QTest::newRow("none set") << QString() << QString() << QString() << QString()
            << QStringLiteral("X11: DISPLAY is not set");
        QTest::newRow("a server that is not there") << QStringLiteral(":4711") << QString() << QString() << QString()
            << QStringLiteral("X11 display ':4711': No such file or directory");
        QTest::newRow("a name that is no display")
            << QStringLiteral("no such display") << QString() << QString() << QString()
            << QStringLiteral("X11 display 'no such display': not the name of a display");
        QTest::newRow("a connection refused") << refusing << QString() << QString() << QString()
            << QStringLiteral("X11 display '%1': Connection refused");
        QTest::newRow("no cookie for a server that asks for one")
            << QStringLiteral("guarded") << QStringLiteral("none") << QString() << QString() << noCookie;
        QTest::newRow("a wrong cookie") << QStringLiteral("guarded") << QStringLiteral("wrong") << QString()
            << QString() << QStringLiteral("X11 display '%1': Invalid MIT-MAGIC-COOKIE-1 key");
        // The cookie is right here, so the limit alone keeps the game out: 6 allows descriptors 0
        // to 5, and the standard streams take three of them.
        QTest::newRow("no descriptor to spare") << QStringLiteral("guarded") << QStringLiteral("right") << QString()
            << QStringLiteral("6") << QStringLiteral("X11 display '%1': Too many open files");
        QTest::newRow("wayland chosen, no compositor, no runtime folder")
            << QString() << QString() << QStringLiteral("wayland") << QString()
            << QStringLiteral("Wayland compositor 'wayland-0': XDG_RUNTIME_DIR is not set");
        // The semicolon has two uses: Qt reads a list of platforms to try, and noDisplay() takes
        // it as the sign to set a runtime folder and a compositor name. The expected line gives
        // both failures in the order of the list.
        QTest::newRow("wayland chosen, a compositor that is not there")
            << QString() << QString() << QStringLiteral("wayland;xcb") << QString()
            << QStringLiteral("Wayland compositor 'wayland-nobody': No such file or directory; X11: DISPLAY is not set");
        // clang-format on
    }

    void noDisplay()
    {
        QFETCH(QString, display);
        QFETCH(QString, cookie);
        QFETCH(QString, platform);
        QFETCH(QString, limit);
        QFETCH(QString, why);
        QTemporaryDir work;
        QVERIFY(work.isValid());
        // Kept apart from the working folder, which must stay empty for the last check: cookie
        // files and the runtime folder go here.
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The desktop that runs the tests may have these set, and the game would then open a real
        // display. Each row puts back only what it needs.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"}) {
            environment.remove(QString::fromLatin1(name));
        }
        // Declared after the scratch folder, so it is destroyed first and the server is stopped
        // before its cookie file is removed.
        GuardedServer server;
        if (display == QLatin1String("guarded")) {
            QVERIFY2(server.Start(scratch.path()), "Xvfb does not start");
            display = server.Display();
            const QString cookies = scratch.path() + QStringLiteral("/player-cookies");
            // With "none" neither branch runs and XAUTHORITY names a file that was never written.
            // Setting it still matters, as it keeps the game from the user's own cookies.
            if (cookie == QLatin1String("wrong")) {
                QVERIFY(GuardedServer::AddCookie(cookies, display,
                                                 QStringLiteral("fedcba9876543210fedcba9876543210")));
            }
            if (cookie == QLatin1String("right")) {
                QVERIFY(GuardedServer::AddCookie(cookies, display, GuardedServer::Cookie));
            }
            environment.insert(QStringLiteral("XAUTHORITY"), cookies);
        }
        if (!display.isEmpty()) {
            environment.insert(QStringLiteral("DISPLAY"), display);
        }
        if (!platform.isEmpty()) {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        }
        if (platform.contains(QLatin1Char(';'))) {
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.path());
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-nobody"));
        }
        QProcess game;
        game.setProcessEnvironment(environment);
        game.setWorkingDirectory(work.path());
        // An abort would leave a core file here.
        const auto files = static_cast<rlim_t>(limit.toInt());
        // Runs in the child between fork and exec, so the limits hold for the game and not for the
        // test. The number is converted beforehand, leaving only system calls to do there; an
        // empty limit converts to 0 and sets none.
        game.setChildProcessModifier([files] {
            const rlimit core{RLIM_INFINITY, RLIM_INFINITY};
            ::setrlimit(RLIMIT_CORE, &core);
            if (files > 0) {
                const rlimit open{files, files};
                ::setrlimit(RLIMIT_NOFILE, &open);
            }
        });
        game.start(qEnvironmentVariable("VRANGSTI_GAME"), {});
        // A game that did open a display would keep running and fail here after 10 seconds.
        QVERIFY(game.waitForFinished(10000));
        // Checked before the exit code, which means something only when the process was not ended
        // by a signal, as an abort would do.
        QCOMPARE(game.exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.exitCode(), 1);
        // For ":4711" this gives "vrangsti: no display could be opened: X11 display ':4711': No
        // such file or directory" and a line end. All of standard error is compared with it, so
        // one extra line from Qt fails the row.
        const QString line =
            QStringLiteral("vrangsti: no display could be opened: ") + why.arg(display) + '\n';
        QCOMPARE(QString::fromLocal8Bit(game.readAllStandardError()), line);
        QCOMPARE(QDir(work.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }
};

// Guiless, so the test itself needs no display.
QTEST_GUILESS_MAIN(NoDisplayTest)
#include "test_no_display.moc"
