// A window side without a window, for the tests, the fuzzer and the
// benchmarks: it records what the game asks of the board and of the
// desktop, and draws nothing.
#pragma once

#include "RecordingDesktop.h"
#include "display/BoardSizing.h"
#include "display/BoardSurface.h"

#include <filesystem>
#include <variant>
#include <vector>

namespace vrangsti {

struct ClearOp {
    friend bool operator==(const ClearOp&, const ClearOp&) = default;
};
struct FillOp {
    Rgb Colour;
    friend bool operator==(const FillOp&, const FillOp&) = default;
};
struct CopyOp {
    TwipsRect Destination;
    TwipsRect Source;
    friend bool operator==(const CopyOp&, const CopyOp&) = default;
};
struct CircleOp {
    float CentreX = 0;
    float CentreY = 0;
    float Radius = 0;
    Rgb Outline;
    friend bool operator==(const CircleOp&, const CircleOp&) = default;
};
using DrawOp = std::variant<ClearOp, FillOp, CopyOp, CircleOp>;

class RecordingWindow : public StepByStepSurface, public BoardSizing, public RecordingDesktop {
public:
    // 15 twips per pixel is a screen of 96 dots per inch.
    explicit RecordingWindow(std::filesystem::path programDirectory, PixelScale scale = {});

    // Records only how often the board was drawn, not the drawing itself:
    // for long runs whose memory must stay flat.
    void SetRecordDrawing(bool record) { recordDrawing_ = record; }

    PixelScale Scale() const override { return scale_; }
    float TileStripHeight() const override { return static_cast<float>(scale_.TwipsY(TileStripRows)); }
    void SetBoardViewWidth(float twips) override { boardViewWidth_ = twips; }
    void SetBoardViewHeight(float twips) override { boardViewHeight_ = twips; }
    float BoardViewWidth() const override { return boardViewWidth_; }
    float BoardViewHeight() const override { return boardViewHeight_; }
    void SetMainWindowWidth(float twips) override { mainWindowWidth_ = twips; }
    void SetMainWindowHeight(float twips) override { mainWindowHeight_ = twips; }

    void Clear() override;
    void SetFillSolid(Rgb colour) override;
    void CopyTile(const TwipsRect& destination, const TwipsRect& source) override;
    void Circle(float centreX, float centreY, float radius, Rgb outline) override;
    void DrawBoard(const BoardPicture& picture) override;

    // What was asked.
    int DrawCount() const { return drawCount_; }  // drawings begun (clears)
    const std::vector<DrawOp>& LastDrawing() const { return lastDrawing_; }
    float MainWindowWidth() const { return mainWindowWidth_; }
    float MainWindowHeight() const { return mainWindowHeight_; }

    static constexpr int TileStripRows = 41;

private:
    PixelScale scale_;
    bool recordDrawing_ = true;
    float boardViewWidth_ = 0;
    float boardViewHeight_ = 0;
    float mainWindowWidth_ = 0;
    float mainWindowHeight_ = 0;
    int drawCount_ = 0;
    std::vector<DrawOp> lastDrawing_;
};

}  // namespace vrangsti
