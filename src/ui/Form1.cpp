#include "Form1.h"

#include "FixedWindow.h"
#include "RulesWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>

#include <cmath>

namespace vrangsti {

namespace {

// The inside area when the window is created, and the board view's place
// and first size, all in twips. The first load replaces both sizes before
// the window is shown.
constexpr float InsideWidth = 3510;
constexpr float InsideHeight = 3435;
constexpr float ViewLeft = 120;
constexpr float ViewTop = 120;
constexpr float ViewWidth = 3255;
constexpr float ViewHeight = 3100;

// The outer size that a load asks for counts the frame, the caption bar and
// the menu bar of a fixed-border window at 96 dots per inch: two borders of
// 3 pixels across, and two borders, a 19-pixel caption and a 19-pixel menu
// bar down. Those are taken off to give the inside area, which keeps the
// margins that the numbers mean (the board view 8 pixels in from the left
// and the top, about 9 from the right and the bottom); the real frame and
// menu bar of the desktop are then added around it, so nothing of the view
// is ever clipped, whatever the window manager draws.
constexpr float FrameTwipsAcross = 90;
constexpr float FrameTwipsDown = 660;

// The menu bar's look comes from the desktop's style, but not two of its
// habits: Alt alone (or a style's own key) taking the keyboard into the
// menu bar, away from the board, and underlined access letters.
class MenuBarStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation || hint == SH_UnderlineShortcut) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

Form1::Form1(Platform platform)
    : platform_(std::move(platform)),
      scale_(ScreenScale::Of(QGuiApplication::primaryScreen())),
      game_(*this)
{
    setWindowTitle(QStringLiteral("Vrangsti"));
    setWindowIcon(QIcon(QStringLiteral(":/vrangsti/icon.png")));
    MakeFixedWithCloseButtonOnly(*this);
    QPalette background = palette();
    background.setColor(QPalette::Window, ColourOf(SystemColour::Menu));
    setPalette(background);
    setAutoFillBackground(true);

    inside_ = new QWidget(this);
    inside_->installEventFilter(this);
    setCentralWidget(inside_);

    Picture1 = new BoardView(inside_, Picture2, scale_);
    Picture1->move(scale_.LogicalPixelsX(ViewLeft), scale_.LogicalPixelsY(ViewTop));
    Picture1->SetWidthTwips(ViewWidth);
    Picture1->SetHeightTwips(ViewHeight);
    Picture1->KeyDown = [this](std::int16_t keyCode) { game_.HandleKey(keyCode); };
    setFocusProxy(Picture1);

    Line2 = Line{0, 10, 3600, 10, SystemColour::HighlightText};
    Line1 = Line{0, 0, 3600, 0, SystemColour::ButtonShadow};

    BuildMenus();

    inside_->setFixedSize(scale_.LogicalPixelsX(InsideWidth), scale_.LogicalPixelsY(InsideHeight));
    outerWidthTwips_ = InsideWidth + FrameTwipsAcross;
    outerHeightTwips_ = InsideHeight + FrameTwipsDown;
    FitWindow();
}

Form1::~Form1() { delete Form2; }

void Form1::BuildMenus()
{
    // Captions without '&': no access letters, and no shortcuts.
    mnuFil = menuBar()->addMenu(QStringLiteral("Fil"));
    mnuNew = mnuFil->addAction(QStringLiteral("Nytt spill"));
    mnuRestart = mnuFil->addAction(QStringLiteral("Start level på nytt"));
    mnuLine = mnuFil->addSeparator();
    mnuAvslutt = mnuFil->addAction(QStringLiteral("Avslutt"));
    mnuHjelp = menuBar()->addMenu(QStringLiteral("Hjelp"));
    mnuHowspille = mnuHjelp->addAction(QStringLiteral("Hvordan spiller jeg dette spillet?"));
    mnuOm = mnuHjelp->addAction(QStringLiteral("Om spillet"));
    // In the window on every desktop, never moved into a global menu.
    menuBar()->setNativeMenuBar(false);
    menuBar()->setFocusPolicy(Qt::NoFocus);
    auto* style = new MenuBarStyle;
    style->setParent(menuBar());
    menuBar()->setStyle(style);
    for (QMenu* menu : {mnuFil, mnuHjelp}) {
        menu->setStyle(style);
    }

    connect(mnuNew, &QAction::triggered, this, [this] { game_.NewGame(); });
    connect(mnuRestart, &QAction::triggered, this, [this] { game_.RestartLevel(); });
    connect(mnuAvslutt, &QAction::triggered, this, [this] { EndProgram(); });
    connect(mnuHowspille, &QAction::triggered, this, &Form1::ShowRules);
    connect(mnuOm, &QAction::triggered, this, &Form1::ShowAbout);
}

float Form1::TileStripHeight() const
{
    return static_cast<float>(Picture2.Rows()) * scale_.TwipsPerPixelY;
}

void Form1::SetMainWindowWidth(float twips)
{
    outerWidthTwips_ = twips;
    FitWindow();
}

void Form1::SetMainWindowHeight(float twips)
{
    outerHeightTwips_ = twips;
    FitWindow();
}

void Form1::FitWindow()
{
    const int width = scale_.LogicalPixelsX(outerWidthTwips_ - FrameTwipsAcross);
    const int height = scale_.LogicalPixelsY(outerHeightTwips_ - FrameTwipsDown);
    inside_->setFixedSize(width, height);
    // One row of menu titles: on a board too narrow for both, the titles
    // that do not fit move into the menu bar's extension button, where
    // they open their menus the same way, and the window keeps its size.
    const int menuHeight = menuBar()->sizeHint().height();
    // Fixed: the user cannot change the size; the window keeps its top left
    // corner, as a resize of a top-level window does.
    setFixedSize(width, menuHeight + height);
}

float Form1::OuterWidthTwips() const
{
    return static_cast<float>(scale_.TwipsOfLogicalX(frameGeometry().width()));
}

void Form1::StretchLines()
{
    const float width = OuterWidthTwips();
    Line1.X2 = width;
    Line2.X2 = width;
    inside_->update();
}

void Form1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    StretchLines();
}

