#include "XSession.h"

#include "TestProcesses.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

#include <sys/stat.h>

namespace vrangsti::testing {

namespace {

// Fluxbox's settings in `folder`: with the player's own it sets a
// wallpaper, and where no program for that is installed it says so in a
// message window, at a moment of its choosing, that takes the keyboard from
// the game. Empty when they cannot be written.
QString FluxboxSettings(const QTemporaryDir& folder)
{
    QFile init(folder.filePath(QStringLiteral("init")));
    QFile overlay(folder.filePath(QStringLiteral("overlay")));
    if (!folder.isValid() || !init.open(QIODevice::WriteOnly) || !overlay.open(QIODevice::WriteOnly)) {
        return {};
    }
    init.write("session.styleOverlay: " + overlay.fileName().toLocal8Bit() + '\n');
    overlay.write("background: none\n");
    return init.fileName();
}

// How each window manager is started on its own display, empty when it
// cannot be. Those that talk to a session bus find the session's.
QStringList WindowManagerCommand(const QString& name, const QTemporaryDir& settings)
{
    if (name == QLatin1String("openbox")) {
        return {QStringLiteral("openbox"), QStringLiteral("--sm-disable")};
    }
    if (name == QLatin1String("fluxbox")) {
        const QString init = FluxboxSettings(settings);
        if (init.isEmpty()) {
            return {};
        }
        return {name, QStringLiteral("-rc"), init};
    }
    if (name == QLatin1String("icewm") || name == QLatin1String("xfwm4")) {
        return {name};
    }
    if (name == QLatin1String("kwin_x11")) {
        return {name, QStringLiteral("--replace")};
    }
    if (name == QLatin1String("mutter")) {
        return {name, QStringLiteral("--x11"), QStringLiteral("--replace"), QStringLiteral("--sm-disable")};
    }
    return {};
}

}  // namespace

QStringList XSession::WindowManagers()
{
    return {QStringLiteral("openbox"),  QStringLiteral("fluxbox"), QStringLiteral("icewm"),
            QStringLiteral("kwin_x11"), QStringLiteral("mutter"),  QStringLiteral("xfwm4")};
}

XSession::XSession(int dpi, int width, int height)
    : dpi_(dpi),
      width_(width),
      height_(height),
      windowManagerName_(qEnvironmentVariable("VRANGSTI_WINDOW_MANAGER", QStringLiteral("openbox")))
{
}

// The window manager goes first, then the bus, then the server (the order
// of the members), each with what it started.
XSession::~XSession() = default;

QProcessEnvironment XSession::Environment() const
{
    QProcessEnvironment environment = WithoutDisplay();
    environment.insert(QStringLiteral("DISPLAY"), display_);
    if (bus_ != nullptr) {
        bus_->AddTo(environment);
    }
    return environment;
}

bool XSession::Start()
{
    if (!WindowManagers().contains(windowManagerName_)) {
        error_ = QStringLiteral("no such window manager: ") + windowManagerName_;
        return false;
    }
    // A server that dies or does not answer, when many tests start theirs
    // at once, is replaced by a new one on another number.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (StartServer()) {
            bus_ = std::make_unique<SessionBus>();
            if (!bus_->Start(Environment())) {
                error_ = bus_->Error();
                return false;
            }
            return StartWindowManager();
        }
    }
    return false;
}

bool XSession::StartServer()
{
    // Each server makes the socket folder if it is missing, and two that
    // start together on a fresh machine race for it and one fails: made
    // here first, as the system would, writable by all and sticky.
    const QByteArray socketFolder = "/tmp/.X11-unix";
    if (::mkdir(socketFolder.constData(), 01777) == 0) {
        ::chmod(socketFolder.constData(), 01777);  // past the umask
    }
    // The server picks a free display number itself and writes it to its
    // standard output once it listens there, so no two tests can pick the
    // same one.
    server_ = std::make_unique<SessionLeader>();
    server_->start(
        QStringLiteral("Xvfb"),
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
         QStringLiteral("%1x%2x24").arg(width_).arg(height_), QStringLiteral("-dpi"), QString::number(dpi_),
         QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!server_->waitForStarted(5000)) {
        error_ = QStringLiteral("Xvfb does not start: ") + server_->errorString();
        return false;
    }
    QDeadlineTimer deadline(Patience);
    QByteArray number;
    while (!number.endsWith('\n') && server_->state() == QProcess::Running && !deadline.hasExpired()) {
        server_->waitForReadyRead(100);
        number += server_->readAllStandardOutput();
    }
    if (!number.endsWith('\n')) {
        // What it said of the numbers it passed over, and why it stopped.
        error_ = QStringLiteral("Xvfb gives no display number: ") +
                 QString::fromLocal8Bit(server_->readAllStandardError());
        server_->End();
        return false;
    }
    display_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    // Wait until the server answers, not only until it listens.
    const bool answers = WaitUntil([this] {
        return server_->state() != QProcess::Running || !Run(QStringLiteral("xdpyinfo"), {}).isEmpty();
    });
    if (!answers || server_->state() != QProcess::Running) {
        error_ = QStringLiteral("Xvfb on %1 does not answer").arg(display_);
        server_->End();
        return false;
    }
    Run(QStringLiteral("xprop"),
        {QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("RESOURCE_MANAGER"),
         QStringLiteral("8s"), QStringLiteral("-set"), QStringLiteral("RESOURCE_MANAGER"),
         QStringLiteral("Xft.dpi:\t%1\n").arg(dpi_)});
    return true;
}

