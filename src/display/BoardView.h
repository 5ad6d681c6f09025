// The board view: a drawing surface in twips that keeps its drawing in a
// retained image and repaints from it, never by drawing the board again.
#pragma once

#include "BoardSurface.h"
#include "TileStrip.h"
#include "ui/Platform.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace vrangsti {

class BoardView : public QWidget {
public:
    explicit BoardView(QWidget* parent, const TileStrip& tiles, ScreenScale scale);

    // Every key-down, auto-repeats included, as a Windows key code.
    std::function<void(std::int16_t keyCode)> KeyDown;

    void SetScale(ScreenScale scale) { scale_ = scale; }
    void SetWidthTwips(float twips);
    void SetHeightTwips(float twips);
    float WidthTwips() const { return widthTwips_; }
    float HeightTwips() const { return heightTwips_; }

    void Clear();
    void SetFillSolid(Rgb colour) { fill_ = QColor(colour.Red, colour.Green, colour.Blue); }
    void CopyTile(const TwipsRect& destination, const TwipsRect& source);
    void Circle(float centreX, float centreY, float radius, Rgb outline);

    // The drawing area as it stands, in device pixels, without the frame.
    const QImage& Image() const { return image_; }

    // The largest board view the window side shows, in device pixels a side.
    static constexpr int MaxPixels = 16384;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void Resize();
    QPoint DevicePoint(float leftTwips, float topTwips) const;

    const TileStrip& tiles_;
    ScreenScale scale_;
    float widthTwips_ = 0;
    float heightTwips_ = 0;
    QColor fill_ = Qt::black;
    QImage image_;
};

}  // namespace vrangsti
