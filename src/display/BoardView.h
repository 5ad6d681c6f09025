// The board view: a drawing surface in twips that keeps its drawing in a
// retained image and repaints from it, never by drawing the board again.
#pragma once

#include "BoardDisplay.h"
#include "BoardSurface.h"
#include "TileStrip.h"
#include "ui/Platform.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

namespace vrangsti {

class BoardView : public QWidget {
public:
    explicit BoardView(QWidget* parent, const TileStrip& tiles, ScreenScale scale);

    // Every key-down, auto-repeats included, as a Windows key code.
    std::function<void(std::int16_t keyCode)> KeyDown;

    void SetScale(ScreenScale scale) { scale_ = scale; }
    // The view takes its new size at once; its picture is made to that size
    // only by the next drawing, so a load that changes both sides makes it
    // once. Both throw when the picture of that size would pass the budget.
    void SetWidthTwips(float twips);
    void SetHeightTwips(float twips);
    float WidthTwips() const { return widthTwips_; }
    float HeightTwips() const { return heightTwips_; }

    void Clear();
    void SetFillSolid(Rgb colour) { fill_ = QColor(colour.Red, colour.Green, colour.Blue); }
    void CopyTile(const TwipsRect& destination, const TwipsRect& source);
    void Circle(float centreX, float centreY, float radius, Rgb outline);
    // The whole board in one pass over the image, pixel for pixel what the
    // steps above give one after the other.
    void DrawBoard(const BoardPicture& picture);

    // The drawing area as it stands, in device pixels, without the frame.
    const QImage& Image() const { return image_; }
    // A rectangle of the drawing area in the view's own coordinates.
    QRect ViewRect(const TwipsRect& rect) const;

    // The most that the retained picture may take: a board that needs more
    // fails its load before anything is allocated for it. Four bytes a
    // device pixel, so 195 x 195 cells is the largest board.
    static constexpr qsizetype MaxPictureBytes = qsizetype{256} * 1024 * 1024;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void Resize();
    QSize AreaSize() const;
    void MakePicture();
    QPoint DevicePoint(float leftTwips, float topTwips) const;
    QRect MarkerBox(const MarkerCircle& marker) const;

    // A plain copy in device pixels, already cut to both pictures.
    struct PixelCopy {
        QPoint To;
        QPoint From;
        int Width = 0;
        int Height = 0;
    };
    PixelCopy Cut(const QRect& target, QPoint from, const QRect& area) const;
    void Copy(const PixelCopy& copy);

    const TileStrip& tiles_;
    ScreenScale scale_;
    float widthTwips_ = 0;
    float heightTwips_ = 0;
    QColor fill_ = Qt::black;
    QImage image_;
    std::vector<PixelCopy> cells_;  // the copies of one drawing, row by row
    std::vector<QRgb> black_;       // one row of the cleared image
};

}  // namespace vrangsti
