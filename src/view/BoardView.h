// The board view: shows the board's retained picture and hands every key
// to the game. It never draws the board itself, not even on a repaint.
#pragma once

#include "BoardImage.h"
#include "TileStrip.h"
#include "platform/ScreenScale.h"

#include <QWidget>

#include <cstdint>
#include <functional>

namespace vrangsti {

class BoardView : public QWidget {
public:
    // The board is drawn in the widget pixels of `scale`.
    BoardView(QWidget* parent, const TileStrip& tiles, ScreenScale scale);

    // What the game draws on, and the sizes it sets.
    BoardImage& Surface() { return image_; }
    const BoardImage& Surface() const { return image_; }

    // Every key-down, auto-repeats included, as a Windows key code.
    std::function<void(std::int16_t keyCode)> KeyDown;
    // The whole board was drawn with the player on the view's rectangle
    // `cell`, in the view's own coordinates.
    std::function<void(const QRect& cell)> PlayerDrawn;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void Resize();

    BoardImage image_;
};

}  // namespace vrangsti
