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

void BoardScrollArea::ShowBars(bool asNeeded)
{
    const Qt::ScrollBarPolicy policy = asNeeded ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
}

void BoardScrollArea::KeepInSight(const QRect& area)
{
    sight_ = area;
    if (revealing_) {
        return;
    }
    // Each scroll has the whole part in sight copied, on the X server too,
    // though only the last place is ever seen: the keys that came in with
    // this one are taken first. Posted at normal priority, the scroll still
    // comes before the repaint, which Qt posts at a low one.
    revealing_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            revealing_ = false;
            Reveal();
        },
        Qt::QueuedConnection);
}

namespace {

// Moves the part in sight, [value, value + length), to hold [first, last]
// with the least move.
void Follow(QScrollBar& bar, int first, int last, int length)
{
    if (first < bar.value()) {
        bar.setValue(first);
    } else if (last >= bar.value() + length) {
        bar.setValue(last + 1 - length);
    }
}

}  // namespace

void BoardScrollArea::Reveal()
{
    if (sight_.isEmpty()) {
        return;
    }
    Follow(*horizontalScrollBar(), sight_.left(), sight_.right(), viewport()->width());
    Follow(*verticalScrollBar(), sight_.top(), sight_.bottom(), viewport()->height());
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
