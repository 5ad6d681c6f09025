// The board view: keeps what the game draws on it as a drawing, makes the
// pixels of the part that the window system asks it to paint, and hands
// every key to the game. It never calls Tegn, not even on a repaint.
#pragma once

#include "BoardDrawing.h"
#include "TileStrip.h"
#include "platform/ScreenScale.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vrangsti {

class BoardView : public QWidget, public BoardSurface {
public:
    // The board is drawn in the widget pixels of `scale`.
    BoardView(QWidget* parent, const TileStrip& tiles, ScreenScale scale);

    // The screen's twips per pixel of the pixels the board is drawn in:
    // device pixels, or at a whole device pixel ratio the widget's pixels,
    // each a block of that many device pixels across and down.
    PixelScale BoardScale() const { return screen_; }
    int Factor() const { return factor_; }

    // The view's size, frame included, as the sizing sets it: in twips at
    // the board's own scale. It is reported back as the same length of
    // the board's pixels in the screen's twips, so that the window, which
    // counts in the screen's pixels, holds every one of them.
    void SetWidthTwips(float twips);
    void SetHeightTwips(float twips);
    float WidthTwips() const;
    float HeightTwips() const;

    // Tegn's drawing, as the game draws: it repaints what it changed.
    void DrawBoard(const BoardPicture& picture) override;

    const BoardDrawing& Drawing() const { return drawing_; }
    // The drawing area as it shows, in device pixels, without the frame.
    QImage Pixels() const { return drawing_.Picture(factor_); }
    // The player's cell in the view's own coordinates; empty when the board
    // has no marker.
    QRect PlayerCell() const;

    // Every key-down, auto-repeats included, as a Windows key code.
    std::function<void(std::int16_t keyCode)> KeyDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void Resize();
    void Repaint();
    // Makes the pixels of `region` straight into what the painter draws on,
    // where that is an image the board's pixels can be set in as they are;
    // false where it is not, and nothing was made.
    bool PaintInPlace(QPainter& painter, const QRegion& region) const;
    QRect ViewRect() const;  // the view, frame included, in widget pixels
    QRect InView(const QRect& areaPixels) const;

    int factor_ = 1;
    PixelScale screen_;
    BoardDrawing drawing_;
    float widthTwips_ = 0;
    float heightTwips_ = 0;
    std::vector<QRgb> scratch_;  // the pixels of one band, kept for the next
};

}  // namespace vrangsti