bool XSession::StartWindowManager()
{
    const QStringList command = WindowManagerCommand(windowManagerName_, settings_);
    if (command.isEmpty()) {
        error_ = QStringLiteral("no settings for ") + windowManagerName_;
        return false;
    }
    windowManager_ = std::make_unique<SessionLeader>();
    windowManager_->setProcessEnvironment(Environment());
    windowManager_->setStandardOutputFile(QProcess::nullDevice());
    windowManager_->setStandardErrorFile(QProcess::nullDevice());
    windowManager_->start(command.first(), command.mid(1));
    if (!windowManager_->waitForStarted(5000)) {
        error_ = windowManagerName_ + QStringLiteral(" does not start");
        return false;
    }
    // The window manager has claimed the screen once it names the window
    // that shows it is there.
    const bool claimed = WaitUntil([this] {
        return windowManager_->state() != QProcess::Running ||
               Run(QStringLiteral("xprop"),
                   {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                   .contains("window id");
    });
    if (!claimed || windowManager_->state() != QProcess::Running) {
        error_ = windowManager_->state() == QProcess::Running
                     ? windowManagerName_ + QStringLiteral(" does not take the screen")
                     : windowManagerName_ + QStringLiteral(" ended as it started");
        return false;
    }
    return WindowManagerFramesAWindow();
}

bool XSession::WindowManagerFramesAWindow()
{
    // Some window managers (openbox among them) name that window before
    // their own start is done, and a window shown meanwhile can be left
    // unmapped for good: on two loaded cores the game's main window, now and
    // then. The session is ready once the window manager has framed a window
    // of a program that knows nothing of it, and that window has gone again.
    // That window is asked to be shown again while it is not, so that a
    // request the window manager lost is made once more when it listens.
    const QString title = QStringLiteral("vrangsti-session-check");
    const QString exactly = QLatin1Char('^') + title + QLatin1Char('$');
    QProcess probe;
    probe.setProcessEnvironment(Environment());
    probe.setStandardOutputFile(QProcess::nullDevice());
    probe.setStandardErrorFile(QProcess::nullDevice());
    probe.start(QStringLiteral("xmessage"),
                {QStringLiteral("-title"), title, QStringLiteral("-timeout"), QStringLiteral("120"), title});
    if (!probe.waitForStarted(5000)) {
        error_ = QStringLiteral("xmessage does not start: ") + probe.errorString();
        return false;
    }
    QDeadlineTimer again(1s);
    int requests = 0;
    const bool framed = WaitUntil([&] {
        const QString window = FindWindow(title);
        if (!window.isEmpty() && Framed(window)) {
            return true;
        }
        if (window.isEmpty() && again.hasExpired()) {
            const QByteArray unmapped =
                Run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"), exactly});
            for (const QByteArray& id : unmapped.trimmed().split('\n')) {
                if (!id.isEmpty()) {
                    Run(QStringLiteral("xdotool"), {QStringLiteral("windowmap"), QString::fromLatin1(id)});
                    ++requests;
                }
            }
            again = QDeadlineTimer(1s);
        }
        return false;
    });
    Stop(&probe);
    if (requests > 0) {
        qWarning("%s showed a window once asked %d more time(s)", qPrintable(windowManagerName_), requests);
    }
    if (!framed) {
        error_ = windowManagerName_ + QStringLiteral(" does not frame a new window");
        return false;
    }
    if (!WaitForNoWindow(title)) {
        error_ = windowManagerName_ + QStringLiteral(" keeps a window whose program has ended");
        return false;
    }
    return true;
}

QByteArray XSession::Run(const QString& program, const QStringList& arguments, int timeoutMs) const
{
    // Within what is left of the wait that looks: at its limit the program
    // is given up, and the look with it.
    const std::chrono::milliseconds own(timeoutMs);
    const std::chrono::milliseconds limit = LookDeadline::ForProgram(own);
    if (limit <= 0ms) {
        LookDeadline::ProgramCut();
        return {};
    }
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    const bool finished = process.waitForFinished(static_cast<int>(limit.count()));
    if (!finished && limit < own) {
        LookDeadline::ProgramCut();
    }
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return process.readAllStandardOutput();
}

QString XSession::FindWindow(const QString& name) const
{
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(name) + QLatin1Char('$');
    const QByteArray found =
        Run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern});
    return QString::fromLatin1(found.split('\n').first().trimmed());
}

