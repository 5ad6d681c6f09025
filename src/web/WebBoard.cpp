/*
 * Keeps the last drawing of the board and makes the pixels of a requested part of it when asked.
 * StripRoom and then StripFilled have to run before Render can copy tiles; DrawBoard stores the
 * picture with its cells, marker box and player cell, and Render paints from these into one
 * buffer. Rectangles count pixels of the drawing area, except the strip's own and those in device
 * pixels, which are factor times finer. The resized flag and the changed rectangle gather until
 * the page takes them, which resets them.
 */
#include "WebBoard.h"

#include "display/MarkerPixels.h"
#include "display/TileStripPixels.h"

#include <algorithm>
#include <cstring>

namespace vrangsti {

namespace {

bool Empty(const PixelRect& rect)
{
    return rect.Width <= 0 || rect.Height <= 0;
}

// Four bytes in the order of the page's pixels: red, green, blue, alpha.
std::uint32_t Pixel(Rgb colour)
{
    return 0xff000000U | std::uint32_t{colour.Blue} << 16U | std::uint32_t{colour.Green} << 8U |
           std::uint32_t{colour.Red};
}

// Rectangles that do not overlap give a zero or negative size, so the result goes through Empty
// before use: 0 to 4 met with 6 to 9 has left 6, right 4 and width -2.
PixelRect Meet(const PixelRect& a, const PixelRect& b)
{
    const int left = std::max(a.Left, b.Left);
    const int top = std::max(a.Top, b.Top);
    const int right = std::min(a.Left + a.Width, b.Left + b.Width);
    const int bottom = std::min(a.Top + a.Height, b.Top + b.Height);
    return {left, top, right - left, bottom - top};
}

// The smallest rectangle round both, which may hold pixels of neither. An empty one is left out,
// since its corner at 0, 0 would otherwise stretch the result to the area's corner.
PixelRect Join(const PixelRect& a, const PixelRect& b)
{
    if (Empty(a)) {
        return b;
    }
    if (Empty(b)) {
        return a;
    }
    const int left = std::min(a.Left, b.Left);
    const int top = std::min(a.Top, b.Top);
    const int right = std::max(a.Left + a.Width, b.Left + b.Width);
    const int bottom = std::max(a.Top + a.Height, b.Top + b.Height);
    return {left, top, right - left, bottom - top};
}

PixelRect Times(const PixelRect& rect, int factor)
{
    return {rect.Left * factor, rect.Top * factor, rect.Width * factor, rect.Height * factor};
}

}  // namespace

// The caller writes four bytes a pixel, row by row without gaps, through the returned pointer,
// which holds only until the next StripRoom or StripFilled.
std::uint8_t* WebBoard::StripRoom(int width, int height)
{
    stripWidth_ = std::max(width, 0);
    stripHeight_ = std::max(height, 0);
    decoded_.assign(static_cast<std::size_t>(stripWidth_) * static_cast<std::size_t>(stripHeight_), 0);
    return reinterpret_cast<std::uint8_t*>(decoded_.data());
}

// Needs a StripRoom before each call, because it hands the decoded pixels on and leaves none
// behind.
void WebBoard::StripFilled()
{
    PixelPicture filled = WithBlankTile({stripWidth_, stripHeight_, std::move(decoded_)});
    stripWidth_ = filled.Width;
    strip_ = std::move(filled.Pixels);
    decoded_ = {};
}

void WebBoard::SetBoardViewWidth(float twips)
{
    viewWidth_ = twips;
    resized_ = true;
}

void WebBoard::SetBoardViewHeight(float twips)
{
    viewHeight_ = twips;
    resized_ = true;
}

void WebBoard::SetMainWindowWidth(float twips)
{
    windowWidth_ = twips;
    resized_ = true;
}

void WebBoard::SetMainWindowHeight(float twips)
{
    windowHeight_ = twips;
    resized_ = true;
}

// Answers in the screen's twips, while the value was set in twips at the board's scale, so the two
// can differ.
float WebBoard::BoardViewWidth() const
{
    return static_cast<float>(ScreenTwipsX(scale_, board_, viewWidth_));
}

float WebBoard::BoardViewHeight() const
{
    return static_cast<float>(ScreenTwipsY(scale_, board_, viewHeight_));
}

void WebBoard::DrawBoard(const BoardPicture& picture)
{
    // Between two loads the cells stay as they are: a drawing changes only
    // where the marker was and where it is.
    picture_.emplace(picture);
    cells_ = CellPixels(board_, picture.TileWidth(), picture.TileHeight());
    // Read before the next line replaces it; otherwise the marker's old place would not be
    // reported and would stay on the page.
    const PixelRect before = markerBox_;
    markerBox_ = MarkerBox();
    playerCell_ =
        picture.HasMarker() ? cells_.Cell(picture.MarkerColumn(), picture.MarkerRow()) : PixelRect{};
    // Joined to what is already there, as several drawings may come before the page asks.
    changed_ = Join(changed_, Join(before, markerBox_));
}

bool WebBoard::TakeResized()
{
    return std::exchange(resized_, false);
}

PixelRect WebBoard::TakeChanged()
{
    return std::exchange(changed_, PixelRect{});
}

// False until the first drawing, which keeps Render away from an empty picture_.
bool WebBoard::Drawn(const GameState& state) const
{
    // The drawing shows the game's cells, which only a load replaces, and
    // every load draws anew.
    return picture_ && picture_->Size() == state.Cells.Size();
}

PixelRect WebBoard::MarkerBox() const
{
    // Its pixels at one device pixel to a pixel, with one more all round
    // for those at any other ratio.
    if (!picture_->HasMarker()) {
        return {};
    }
    PixelRect box;
    for (const PixelSpan& span : MarkerPixels(board_, 1, picture_->Marker())) {
        box = Join(box, {span.Left, span.Y, span.Right - span.Left, 1});
    }
    // A box at 10, 20 of 8 x 8 becomes one at 9, 19 of 10 x 10; an empty box stays empty, so that
    // no marker means no change.
    return Empty(box) ? box : PixelRect{box.Left - 1, box.Top - 1, box.Width + 2, box.Height + 2};
}

// Cuts twice: in strip pixels to what the strip holds, then in device pixels to the part being
// made. It writes only inside out_, which Render sets to the same part beforehand.
void WebBoard::PutTile(int column, int row, const PixelRect& device, int factor)
{
    if (!picture_->HasTile(column, row)) {
        return;  // the goal stays black
    }
    const PixelRect cell = cells_.Cell(column, row);
    // The plain copy, cut to the strip, which holds a ninth tile for the
    // value 9.
    const int fromX = cells_.SourceLeft(picture_->Value(column, row));
    const int fromY = CellPixels::SourceTop;
    const PixelRect taken = Meet({fromX, fromY, cell.Width, cell.Height}, {0, 0, stripWidth_, stripHeight_});
    if (Empty(taken)) {
        return;
    }
    const PixelRect target{cell.Left + taken.Left - fromX, cell.Top + taken.Top - fromY, taken.Width,
                           taken.Height};
    const PixelRect to = Meet(Times(target, factor), device);
    if (Empty(to)) {
        return;
    }
    // With a source left of 100 and a cell at 60 the shift is 40: area pixel 65 reads strip column
    // 105, and at factor 2 device pixels 130 and 131 both do.
    const int shiftX = taken.Left - target.Left;  // strip pixel of a pixel of the area
    const int shiftY = taken.Top - target.Top;
    for (int y = to.Top; y < to.Top + to.Height; ++y) {
        const std::uint32_t* from =
            strip_.data() + static_cast<std::size_t>(y / factor + shiftY) * stripWidth_;
        // Moved back by the part's left edge, so that it is indexed with the area's own device x.
        std::uint32_t* line =
            pixels_.data() + static_cast<std::size_t>(y - out_.Top) * out_.Width - out_.Left;
        if (factor == 1) {
            std::memcpy(line + to.Left, from + to.Left + shiftX, static_cast<std::size_t>(to.Width) * 4);
        } else {
            for (int x = to.Left; x < to.Left + to.Width; ++x) {
                line[x] = from[x / factor + shiftX];
            }
        }
    }
}

// The spans are asked for at the factor itself and not enlarged from factor 1 as tiles are, so the
// circle's edge follows device pixels. Render calls this only when the marker's box is not empty,
// so there is a marker.
void WebBoard::PutMarker(const PixelRect& device, int factor)
{
    const MarkerCircle marker = picture_->Marker();
    const std::uint32_t outline = Pixel(marker.Outline);
    const std::uint32_t fill = Pixel(picture_->Fill());
    for (const PixelSpan& span : MarkerPixels(board_, factor, marker)) {
        const PixelRect to = Meet({span.Left, span.Y, span.Right - span.Left, 1}, device);
        if (Empty(to)) {
            continue;
        }
        std::uint32_t* line =
            pixels_.data() + static_cast<std::size_t>(to.Top - out_.Top) * out_.Width - out_.Left;
        std::fill(line + to.Left, line + to.Left + to.Width, span.Outline ? outline : fill);
    }
}

// Returns rows of device.Width pixels from the top down, in a buffer that the next call
// overwrites.
const std::uint32_t* WebBoard::Render(const GameState& state, const PixelRect& device, int factor)
{
    out_ = device;
    pixels_.assign(static_cast<std::size_t>(std::max(device.Width, 0)) * std::max(device.Height, 0),
                   Pixel(Black));
    // The buffer is already black, which is the answer when the drawing does not fit the state.
    // The test of the factor has to come before the divisions below.
    if (!Drawn(state) || Empty(device) || factor < 1) {
        return pixels_.data();
    }
    // The cells that reach into the part, then the marker, then again the
    // cells that Tegn copies after the marker and that reach into it: the
    // order of Tegn's calls decides every pixel, and only these overlap.
    const PixelRect part{device.Left / factor, device.Top / factor,
                         (device.Left + device.Width - 1) / factor - device.Left / factor + 1,
                         (device.Top + device.Height - 1) / factor - device.Top / factor + 1};
    const int n = picture_->Size();
    // The part was rounded outward to whole area pixels: at factor 2, device pixels 5 to 8 give
    // left 2 and width 3, so a pixel partly in the part still brings its cell. The ranges end one
    // past the last cell.
    const auto [firstColumn, lastColumn] = cells_.Columns(part.Left, part.Left + part.Width - 1, n);
    const auto [firstRow, lastRow] = cells_.Rows(part.Top, part.Top + part.Height - 1, n);
    for (int column = firstColumn; column < lastColumn; ++column) {
        for (int row = firstRow; row < lastRow; ++row) {
            PutTile(column, row, device, factor);
        }
    }
    const PixelRect box = Meet(markerBox_, part);
    if (Empty(box)) {
        return pixels_.data();
    }
    PutMarker(device, factor);
    // Only cells under the visible piece of the marker's box are looked at again; elsewhere the
    // first pass already left the final pixels.
    const auto [coverLeft, coverRight] = cells_.Columns(box.Left, box.Left + box.Width - 1, n);
    const auto [coverTop, coverBottom] = cells_.Rows(box.Top, box.Top + box.Height - 1, n);
    for (int column = coverLeft; column < coverRight; ++column) {
        for (int row = coverTop; row < coverBottom; ++row) {
            if (picture_->DrawnAfterMarker(column, row)) {
                PutTile(column, row, device, factor);
            }
        }
    }
    return pixels_.data();
}

}  // namespace vrangsti
