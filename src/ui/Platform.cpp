#include "Platform.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <climits>
#include <unistd.h>

namespace vrangsti {

namespace {

constexpr double TwipsPerInch = 1440.0;

int Nearest(double value) { return static_cast<int>(std::lround(value)); }

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

QByteArray Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, 256), nullptr);
    QByteArray value;
    if (reply != nullptr && reply->type == type) {
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    }
    std::free(reply);
    return value;
}

// The name the running X window manager gives itself; empty elsewhere.
QByteArray WindowManagerName()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        return {};
    }
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const QByteArray check =
        Property(connection, root, Atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (check.size() != sizeof(xcb_window_t)) {
        return {};
    }
    xcb_window_t manager = 0;
    std::memcpy(&manager, check.constData(), sizeof manager);
    return Property(connection, manager, Atom(connection, "_NET_WM_NAME"), Atom(connection, "UTF8_STRING"));
}

// The folder of the running executable itself, so a symlink to the program
// still finds the levels beside the real file. Its name stays the bytes the
// kernel gives, whatever they are in any text encoding; empty when it
// cannot be had as an absolute path, which fails every load.
std::filesystem::path ExecutableDirectory()
{
    std::string name(PATH_MAX, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", name.data(), name.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<std::size_t>(length) < name.size()) {
            name.resize(static_cast<std::size_t>(length));
            break;
        }
        name.resize(name.size() * 2);  // cut short: try again with more room
    }
    const std::filesystem::path program(name);
    if (!program.is_absolute()) {
        return {};
    }
    return program.parent_path();
}

}  // namespace

ScreenScale ScreenScale::Of(const QScreen* screen)
{
    ScreenScale scale;
    if (screen == nullptr) {
        return scale;
    }
    scale.DevicePixelRatio = screen->devicePixelRatio();
    scale.TwipsPerPixelX =
        static_cast<float>(TwipsPerInch / (screen->logicalDotsPerInchX() * scale.DevicePixelRatio));
    scale.TwipsPerPixelY =
        static_cast<float>(TwipsPerInch / (screen->logicalDotsPerInchY() * scale.DevicePixelRatio));
    return scale;
}

int ScreenScale::DevicePixelsX(double twips) const { return Nearest(twips / TwipsPerPixelX); }
int ScreenScale::DevicePixelsY(double twips) const { return Nearest(twips / TwipsPerPixelY); }

int ScreenScale::LogicalPixelsX(double twips) const
{
    return Nearest(twips / (TwipsPerPixelX * DevicePixelRatio));
}

int ScreenScale::LogicalPixelsY(double twips) const
{
    return Nearest(twips / (TwipsPerPixelY * DevicePixelRatio));
}

double ScreenScale::TwipsOfLogicalX(double pixels) const
{
    return pixels * TwipsPerPixelX * DevicePixelRatio;
}

double ScreenScale::TwipsOfLogicalY(double pixels) const
{
    return pixels * TwipsPerPixelY * DevicePixelRatio;
}

QColor ColourOf(SystemColour colour)
{
    const QPalette palette = QGuiApplication::palette();
    switch (colour) {
    case SystemColour::Menu:
        return palette.color(QPalette::Window);
    case SystemColour::HighlightText:
        return palette.color(QPalette::HighlightedText);
    case SystemColour::ButtonFace:
        return palette.color(QPalette::Button);
    case SystemColour::ButtonShadow:
        return palette.color(QPalette::Dark);
    }
    return palette.color(QPalette::Window);
}

std::int16_t VirtualKeyCode(const QKeyEvent& event)
{
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return static_cast<std::int16_t>(key);  // Qt and Windows agree: 'A' to 'Z'
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return static_cast<std::int16_t>(key);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return static_cast<std::int16_t>(112 + (key - Qt::Key_F1));
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
        return 91;
    case Qt::Key_Super_R:
        return 92;
    case Qt::Key_Menu:
        return 93;
    default:
        return 0;
    }
}

void MakeFixedWithCloseButtonOnly(QWidget& window)
{
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Openbox takes the frame from the Motif hints, but gives every normal
    // window the minimise and maximise buttons whatever the hints say; a
    // window of the type "menu" (a torn-off menu) it frames with the close
    // button alone. Other window managers follow the hints and keep the
    // normal type, which also keeps the window in their task lists. The type
    // goes on the native window, so that is made here.
    if (WindowManagerName() == "Openbox") {
        window.winId();
        window.setAttribute(Qt::WA_X11NetWmWindowTypeMenu);
    }
}

Platform Platform::Desktop()
{
    Platform platform;
    platform.ShowMessage = [](QWidget* parent, const QString& text, const QString& title) {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
        box.exec();
    };
    platform.EndProgram = [] {
        // At once: no event of the program may run after this, and the
        // windows go with the process.
        std::fflush(nullptr);
        std::_Exit(EXIT_SUCCESS);
    };
    platform.ProgramDirectory = ExecutableDirectory();
    return platform;
}

}  // namespace vrangsti