QString XSession::WaitForWindow(const QString& name, std::chrono::milliseconds limit) const
{
    QString window;
    WaitUntil([&] { return !(window = FindWindow(name)).isEmpty(); }, limit);
    return window;
}

bool XSession::WaitForNoWindow(const QString& name, std::chrono::milliseconds limit) const
{
    return WaitUntil([&] { return FindWindow(name).isEmpty(); }, limit);
}

bool XSession::Framed(const QString& window) const
{
    const QByteArray properties = Run(
        QStringLiteral("xprop"),
        {QStringLiteral("-id"), window, QStringLiteral("WM_STATE"), QStringLiteral("_NET_FRAME_EXTENTS")});
    return properties.contains("window state: Normal") &&
           properties.contains("_NET_FRAME_EXTENTS(CARDINAL) =");
}

QString XSession::Focus() const
{
    return QString::fromLatin1(Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed());
}

bool XSession::WaitForFocus(const QString& window, std::chrono::milliseconds limit) const
{
    const QString problem = WaitForValue([&] { return Focus(); }, window, limit);
    if (!problem.isEmpty()) {
        qWarning("the keyboard does not come to the window %s: at %s", qPrintable(window),
                 qPrintable(problem));
    }
    return problem.isEmpty();
}

QString XSession::MapState(const QString& window) const
{
    const QRegularExpressionMatch state =
        QRegularExpression(QStringLiteral("Map State: (\\w+)"))
            .match(QString::fromLatin1(Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window})));
    return state.hasMatch() ? state.captured(1) : QStringLiteral("unknown");
}

bool XSession::Iconic(const QString& window) const
{
    const QByteArray properties =
        Run(QStringLiteral("xprop"),
            {QStringLiteral("-id"), window, QStringLiteral("WM_STATE"), QStringLiteral("_NET_WM_STATE")});
    return properties.contains("window state: Iconic") || properties.contains("_NET_WM_STATE_HIDDEN");
}

namespace {

// How long a request to the window manager is given before it is made
// again: one lost on its way (the window manager busy with the window's
// last change) is then made good, and one that arrives twice changes
// nothing.
constexpr std::chrono::milliseconds AskAgain = 3s;

}  // namespace

bool XSession::Minimise(const QString& window, std::chrono::milliseconds limit) const
{
    QDeadlineTimer again;
    const QString problem = WaitForCheck(
        [&] {
            if (again.hasExpired()) {
                Run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), window});
                again = QDeadlineTimer(AskAgain);
            }
            return Iconic(window) ? QString()
                                  : QStringLiteral("window %1 %2, not iconic").arg(window, MapState(window));
        },
        limit);
    if (!problem.isEmpty()) {
        qWarning("%s does not minimise the window %s", qPrintable(windowManagerName_), qPrintable(problem));
    }
    return problem.isEmpty();
}

bool XSession::Activate(const QString& window, std::chrono::milliseconds limit) const
{
    // Always through the window manager, as a task bar asks, also where the
    // window seems to have the keyboard already: a minimised window can
    // keep it.
    QDeadlineTimer again;
    const QString problem = WaitForCheck(
        [&] {
            if (again.hasExpired()) {
                Run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), window});
                again = QDeadlineTimer(AskAgain);
            }
            const QString state = MapState(window);
            const QString focus = Focus();
            if (state == QLatin1String("IsViewable") && focus == window) {
                return QString();
            }
            return QStringLiteral("window %1 %2, keyboard at %3")
                .arg(window, state, focus.isEmpty() ? QStringLiteral("none") : focus);
        },
        limit);
    if (!problem.isEmpty()) {
        qWarning("%s does not make the window active %s", qPrintable(windowManagerName_),
                 qPrintable(problem));
    }
    return problem.isEmpty();
}

