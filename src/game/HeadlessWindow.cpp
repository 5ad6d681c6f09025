/*
 * Keeps the drawing steps in one list that a clear restarts, so it holds only the latest drawing,
 * while messages pile up over the whole run.
 */
#include "HeadlessWindow.h"

namespace vrangsti {

HeadlessWindow::HeadlessWindow(std::filesystem::path programDirectory, float twipsPerPixelX,
                               float twipsPerPixelY)
    : programDirectory_(std::move(programDirectory)),
      twipsPerPixelX_(twipsPerPixelX),
      twipsPerPixelY_(twipsPerPixelY)
{
}

void HeadlessWindow::Clear()
{
    // Three clears leave a count of 3, but only the steps since the third.
    ++drawCount_;
    lastDrawing_.clear();
    lastDrawing_.push_back(ClearOp{});
}

void HeadlessWindow::SetFillSolid(Rgb colour)
{
    lastDrawing_.push_back(FillOp{colour});
}

void HeadlessWindow::CopyTile(const TwipsRect& destination, const TwipsRect& source)
{
    lastDrawing_.push_back(CopyOp{destination, source});
}

void HeadlessWindow::Circle(float centreX, float centreY, float radius, Rgb outline)
{
    lastDrawing_.push_back(CircleOp{centreX, centreY, radius, outline});
}

void HeadlessWindow::DrawBoard(const BoardPicture& picture)
{
    if (recordDrawing_) {
        BoardSurface::DrawBoard(picture);
        return;
    }
    // Not even the steps are gone through: a long run or a benchmark asks
    // only that the board was drawn.
    ++drawCount_;
    // Drops steps recorded before recording was switched off, which would otherwise pass for this
    // drawing.
    lastDrawing_.clear();
}

void HeadlessWindow::ShowMessage(std::string_view text, std::string_view title)
{
    // Both texts are copied, since a view may not outlive the call.
    messages_.push_back(Message{std::string(text), std::string(title)});
}

}  // namespace vrangsti
