// The board view's drawing: what the drawing calls since the last clear
// asked for, kept as a drawing and not as its pixels. Tegn's own drawing
// is two bytes a cell (the cell values it drew) and the marker; anything
// else drawn since is a short list of calls in their order. The pixels of
// any part of the drawing area are made when the view paints, exactly as
// the calls, carried out one by one on a bitmap, would have left them.
#pragma once

#include "BoardGeometry.h"
#include "TileStrip.h"
#include "display/BoardDisplay.h"
#include "display/BoardSurface.h"

#include <QColor>
#include <QImage>
#include <QRegion>

#include <cstdint>
#include <optional>
#include <vector>

namespace vrangsti {

class BoardDrawing final : public BoardSurface {
public:
    BoardDrawing(const TileStrip& tiles, PixelScale scale);

    PixelScale Scale() const { return scale_; }
    // The drawing area, in pixels of the scale, that the next drawing takes
    // (the view's new size); and the one the drawing has now.
    void SetNextArea(QSize area) { nextArea_ = area; }
    QSize Area() const { return area_; }

    void Clear() override;
    void SetFillSolid(Rgb colour) override { fill_ = QColor(colour.Red, colour.Green, colour.Blue); }
    void CopyTile(const TwipsRect& destination, const TwipsRect& source) override;
    void Circle(float centreX, float centreY, float radius, Rgb outline) override;
    // Tegn's whole drawing, kept as the cells it drew.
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

    // The cell of the last drawing of the board with the player on it, in
    // pixels of the area; nothing when there is none.
    std::optional<QRect> PlayerCell() const;

private:
    struct Board {
        int Size = 0;
        std::int16_t TileWidthTwips = 0;  // for the source columns
        float TileHeightTwips = 0;
        QSize Tile;
        std::vector<int> Lefts;            // pixel column of each column of cells
        std::vector<int> Tops;             // pixel row of each row of cells
        std::vector<std::int16_t> Values;  // row by row, as the game holds them
        bool HasMarker = false;
        int MarkerColumn = 0;  // from 0
        int MarkerRow = 0;
        MarkerCircle Marker;
        QColor MarkerFill;
    };
    // A call drawn after the board, or after a clear.
    struct Call {
        bool IsCircle = false;
        PixelCopy Copy;
        float CentreX = 0;
        float CentreY = 0;
        float Radius = 0;
        QColor Outline;
        QColor Fill;
    };

    QPoint Source(std::int16_t value) const;
    QRect CellRect(int column, int row) const;  // from 0, in pixels of the area
    QRect CircleBox(float centreX, float centreY, float radius) const;
    bool SameGeometry(const BoardPicture& picture) const;
    void MarkChanged(const QRect& pixels);
    void Blit(QImage& target, QPoint origin, int factor, const QRect& device, const PixelCopy& copy) const;
    void PutCircle(QImage& target, QPoint origin, int factor, const QRect& device, float centreX,
                   float centreY, float radius, const QColor& outline, const QColor& fill) const;
    void RenderBoard(QImage& target, QPoint origin, int factor, const QRect& device) const;

    const TileStrip& tiles_;
    PixelScale scale_;
    QSize nextArea_;
    QSize area_;
    QColor fill_ = Qt::black;
    bool hasBoard_ = false;
    Board board_;
    std::vector<Call> calls_;
    Changes changes_;
};

}  // namespace vrangsti