bool XSession::KeysTo(const QString& window, const QStringList& keys) const
{
    if (!WaitForFocus(window)) {
        return false;
    }
    // One xdotool for all of them: each key after the one before, with no
    // pause that a loaded machine could stretch or shrink.
    Run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys, 30000);
    return true;
}

QString XSession::Report(qint64 processId) const
{
    QString report = QStringLiteral("display %1, window manager %2 %3; keyboard at %4")
                         .arg(display_, windowManagerName_,
                              windowManager_ != nullptr && windowManager_->state() == QProcess::Running
                                  ? QStringLiteral("running")
                                  : QStringLiteral("not running"),
                              Focus());
    const QByteArray windows =
        Run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--pid"), QString::number(processId)})
            .trimmed();
    if (windows.isEmpty()) {
        return report + QStringLiteral("; no window of process %1").arg(processId);
    }
    for (const QByteArray& line : windows.split('\n')) {
        const QString window = QString::fromLatin1(line.trimmed());
        const QByteArray properties =
            Run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_NAME"),
                                          QStringLiteral("WM_STATE"), QStringLiteral("_NET_FRAME_EXTENTS")});
        report += QStringLiteral("; window %1 %2: %3")
                      .arg(window, MapState(window), QString::fromLatin1(properties).simplified());
    }
    return report;
}

namespace {

int Field(const QByteArray& text, const char* label)
{
    const QRegularExpression pattern(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(text));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

}  // namespace

QRect XSession::InsideGeometry(const QString& window) const
{
    // An xwininfo that gives no answer tells nothing of the window: asked
    // again, within the wait that looks or, outside one, within a wait of
    // its own. On two loaded cores one failed now and then on a window that
    // was there just before (icewm's rules window).
    QByteArray info;
    WaitUntil([&] {
        return !(info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window})).isEmpty();
    });
    return {Field(info, "Absolute upper-left X"), Field(info, "Absolute upper-left Y"), Field(info, "Width"),
            Field(info, "Height")};
}

QRect XSession::FrameGeometry(const QString& window) const
{
    // _NET_FRAME_EXTENTS: left, right, top, bottom, set by the window manager.
    const QByteArray extents =
        Run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"))
            .match(QString::fromLatin1(extents));
    const QRect inside = InsideGeometry(window);
    if (!match.hasMatch()) {
        return inside;
    }
    const int left = match.captured(1).toInt();
    const int right = match.captured(2).toInt();
    const int top = match.captured(3).toInt();
    const int bottom = match.captured(4).toInt();
    return inside.adjusted(-left, -top, right, bottom);
}

QImage XSession::Screenshot() const
{
    // As a bitmap: the tests look at a picture many times while they wait
    // for it, and compressing it (PNG) can take a good part of a second
    // where the window manager has drawn a wallpaper.
    const QByteArray bitmap =
        Run(QStringLiteral("import"),
            {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("bmp:-")}, 20000);
    return QImage::fromData(bitmap, "BMP").convertToFormat(QImage::Format_RGB32);
}

bool XSession::SetMonitors(const QList<QRect>& monitors) const
{
    for (qsizetype i = 0; i < monitors.size(); ++i) {
        const QRect& place = monitors[i];
        // Sizes in millimetres at the server's dots per inch.
        const auto millimetres = [this](int pixels) { return pixels * 254 / (dpi_ * 10); };
        const QString geometry = QStringLiteral("%1/%2x%3/%4+%5+%6")
                                     .arg(place.width())
                                     .arg(millimetres(place.width()))
                                     .arg(place.height())
                                     .arg(millimetres(place.height()))
                                     .arg(place.x())
                                     .arg(place.y());
        const QString name = QString(QChar(static_cast<char16_t>(u'A' + i)));
        const QString output = i == 0 ? QStringLiteral("screen") : QStringLiteral("none");
        QProcess xrandr;
        xrandr.setProcessEnvironment(Environment());
        xrandr.start(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), name, geometry, output});
        if (!xrandr.waitForFinished(10000) || xrandr.exitCode() != 0) {
            return false;
        }
    }
    return Run(QStringLiteral("xrandr"), {QStringLiteral("--listmonitors")})
        .startsWith(QByteArray("Monitors: ") + QByteArray::number(monitors.size()));
}

bool XSession::DeleteMonitor(const QString& name) const
{
    QProcess xrandr;
    xrandr.setProcessEnvironment(Environment());
    xrandr.start(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), name});
    return xrandr.waitForFinished(10000) && xrandr.exitCode() == 0;
}

