// The main window's inside area as the window shows it: all of it when it
// fits the screen, else the part in sight with scroll bars, kept on the
// player's cell.
#pragma once

#include <QRect>
#include <QScrollArea>

namespace vrangsti {

class BoardScrollArea : public QScrollArea {
public:
    explicit BoardScrollArea(QWidget* parent);

    // Shows `inside`, which takes the area's background as its own.
    void Show(QWidget* inside);

    // Scrolls as little as it takes to show the whole of `area` (in the
    // inside area's coordinates), and again whenever the part in sight
    // changes size. The scroll waits for the events at hand and comes
    // before the next paint: keys that arrive together move the view once,
    // to the last area asked for.
    void KeepInSight(const QRect& area);
    // Scroll bars where the inside area does not fit, or none at all.
    void ShowBars(bool asNeeded);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Reveal();

    QRect sight_;
    bool revealing_ = false;  // a scroll is on its way
};

}  // namespace vrangsti
