#include "Form1.h"

#include "BoardScrollArea.h"
#include "RulesWindow.h"
#include "display/WindowPlacement.h"
#include "platform/FixedWindow.h"
#include "platform/RoomToShow.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>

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
// Until the window manager has framed the window its frame is unknown; the
// frame the numbers above count stands in for it, in logical pixels, and
// the window fits its monitor again once the real frame is known.
constexpr QMargins AssumedFrame(3, 22, 3, 3);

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

Form1::Form1(Desktop& desktop)
    : desktop_(desktop),
      scale_(ScreenScale::Of(QGuiApplication::primaryScreen())),
      Picture1(new BoardView(nullptr, Picture2, scale_)),
      game_(*Picture1, *this, desktop_),
      placement_(MakeFixedWithCloseButtonOnly(
          *this, [this](FixedWindow::Occasion occasion) { FitToScreen(occasion); }))
{
    setWindowTitle(QStringLiteral("Vrangsti"));
    setWindowIcon(QIcon(QStringLiteral(":/vrangsti/icon.png")));
    QPalette background = palette();
    background.setColor(QPalette::Window, ColourOf(SystemColour::Menu));
    setPalette(background);
    setAutoFillBackground(true);

    inside_ = new QWidget;
    inside_->installEventFilter(this);
    shown_ = new BoardScrollArea(this);
    shown_->Show(inside_);
    setCentralWidget(shown_);

    Picture1->setParent(inside_);
    Picture1->installEventFilter(this);
    Picture1->move(scale_.Widget.WholePixelsX(ViewLeft), scale_.Widget.WholePixelsY(ViewTop));
    SetBoardViewWidth(ViewWidth);
    SetBoardViewHeight(ViewHeight);
    shownView_ = QSizeF(ViewWidth, ViewHeight);
    Picture1->KeyDown = [this](std::int16_t keyCode) {
        game_.HandleKey(keyCode);
        FollowPlayer();
    };
    setFocusProxy(Picture1);

    Line2 = Line{0, 10, 3600, 10, SystemColour::HighlightText};
    Line1 = Line{0, 0, 3600, 0, SystemColour::ButtonShadow};

    BuildMenus();

    windowWidth_ = InsideWidth + FrameTwipsAcross;
    windowHeight_ = InsideHeight + FrameTwipsDown;
    shownWindow_ = QSizeF(windowWidth_, windowHeight_);
    fitting_ = true;
    FitWindow();
}

Form1::~Form1()
{
    delete Form2;
}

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

    connect(mnuNew, &QAction::triggered, this, [this] {
        game_.NewGame();
        FollowPlayer();
    });
    connect(mnuRestart, &QAction::triggered, this, [this] {
        game_.RestartLevel();
        FollowPlayer();
    });
    connect(mnuAvslutt, &QAction::triggered, this, [this] { desktop_.EndProgram(); });
    connect(mnuHowspille, &QAction::triggered, this, &Form1::ShowRules);
    connect(mnuOm, &QAction::triggered, this, &Form1::ShowAbout);
}

float Form1::TileStripHeight() const
{
    return static_cast<float>(Scale().TwipsY(Picture2.Rows()));
}

void Form1::SetMainWindowWidth(float twips)
{
    // The window is fitted once, at the height, the last step of the
    // sizing: fitted here too it went through the new width at the old
    // height, and a load of a larger board was painted whole at both sizes.
    windowWidth_ = twips;
}

void Form1::SetMainWindowHeight(float twips)
{
    // A load is all or nothing on screen: before the window changes, the
    // room to show it at its largest (what it asks for with a scroll bar
    // either way, never more than its monitor's free area). Where there is
    // none the load fails with the board view back at the size it had, and
    // the player sees the window as it was under the completion message.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QScreen* monitor = placement_.Monitor();
    QSize largest = InsideArea(windowWidth_, twips) + QSize(bar, menuBar()->sizeHint().height() + bar);
    if (monitor != nullptr) {
        largest = largest.boundedTo(monitor->availableGeometry().size());
    }
    try {
        EnsureRoomToShow(largest * scale_.DevicePixelRatio, State().BoardSize * State().BoardSize);
    } catch (...) {
        windowWidth_ = shownWindow_.width();
        SetBoardViewWidth(static_cast<float>(shownView_.width()));
        SetBoardViewHeight(static_cast<float>(shownView_.height()));
        throw;
    }
    windowHeight_ = twips;
    FitWindow();
    shownView_ = QSizeF(BoardViewWidth(), BoardViewHeight());
    shownWindow_ = QSizeF(windowWidth_, windowHeight_);
    loaded_ = true;
}

void Form1::FollowPlayer()
{
    // On a board larger than the screen the view scrolls to the whole of
    // the player's cell.
    const QRect cell = Picture1->PlayerCell();
    if (!cell.isEmpty()) {
        shown_->KeepInSight(cell.translated(Picture1->pos()));
    }
}

