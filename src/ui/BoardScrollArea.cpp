#include "BoardScrollArea.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace vrangsti {

BoardScrollArea::BoardScrollArea(QWidget* parent) : QScrollArea(parent)
{
    // The keys belong to the board view alone: neither the area nor its
    // bars ever take the focus.
    setFocusPolicy(Qt::NoFocus);
    horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
}

void BoardScrollArea::KeepInSight(const QRect& area)
{
    sight_ = area;
    Reveal();
}

void BoardScrollArea::Reveal()
{
    if (sight_.isEmpty()) {
        return;
    }
    // A point with a margin each side, so that the margins span the area.
    const int xMargin = (sight_.width() + 1) / 2;
    const int yMargin = (sight_.height() + 1) / 2;
    ensureVisible(sight_.left() + xMargin, sight_.top() + yMargin, xMargin, yMargin);
}

void BoardScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    Reveal();
}

void BoardScrollArea::keyPressEvent(QKeyEvent* event)
{
    // No key of the game scrolls: arrows and Page Up/Down included.
    event->ignore();
}

}  // namespace vrangsti
