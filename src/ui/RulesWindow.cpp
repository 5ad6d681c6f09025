#include "RulesWindow.h"

#include "display/WindowPlacement.h"
#include "platform/SystemColour.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMoveEvent>
#include <QPushButton>

#include <algorithm>

namespace vrangsti {

namespace {

constexpr float InsideWidth = 4875;
constexpr float InsideHeight = 2775;

// The rules were written for a box sized to a small dialog font. Where the
// desktop's default font is larger, the text steps down until the whole
// paragraph fits its box, so no word of the rules is ever cut off.
QFont FittingFont(const QFont& start, const QString& text, const QRect& box)
{
    QFont font = start;
    for (qreal size = font.pointSizeF(); size > 5.0; size -= 0.5) {
        font.setPointSizeF(size);
        const QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, box.width(), 100000),
                                                             Qt::AlignLeft | Qt::TextWordWrap, text);
        if (needed.height() <= box.height() && needed.width() <= box.width()) {
            break;
        }
    }
    return font;
}

}  // namespace

RulesWindow::RulesWindow(ScreenScale scale)
    : QWidget(nullptr),
      scale_(scale),
      placement_(
          MakeFixedWithCloseButtonOnly(*this, [this](FixedWindow::Occasion occasion) { Fit(occasion); }))
{
    setWindowTitle(QStringLiteral("Regler"));
    setWindowIcon(QIcon(QStringLiteral(":/vrangsti/icon.png")));
    // Its close button ends this window; the next ShowRules makes a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette face = palette();
    face.setColor(QPalette::Window, ColourOf(SystemColour::ButtonFace));
    setPalette(face);
    setAutoFillBackground(true);
    placement_.Hold(QSize(scale_.Widget.WholePixelsX(InsideWidth), scale_.Widget.WholePixelsY(InsideHeight)));

    Command1 = new QPushButton(QStringLiteral("Ok"), this);
    Command1->setGeometry(Box(1800, 2160, 1335, 495));
    Command1->setAutoDefault(false);
    Command1->setDefault(false);
    connect(Command1, &QPushButton::clicked, this, &QWidget::hide);

    Image1 = new QLabel(this);
    Image1->setGeometry(Box(0, 1080, 480, 480));
    // 32 x 32 pixels, as the picture is; at 2 device pixels to one, each
    // a block of 2 x 2, as the board's.
    QPixmap icon(QStringLiteral(":/vrangsti/icon.png"));
    Image1->setPixmap(icon);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Label2 = new QLabel(QString::fromUtf8(RulesText), this);
    Label2->setGeometry(Box(720, 600, 3975, 1455));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setFont(FittingFont(Label2->font(), Label2->text(), Label2->geometry()));

    Label1 = new QLabel(QStringLiteral("Hvordan spille spillet:"), this);
    Label1->setGeometry(Box(720, 120, 3855, 375));
    // "MS Sans Serif" where the desktop has it, else the plain sans serif.
    QFont heading(QStringLiteral("MS Sans Serif"));
    heading.setStyleHint(QFont::SansSerif);
    heading.setPointSize(12);
    heading.setBold(true);
    heading.setItalic(false);
    heading.setUnderline(false);
    Label1->setFont(heading);

    for (QLabel* label : {Image1, Label2, Label1}) {
        label->setFocusPolicy(Qt::NoFocus);
    }
    Command1->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(Command1);
}

QRect RulesWindow::Box(float left, float top, float width, float height) const
{
    return {scale_.Widget.WholePixelsX(left), scale_.Widget.WholePixelsY(top),
            scale_.Widget.WholePixelsX(width), scale_.Widget.WholePixelsY(height)};
}

void RulesWindow::PlaceAndShow(float leftTwips, float topTwips, int mainLeft, QMargins likelyFrame,
                               const QRect& free, double ratio)
{
    // Until an X window manager has framed this window once, Qt takes its
    // frame as nothing and would put the inside area's corner there.
    winId();
    wanted_ = QPoint(scale_.Widget.WholePixelsX(leftTwips), scale_.Widget.WholePixelsY(topTwips));
    mainLeft_ = mainLeft;
    likelyFrame_ = likelyFrame;
    free_ = free;
    ratio_ = ratio;
    const QMargins frame = placement_.Frame();
    const QPoint corner = Place();
    placing_ = true;
    move(frame.isNull() ? corner + QPoint(likelyFrame.left(), likelyFrame.top()) : corner);
    show();
    raise();
    activateWindow();
    Command1->setFocus();
}

void RulesWindow::Fit(FixedWindow::Occasion)
{
    placement_.Hold(QSize(scale_.Widget.WholePixelsX(InsideWidth), scale_.Widget.WholePixelsY(InsideHeight)));
    PutRight();
}

void RulesWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    PutRight();
}

void RulesWindow::PutRight()
{
    // Where the window manager took the place asked for as the inside
    // area's, which Qt asks for by the frame it last heard of, the inside
    // area lies on the frame's place: put right once, as soon as the frame
    // is known. Any other move is the window manager's answer or the
    // player's, and a frame that Qt tells a pixel off from the window
    // manager's is no cause to move.
    if (!placing_ || placement_.Now() != FixedWindow::State::Resting || placement_.Frame().isNull()) {
        return;
    }
    placing_ = false;
    const QPoint corner = Place();
    if (geometry().topLeft() == corner) {
        move(corner);
    }
}

QPoint RulesWindow::Place() const
{
    if (free_.isEmpty()) {
        return wanted_;
    }
    const QMargins frame = placement_.Frame().isNull() ? likelyFrame_ : placement_.Frame();
    const QSize outer = size().grownBy(frame);
    const Spot place =
        PlaceRulesWindow({wanted_.x(), wanted_.y()}, {outer.width(), outer.height()}, mainLeft_,
                         {free_.x(), free_.y(), free_.width(), free_.height()}, ratio_);
    return {place.X, place.Y};
}

void RulesWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the focused "Ok" like Space does; Escape does nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (Command1->hasFocus()) {
            Command1->click();
        }
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vrangsti
