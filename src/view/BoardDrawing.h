// The board view's drawing: what Tegn drew, kept as a drawing and not as
// its pixels. That is the cell values it drew, held as the game's own
// board and not copied, and the marker. The cells come only with a load:
// between two loads the game changes nothing on the board but the player's
// place, so a drawing that follows a key press takes only the marker and
// names only its old and new place as changed, whatever the size of the
// board. The pixels of any part of the drawing area are made when the view
// paints, exactly as Tegn's four drawing calls, carried out one by one on a
// bitmap, would have left them.
#pragma once

#include "BoardGeometry.h"
#include "TileStrip.h"
#include "display/BoardDisplay.h"
#include "display/BoardSurface.h"

#include <QColor>
#include <QImage>
#include <QRegion>

#include <cstdint>
#include <memory>
#include <optional>

namespace vrangsti {

class BoardDrawing final : public BoardSurface {
public:
    // `screen` is the screen's twips per pixel; the drawing is made in the
    // board's own pixels of it.
    BoardDrawing(const TileStrip& tiles, PixelScale screen);

    // The twips a pixel of the drawing is.
    PixelScale Scale() const { return scale_; }
    // The sizing of a load: the next drawing brings the load's cells, on a
    // drawing area of this size in pixels of the scale (the view's new
    // size). And the drawing area the drawing has now.
    void NextLoad(QSize area);
    QSize Area() const { return area_; }

    // Tegn's whole drawing: a load's takes the cells and the area, any
    // other takes the marker alone. A drawing of another board's size or
    // tile is a load's too.
    void DrawBoard(const BoardPicture& picture) override;

    // The pixels of the drawing area that changed since the last call, in
    // pixels of the scale: all of them, or those in `Region`.
    struct Changes {
        bool Whole = false;
        QRegion Region;
    };
    Changes TakeChanges();

    // Makes the pixels of the drawing area at `factor` device pixels to a
    // pixel of the scale (each pixel a block, the marker drawn in device
    // pixels) into `target`, whose top left pixel is the area's device
    // pixel `origin`. Pixels beyond the area are black.
    void Render(QImage& target, QPoint origin, int factor) const;
    // The whole drawing area so made.
    QImage Picture(int factor = 1) const;

    // The cell of the last drawing with the player on the board, in pixels
    // of the area; nothing when there is none.
    std::optional<QRect> PlayerCell() const;

private:
    QRect CellRect(int column, int row) const;  // from 1, in pixels of the area
    QRect CircleBox(float centreX, float centreY, float radius) const;
    // Tegn's copy of the tile of `value` into the cell, cut to the strip
    // and the area.
    PixelCopy TileCopy(int column, int row, std::int16_t value) const;
    const QImage& StripIn(int factor) const;
    void Blit(QImage& target, QPoint origin, int factor, const QRect& device, const PixelCopy& copy) const;
    void PutMarker(QImage& target, QPoint origin, int factor, const QRect& device) const;

    const TileStrip& tiles_;
    mutable QImage strip_;  // the strip in blocks of stripFactor_ device pixels
    mutable int stripFactor_ = 0;
    PixelScale scale_;
    QSize nextArea_;
    bool loading_ = true;
    QSize area_;
    bool hasBoard_ = false;
    int size_ = 0;
    std::int16_t tileWidthTwips_ = 0;
    float tileHeightTwips_ = 0;
    CellPixels cells_;
    std::shared_ptr<const std::int16_t[]> values_;  // the game's board, row by row
    bool hasMarker_ = false;
    int markerColumn_ = 0;  // from 1
    int markerRow_ = 0;
    MarkerCircle marker_;
    QColor markerFill_;
    Changes changes_;
};

}  // namespace vrangsti
