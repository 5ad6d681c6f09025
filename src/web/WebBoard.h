// The board view of the page: the sizing's answers and Tegn's drawing, kept
// as the drawing it was and made into pixels only for the part of the board
// in sight, at the page's device pixel ratio, when the page asks.
#pragma once

#include "display/BoardDisplay.h"
#include "display/BoardPixels.h"
#include "display/BoardSizing.h"
#include "display/BoardSurface.h"
#include "game/GameState.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vrangsti {

class WebBoard final : public BoardSurface, public BoardSizing {
public:
    // `screen`: the page's twips per CSS pixel.
    explicit WebBoard(PixelScale screen) : scale_(screen), board_(BoardScale(screen)) {}

    // Room for the tile strip's pixels, four bytes each (red, green, blue,
    // alpha), row by row: the page decodes the picture and fills it, then
    // says so.
    std::uint8_t* StripRoom(int width, int height);
    void StripFilled();

    PixelScale Scale() const override { return scale_; }
    float TileStripHeight() const override { return static_cast<float>(scale_.TwipsY(stripHeight_)); }
    void SetBoardViewWidth(float twips) override;
    void SetBoardViewHeight(float twips) override;
    // In twips of the screen, as many pixels as the view takes.
    float BoardViewWidth() const override;
    float BoardViewHeight() const override;
    void SetMainWindowWidth(float twips) override;
    void SetMainWindowHeight(float twips) override;

    // Keeps the drawing as the picture of the game's state it was.
    void DrawBoard(const BoardPicture& picture) override;

    // Whole pixels of the main window's outer size and of the view with its
    // frame; the drawing area lies inside the frame.
    int WindowWidth() const { return scale_.WholePixelsX(windowWidth_); }
    int WindowHeight() const { return scale_.WholePixelsY(windowHeight_); }
    int ViewWidth() const { return board_.WholePixelsX(viewWidth_); }
    int ViewHeight() const { return board_.WholePixelsY(viewHeight_); }

    // Whether the view or the window was sized since the last call: the
    // page then lays its windows out anew and paints the board whole.
    bool TakeResized();
    // The pixels of the drawing area that the drawings since the last call
    // changed, when they were not sized anew.
    PixelRect TakeChanged();
    // The cell of the player in pixels of the drawing area, for the view to
    // keep in sight; empty when there is none.
    PixelRect PlayerCell() const { return playerCell_; }

    // The pixels of the part `device` of the drawing area at `factor`
    // device pixels to a pixel, as Tegn's calls carried out one by one
    // would have left them; four bytes a pixel as the strip, row by row.
    // `state` is the game's, whose cells the kept drawing shows.
    const std::uint32_t* Render(const GameState& state, const PixelRect& device, int factor);

private:
    bool Drawn(const GameState& state) const;
    PixelRect MarkerBox() const;
    void PutTile(int column, int row, const PixelRect& device, int factor);
    void PutMarker(const PixelRect& device, int factor);

    PixelScale scale_;
    PixelScale board_;  // the board's own pixels, whole at every cell
    int stripWidth_ = 0;
    int stripHeight_ = 0;
    std::vector<std::uint32_t> strip_;
    std::vector<std::uint32_t> decoded_;  // as the page decoded it
    float viewWidth_ = 0;
    float viewHeight_ = 0;
    float windowWidth_ = 0;
    float windowHeight_ = 0;
    bool resized_ = true;
    std::optional<BoardPicture> picture_;
    CellPixels cells_;
    PixelRect changed_;
    // Of the last drawing: the picture reads the player's place from the
    // state, which may have moved on since.
    PixelRect markerBox_;
    PixelRect playerCell_;
    std::vector<std::uint32_t> pixels_;
    PixelRect out_;  // the part that pixels_ holds, in device pixels
};

}  // namespace vrangsti
