// The board drawn plainly on a bitmap: every drawing call
// carried out at once on a picture of the whole drawing area, in the order
// it comes. This is the reference that the board view's drawing is held to,
// and the level tool's picture of a board. It sizes itself: the view it
// stands for is only its picture.
#pragma once

#include "TileStrip.h"
#include "display/BoardSizing.h"
#include "display/BoardSurface.h"

#include <QColor>
#include <QImage>

namespace vrangsti {

class BoardImage final : public StepByStepSurface, public BoardSizing {
public:
    // `scale` is the screen's twips per pixel; the board is drawn in the
    // board's own pixels of it, `factor` device pixels across and down for
    // each. A bitmap of a whole large board would not fit in memory:
    // `window`, in device pixels of the drawing area, keeps only that part
    // of it, the same calls drawn on a bitmap that starts there.
    BoardImage(const TileStrip& tiles, PixelScale scale, int factor = 1, QRect window = {});

    PixelScale Scale() const override { return scale_; }
    float TileStripHeight() const override;

    // The picture takes the view's size at the next clear.
    void SetBoardViewWidth(float twips) override { viewWidth_ = twips; }
    void SetBoardViewHeight(float twips) override { viewHeight_ = twips; }
    float BoardViewWidth() const override { return viewWidth_; }
    float BoardViewHeight() const override { return viewHeight_; }
    void SetMainWindowWidth(float /*twips*/) override {}
    void SetMainWindowHeight(float /*twips*/) override {}

    void Clear() override;
    void SetFillSolid(Rgb colour) override { fill_ = QColor(colour.Red, colour.Green, colour.Blue); }
    void CopyTile(const TwipsRect& destination, const TwipsRect& source) override;
    void Circle(float centreX, float centreY, float radius, Rgb outline) override;
    // DrawBoard stays the surface's own: the four calls one by one.

    // The drawing area as it stands, in device pixels, without the frame;
    // or the part of it in the window.
    const QImage& Pixels() const { return image_; }

private:
    const TileStrip& tiles_;
    PixelScale scale_;
    PixelScale board_;  // what the drawing calls' twips are made into
    int factor_;
    QRect window_;
    QRect part_;  // the window within the drawing area, in device pixels
    float viewWidth_ = 0;
    float viewHeight_ = 0;
    QColor fill_ = Qt::black;
    QImage image_;
};

}  // namespace vrangsti