void Form1::closeEvent(QCloseEvent* event)
{
    event->accept();
    EndProgram();
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == inside_ && event->type() == QEvent::Paint) {
        // In device pixels, like the board: each line fills the one device
        // row that begins at or below its y, so at 15 and at 12 twips per
        // pixel Line1 is the inside area's top row and Line2 the row under
        // it. Filled rows stay whole where the inside area starts between
        // two device pixels, at 1.25 device pixels per widget pixel.
        QPainter painter(inside_);
        const double ratio = scale_.DevicePixelRatio;
        painter.scale(1.0 / ratio, 1.0 / ratio);
        for (const Line* line : {&Line2, &Line1}) {
            const double row = std::ceil(line->Y1 / scale_.TwipsPerPixelY);
            const double left = std::round(line->X1 / scale_.TwipsPerPixelX);
            const double right = std::round(line->X2 / scale_.TwipsPerPixelX);
            painter.fillRect(QRectF(left, row, right - left, 1.0), ColourOf(line->Colour));
        }
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form1::ShowMessage(std::string_view text, std::string_view title)
{
    platform_.ShowMessage(isVisible() ? this : nullptr,
                          QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                          QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

void Form1::ShowRules()
{
    // Whole windows, frames included, in screen coordinates; the sums in
    // float, and no keeping the window on the screen. Counted in device
    // pixels, as the window system has the frames: at 1.25 or 1.5 device
    // pixels to a widget pixel, Qt rounds every widget length, and adding
    // rounded lengths misses the main frame's right edge by a pixel or two.
    // Qt makes the inside area the rounded product of its widget size, and
    // the frame's corner the nearest widget pixel to the device one. A
    // border of a few device pixels comes back as widget pixels rounded
    // from it; the thinnest border that rounds so is taken (one device
    // pixel for one widget pixel at 1.5), as window managers draw them.
    const double ratio = scale_.DevicePixelRatio;
    const auto device = [ratio](int pixels) { return static_cast<int>(std::lround(pixels * ratio)); };
    const auto border = [ratio](int pixels) {
        return pixels <= 0 ? 0 : static_cast<int>(std::ceil((pixels - 0.5) * ratio));
    };
    const QRect frame = frameGeometry();
    const QRect inside = geometry();
    const QMargins ownFrame(border(inside.left() - frame.left()), border(inside.top() - frame.top()),
                            border(frame.right() - inside.right()), border(frame.bottom() - inside.bottom()));
    const float width = static_cast<float>(ownFrame.left() + device(inside.width()) + ownFrame.right());
    const float left = (static_cast<float>(device(frame.x())) + width) * scale_.TwipsPerPixelX;
    const float top = static_cast<float>(device(frame.y())) * scale_.TwipsPerPixelY;
    if (Form2 == nullptr) {
        Form2 = new RulesWindow(scale_);
    }
    Form2->PlaceAndShow(left, top + RulesWindow::DropBelowMainWindow, ownFrame);
}

void Form1::ShowAbout()
{
    platform_.ShowMessage(this, QStringLiteral("Dette spillet ble lagdt av Brumlevik"),
                          QStringLiteral("Info om spill"));
}

}  // namespace vrangsti
