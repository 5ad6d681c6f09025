#include "RecordingWindow.h"

namespace vrangsti {

RecordingWindow::RecordingWindow(std::filesystem::path programDirectory, PixelScale scale)
    : RecordingDesktop(std::move(programDirectory)), scale_(scale)
{
}

void RecordingWindow::Clear()
{
    ++drawCount_;
    lastDrawing_.clear();
    lastDrawing_.push_back(ClearOp{});
}

void RecordingWindow::SetFillSolid(Rgb colour)
{
    lastDrawing_.push_back(FillOp{colour});
}

void RecordingWindow::CopyTile(const TwipsRect& destination, const TwipsRect& source)
{
    lastDrawing_.push_back(CopyOp{destination, source});
}

void RecordingWindow::Circle(float centreX, float centreY, float radius, Rgb outline)
{
    lastDrawing_.push_back(CircleOp{centreX, centreY, radius, outline});
}

void RecordingWindow::DrawBoard(const BoardPicture& picture)
{
    if (recordDrawing_) {
        StepByStepSurface::DrawBoard(picture);
        return;
    }
    // Not even the steps are gone through: a long run or a benchmark asks
    // only that the board was drawn.
    ++drawCount_;
    lastDrawing_.clear();
}

}  // namespace vrangsti