bool XSession::SetScreenSize(QSize size) const
{
    QProcess xrandr;
    xrandr.setProcessEnvironment(Environment());
    xrandr.start(QStringLiteral("xrandr"),
                 {QStringLiteral("--fb"), QStringLiteral("%1x%2").arg(size.width()).arg(size.height())});
    return xrandr.waitForFinished(10000) && xrandr.exitCode() == 0;
}

bool XSession::MoveFrame(const QString& window, QPoint corner) const
{
    QPoint to = corner;
    for (int i = 0; i < 3 && FrameGeometry(window).topLeft() != corner; ++i) {
        const QPoint before = FrameGeometry(window).topLeft();
        Run(QStringLiteral("xdotool"),
            {QStringLiteral("windowmove"), window, QString::number(to.x()), QString::number(to.y())});
        WaitUntil([&] { return FrameGeometry(window).topLeft() != before; }, 3s);
        to += corner - FrameGeometry(window).topLeft();
    }
    return FrameGeometry(window).topLeft() == corner;
}

void XSession::Drag(const QString& window, QPoint corner) const
{
    const QRect frame = FrameGeometry(window);
    const QRect inside = InsideGeometry(window);
    // In the middle of the title bar, clear of the buttons at its ends. A
    // frame without a title bar (kwin without its decorations) is dragged by
    // the window manager's own grip instead: Alt and the button anywhere on
    // the window.
    const bool titled = inside.top() > frame.top();
    const QPoint grip(frame.center().x(), titled ? frame.top() + (inside.top() - frame.top()) / 2
                                                 : inside.top() + inside.height() / 2);
    const QPoint to = corner + (grip - frame.topLeft());
    // Pauses as a hand makes them: a window manager tells a press and the
    // moves after it apart, as a click or as the start of a drag.
    QStringList steps{QStringLiteral("mousemove"), QString::number(grip.x()), QString::number(grip.y()),
                      QStringLiteral("sleep"), QStringLiteral("0.2")};
    if (!titled) {
        steps << QStringLiteral("keydown") << QStringLiteral("alt");
    }
    steps << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep")
          << QStringLiteral("0.2");
    constexpr int Steps = 12;
    for (int i = 1; i <= Steps; ++i) {
        const QPoint at = grip + (to - grip) * i / Steps;
        steps << QStringLiteral("mousemove") << QString::number(at.x()) << QString::number(at.y())
              << QStringLiteral("sleep") << QStringLiteral("0.05");
    }
    steps << QStringLiteral("sleep") << QStringLiteral("0.2") << QStringLiteral("mouseup")
          << QStringLiteral("1");
    if (!titled) {
        steps << QStringLiteral("keyup") << QStringLiteral("alt");
    }
    Run(QStringLiteral("xdotool"), steps, 20000);
}

GeometryLog::GeometryLog(const XSession& session, const QString& window)
{
    xev_.setProcessEnvironment(session.Environment());
    xev_.setStandardErrorFile(QProcess::nullDevice());
    // Line by line, so that what is told is there to read at once.
    xev_.start(QStringLiteral("stdbuf"), {QStringLiteral("-oL"), QStringLiteral("xev"), QStringLiteral("-id"),
                                          window, QStringLiteral("-event"), QStringLiteral("structure")});
    xev_.waitForStarted(5000);
}

GeometryLog::~GeometryLog()
{
    xev_.kill();
    xev_.waitForFinished(3000);
}

QList<QRect> GeometryLog::Geometries()
{
    xev_.waitForReadyRead(50);
    seen_ += xev_.readAllStandardOutput();
    // "ConfigureNotify event, serial 18, synthetic YES, ... (x,y), width w,
    // height h": the window manager's own (synthetic) ones tell the place
    // on the screen, the server's the place in the frame.
    static const QRegularExpression configure(QStringLiteral(
        "ConfigureNotify event, serial \\d+, synthetic (YES|NO),[^(]*\\((-?\\d+),(-?\\d+)\\), width (\\d+), "
        "height (\\d+)"));
    QList<QRect> geometries;
    QPoint place(-1000000, -1000000);
    auto it = configure.globalMatch(QString::fromLatin1(seen_));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(1) == QLatin1String("YES")) {
            place = QPoint(match.captured(2).toInt(), match.captured(3).toInt());
        }
        const QRect geometry(place, QSize(match.captured(4).toInt(), match.captured(5).toInt()));
        if (geometries.isEmpty() || geometries.last() != geometry) {
            geometries << geometry;
        }
    }
    return geometries;
}

}  // namespace vrangsti::testing
