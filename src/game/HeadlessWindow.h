// A window side without a window, for the tests, the level tool, the fuzzer
// and the benchmarks: it records what the game asks of it.
#pragma once

#include "WindowSide.h"

#include <filesystem>
#include <string>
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

struct Message {
    std::string Text;
    std::string Title;
    friend bool operator==(const Message&, const Message&) = default;
};

class HeadlessWindow : public WindowSide {
public:
    // 15 twips per pixel is a screen of 96 dots per inch.
    explicit HeadlessWindow(std::filesystem::path programDirectory, float twipsPerPixelX = 15.0F,
                            float twipsPerPixelY = 15.0F);

    // Records only how often the board was drawn, not the drawing itself:
    // for long runs whose memory must stay flat.
    void SetRecordDrawing(bool record) { recordDrawing_ = record; }

    float TwipsPerPixelX() const override { return twipsPerPixelX_; }
    float TileStripHeight() const override { return TileStripRows * twipsPerPixelY_; }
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

    void ShowMessage(std::string_view text, std::string_view title) override;
    void EndProgram() override { ended_ = true; }
    std::filesystem::path ProgramDirectory() const override { return programDirectory_; }

    // What was asked.
    int DrawCount() const { return drawCount_; }  // drawings begun (clears)
    const std::vector<DrawOp>& LastDrawing() const { return lastDrawing_; }
    const std::vector<Message>& Messages() const { return messages_; }
    bool Ended() const { return ended_; }
    float MainWindowWidth() const { return mainWindowWidth_; }
    float MainWindowHeight() const { return mainWindowHeight_; }

    static constexpr int TileStripRows = 41;

private:
    std::filesystem::path programDirectory_;
    float twipsPerPixelX_;
    float twipsPerPixelY_;
    bool recordDrawing_ = true;
    float boardViewWidth_ = 0;
    float boardViewHeight_ = 0;
    float mainWindowWidth_ = 0;
    float mainWindowHeight_ = 0;
    int drawCount_ = 0;
    std::vector<DrawOp> lastDrawing_;
    std::vector<Message> messages_;
    bool ended_ = false;
};

}  // namespace vrangsti
