#include "BoardScrollArea.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

namespace vrangsti {

namespace {

// A scroll bar that repaints its handle's old and new place when only its
// value changes, as Qt's own bar does when the pointer moves over it, and
// all of itself on any other change. Repainted whole, the vertical bar of a
// board 2000 cells tall at ratio 2 (4220 device pixels) took 2.5 to 4.5 ms
// of every step down, most of it spent waking Qt's painting threads, among
// which the raster engine shares out a tall fill; its handle's place takes
// 0.3 to 0.4 ms.
class HandleBar : public QScrollBar {
public:
    explicit HandleBar(Qt::Orientation orientation) : QScrollBar(orientation) {}

protected:
    void sliderChange(SliderChange change) override
    {
        if (change != SliderValueChange ||
            style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this)) {
            QScrollBar::sliderChange(change);
            return;
        }
        update(Around(shown_));
        shown_ = Handle();
        update(Around(shown_));
    }

    void paintEvent(QPaintEvent* event) override
    {
        QScrollBar::paintEvent(event);
        shown_ = Handle();
    }

private:
    QRect Handle() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    }

    // The handle with what the style draws round it: Fusion's edge lies a
    // pixel beyond the handle's rectangle.
    static QRect Around(const QRect& handle)
    {
        constexpr int Edge = 4;
        return handle.adjusted(-Edge, -Edge, Edge, Edge);
    }

    QRect shown_;  // where the handle was last drawn or asked to be
};

}  // namespace

BoardScrollArea::BoardScrollArea(QWidget* parent) : QScrollArea(parent)
{
    setHorizontalScrollBar(new HandleBar(Qt::Horizontal));
    setVerticalScrollBar(new HandleBar(Qt::Vertical));
    // The keys belong to the board view alone: neither the area nor its
    // bars ever take the focus.
    setFocusPolicy(Qt::NoFocus);
    horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
}

void BoardScrollArea::Show(QWidget* inside)
{
    setWidget(inside);
    // Not opaque, the inside area is moved on a scroll by painting the part
    // in sight again, the board's cells and the margins round them, rather
    // than by Qt's copy of it within the window's buffer. On X11 that copy
    // is the server's, made once the server has been handed what was
    // painted since the last one, and Qt waits for the server's answer,
    // which in a burst of keys comes only after the keys queued before it:
    // 17 to 35 ms a scroll at 3840 x 2160, ratio 2, where painting the part
    // in sight whole takes under 3 ms.
    inside->setAutoFillBackground(false);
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