QSize Form1::InsideArea(float widthTwips, float heightTwips) const
{
    return {scale_.Widget.WholePixelsX(widthTwips - FrameTwipsAcross),
            scale_.Widget.WholePixelsY(heightTwips - FrameTwipsDown)};
}

void Form1::FitWindow()
{
    if (!fitting_) {
        return;  // the menus are made first
    }
    const QSize inside = InsideArea(windowWidth_, windowHeight_);
    inside_->setFixedSize(inside);
    // One row of menu titles: on a board too narrow for both, the titles
    // that do not fit move into the menu bar's extension button, where
    // they open their menus the same way, and the window keeps its size.
    wanted_ = inside + QSize(0, menuBar()->sizeHint().height());
    FitToScreen(FixedWindow::Occasion::Change);
}

void Form1::FitToScreen(FixedWindow::Occasion occasion)
{
    // Not while the window is maximised or fullscreen, or held to a size the
    // compositor gave it: it takes its own size back first, and is fitted
    // then.
    if (!placement_.MayFit()) {
        return;
    }
    const QScreen* monitor = placement_.Monitor();
    const QRect free = monitor != nullptr ? monitor->availableGeometry() : QRect(QPoint(0, 0), wanted_);
    // Until the window manager has placed the window, its frame is not
    // known, and the window is not moved.
    const bool placed = placement_.Now() == FixedWindow::State::Resting;
    const QMargins frame = placed ? placement_.Frame() : AssumedFrame;
    const QPoint corner = frameGeometry().topLeft();
    MainWindowRequest request;
    request.Wanted = {wanted_.width(), wanted_.height()};
    request.ScrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    request.Free = {free.x(), free.y(), free.width(), free.height()};
    request.Frame = {frame.left(), frame.top(), frame.right(), frame.bottom()};
    request.Ratio = monitor != nullptr ? monitor->devicePixelRatio() : 1.0;
    if (occasion == FixedWindow::Occasion::Change) {
        request.Inside = {width(), height()};
    }
    request.Corner = {corner.x(), corner.y()};
    const MainWindowFit fit = FitMainWindow(request);
    // A board that fits never shows a scroll bar, not even for the moment
    // between the inside area's new size and the window's.
    shown_->ShowBars(fit.ScrollBars);
    // Fixed: the user cannot change the size. Where it is not moved, the
    // window keeps its top left corner, as a resize of a top-level window
    // does.
    const QPoint place(fit.Corner.X, fit.Corner.Y);
    std::optional<QPoint> moved;
    if (isVisible() && placed && place != corner) {
        moved = place;
    }
    if (placement_.Hold(QSize(fit.Inside.Width, fit.Inside.Height), moved)) {
        // What the window shows follows at once, not at the next layout.
        layout()->activate();
    }
}

float Form1::OuterWidthTwips() const
{
    return static_cast<float>(scale_.Widget.TwipsX(frameGeometry().width()));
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
    desktop_.EndProgram();
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Picture1 && event->type() == QEvent::Paint && loaded_) {
        // Once the load's board is on screen, the room for the next level
        // is made ready while the player looks at this one: the call waits
        // until this paint is done and sent to the display.
        loaded_ = false;
        QTimer::singleShot(0, this, [this] { game_.PrepareNextLevel(); });
    }
    if (watched == inside_ && event->type() == QEvent::Paint) {
        // Each line fills the one pixel row that begins at or below its y,
        // so at 15, 12 and 10 twips per pixel Line1 is the inside area's top
        // row and Line2 the row under it.
        QPainter painter(inside_);
        for (const Line* line : {&Line2, &Line1}) {
            const double row = std::ceil(scale_.Widget.PixelsY(line->Y1));
            const double left = std::round(scale_.Widget.PixelsX(line->X1));
            const double right = std::round(scale_.Widget.PixelsX(line->X2));
            painter.fillRect(QRectF(left, row, right - left, 1.0), ColourOf(line->Colour));
        }
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form1::ShowRules()
{
    // Whole windows, frames included, in screen coordinates; the sums in
    // float.
    const QRect frame = frameGeometry();
    const auto left = static_cast<float>(scale_.Widget.TwipsX(frame.x()));
    const float width = OuterWidthTwips();
    const auto top = static_cast<float>(scale_.Widget.TwipsY(frame.y()));
    if (Form2 == nullptr) {
        Form2 = new RulesWindow(scale_);
    }
    // Where that would put any of it off the main window's monitor, it goes
    // on the main window's left, or as near as the monitor's free area lets
    // it.
    const QScreen* monitor = placement_.Monitor();
    Form2->PlaceAndShow(left + width, top + RulesWindow::DropBelowMainWindow, frame.left(),
                        placement_.Frame(), monitor != nullptr ? monitor->availableGeometry() : QRect(),
                        monitor != nullptr ? monitor->devicePixelRatio() : 1.0);
}

void Form1::ShowAbout()
{
    desktop_.ShowMessage("Dette spillet ble lagdt av Brumlevik", "Info om spill");
}

}  // namespace vrangsti
