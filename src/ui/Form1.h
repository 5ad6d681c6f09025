// The main window "Vrangsti": the board view, the separator lines, the
// menus, and the one game it runs.
#pragma once

#include "Platform.h"
#include "display/BoardView.h"
#include "display/TileStrip.h"
#include "game/Game.h"
#include "game/Desktop.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QMenu;

namespace vrangsti {

class BoardScrollArea;
class RulesWindow;

// A straight line in twips on the window's inside area.
struct Line {
    float X1 = 0;
    float Y1 = 0;
    float X2 = 0;
    float Y2 = 0;
    SystemColour Colour = SystemColour::ButtonShadow;
};

class Form1 : public QMainWindow, public BoardSurface, public Desktop {
public:
    explicit Form1(Platform platform);
    ~Form1() override;

    // The window's Load: runs before the window is first shown.
    void Load() { game_.NewGame(); }

    // The window side of the game.
    PixelScale Scale() const override { return {scale_.TwipsPerPixelX, scale_.TwipsPerPixelY}; }
    float TileStripHeight() const override;
    void SetBoardViewWidth(float twips) override { Picture1->SetWidthTwips(twips); }
    void SetBoardViewHeight(float twips) override { Picture1->SetHeightTwips(twips); }
    float BoardViewWidth() const override { return Picture1->WidthTwips(); }
    float BoardViewHeight() const override { return Picture1->HeightTwips(); }
    void SetMainWindowWidth(float twips) override;
    void SetMainWindowHeight(float twips) override;
    void Clear() override { Picture1->Clear(); }
    void SetFillSolid(Rgb colour) override { Picture1->SetFillSolid(colour); }
    void CopyTile(const TwipsRect& destination, const TwipsRect& source) override
    {
        Picture1->CopyTile(destination, source);
    }
    void Circle(float centreX, float centreY, float radius, Rgb outline) override
    {
        Picture1->Circle(centreX, centreY, radius, outline);
    }
    void DrawBoard(const BoardPicture& picture) override;
    void ShowMessage(std::string_view text, std::string_view title) override;
    void EndProgram() override { platform_.EndProgram(); }
    std::filesystem::path ProgramDirectory() const override { return platform_.ProgramDirectory; }

    void ShowAbout();
    void ShowRules();

    const GameState& State() const { return game_.State(); }
    const Line& Line1Of() const { return Line1; }
    const Line& Line2Of() const { return Line2; }
    float OuterWidthTwips() const;

    // The controls and menus, by their names.
    TileStrip Picture2;
    BoardView* Picture1 = nullptr;
    QMenu* mnuFil = nullptr;
    QAction* mnuNew = nullptr;
    QAction* mnuRestart = nullptr;
    QAction* mnuLine = nullptr;
    QAction* mnuAvslutt = nullptr;
    QMenu* mnuHjelp = nullptr;
    QAction* mnuHowspille = nullptr;
    QAction* mnuOm = nullptr;
    // The rules window while it exists; its close button destroys it.
    QPointer<RulesWindow> Form2;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void FitWindow();
    void FitToScreen();
    void StretchLines();

    Platform platform_;
    ScreenScale scale_;
    Game game_;
    QWidget* inside_ = nullptr;
    BoardScrollArea* shown_ = nullptr;  // what the window shows of inside_
    QSize wanted_;                      // the window's size that the board asks for
    Line Line1;
    Line Line2;
    float outerWidthTwips_ = 0;
    float outerHeightTwips_ = 0;
};

}  // namespace vrangsti
