// The board's retained picture: the drawing surface in twips that the game
// draws on, kept in the pixels of its scale (the widgets' pixels in the
// game, which Qt shows as blocks of f x f device pixels), with the sizes of the view and of the
// window around it. The board view shows it; the level tool writes it out.
#pragma once

#include "TileStrip.h"
#include "display/BoardDisplay.h"
#include "display/BoardSurface.h"

#include <QImage>

#include <functional>
#include <vector>

namespace vrangsti {

class BoardImage final : public BoardSurface {
public:
    BoardImage(const TileStrip& tiles, PixelScale scale);

    PixelScale Scale() const override { return scale_; }
    float TileStripHeight() const override;

    // The view takes its new size at once; its picture is made to that size
    // only by the next drawing, so a load that changes both sides makes it
    // once. Both throw when the picture of that size would pass the budget.
    void SetBoardViewWidth(float twips) override;
    void SetBoardViewHeight(float twips) override;
    float BoardViewWidth() const override { return viewWidth_; }
    float BoardViewHeight() const override { return viewHeight_; }
    void SetMainWindowWidth(float twips) override;
    void SetMainWindowHeight(float twips) override;
    float MainWindowWidth() const { return windowWidth_; }
    float MainWindowHeight() const { return windowHeight_; }

    void Clear() override;
    void SetFillSolid(Rgb colour) override { fill_ = QColor(colour.Red, colour.Green, colour.Blue); }
    void CopyTile(const TwipsRect& destination, const TwipsRect& source) override;
    void Circle(float centreX, float centreY, float radius, Rgb outline) override;
    // The fast way: the whole board in one pass over the picture, pixel for
    // pixel what the four steps above give one after the other in the
    // game's order. Those steps stay the reference (they are what a
    // recording window side sees), and the drawing equivalence test holds
    // this pass to them.
    void DrawBoard(const BoardPicture& picture) override;

    // The view in device pixels, its one-pixel frame included.
    QSize ViewPixels() const;
    // The drawing area as it stands, in device pixels, without the frame.
    const QImage& Pixels() const { return image_; }
    // A rectangle of the drawing area in device pixels of the view, frame
    // included.
    QRect ViewPixels(const TwipsRect& rect) const;

    // The view's frame: a plain line one device pixel wide on each side.
    static constexpr int FramePixels = 1;
    // The most that the picture may take: a board that needs more fails
    // its load before anything is allocated for it. Four bytes a device
    // pixel, so 195 x 195 cells is the largest board at 96 dots per inch.
    static constexpr qsizetype MaxPictureBytes = qsizetype{256} * 1024 * 1024;

    // What the widgets that show the picture follow; any may be empty.
    std::function<void()> ViewResized;    // the view's size was set
    std::function<void()> WindowResized;  // the main window's outer size was set
    std::function<void()> Changed;        // a drawing began or ended: repaint
    // A new picture was made; throws std::bad_alloc where there is no room
    // left to show it, which fails the load.
    std::function<void()> PictureMade;
    // The whole board was drawn with the player on the cell `cell`.
    std::function<void(const TwipsRect& cell)> PlayerDrawn;

private:
    QSize AreaSize() const;
    void CheckBudget() const;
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
    PixelScale scale_;
    float viewWidth_ = 0;
    float viewHeight_ = 0;
    float windowWidth_ = 0;
    float windowHeight_ = 0;
    QColor fill_ = Qt::black;
    QImage image_;
    std::vector<PixelCopy> cells_;  // the copies of one drawing, row by row
    std::vector<QRgb> black_;       // one row of the cleared image
};

}  // namespace vrangsti
