// The main window "Vrangsti": the board view, the separator lines, the
// menus, and the one game it runs.
#pragma once

#include "display/BoardSizing.h"
#include "platform/FixedWindow.h"
#include "platform/ScreenScale.h"
#include "platform/SystemColour.h"
#include "play/Desktop.h"
#include "play/Game.h"
#include "view/BoardView.h"
#include "view/TileStrip.h"

#include <QMainWindow>
#include <QPointer>
#include <QSizeF>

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

class Form1 : public QMainWindow, public BoardSizing {
public:
    // The game's messages, its end and its levels' folder come from
    // `desktop`.
    explicit Form1(Desktop& desktop);
    ~Form1() override;

    // The window's Load: runs before the window is first shown.
    void Load()
    {
        game_.NewGame();
        FollowPlayer();
    }

    void ShowAbout();
    void ShowRules();

    const GameState& State() const { return game_.State(); }
    const Line& Line1Of() const { return Line1; }
    const Line& Line2Of() const { return Line2; }
    float OuterWidthTwips() const;

    // The sizing of a load: the board view's size, Picture2's height and
    // the window's outer size, in twips.
    PixelScale Scale() const override { return Picture1->BoardScale(); }
    float TileStripHeight() const override;
    void SetBoardViewWidth(float twips) override { Picture1->SetWidthTwips(twips); }
    void SetBoardViewHeight(float twips) override { Picture1->SetHeightTwips(twips); }
    float BoardViewWidth() const override { return Picture1->WidthTwips(); }
    float BoardViewHeight() const override { return Picture1->HeightTwips(); }
    void SetMainWindowWidth(float twips) override;
    void SetMainWindowHeight(float twips) override;
    float MainWindowWidth() const { return windowWidth_; }
    float MainWindowHeight() const { return windowHeight_; }

private:
    // Before the controls, which are made with them.
    Desktop& desktop_;
    ScreenScale scale_;

public:
    // The controls and menus, by their names.
    TileStrip Picture2;
    BoardView* Picture1;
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
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    // The inside area, under the menu bar, that an outer size in twips asks
    // for.
    QSize InsideArea(float widthTwips, float heightTwips) const;
    void FitWindow();
    // The window's size and place on its monitor, for the board's size.
    void FitToScreen(FixedWindow::Occasion occasion);
    // After each operation of the game: the player's cell in sight.
    void FollowPlayer();
    void StretchLines();

    Game game_;
    QWidget* inside_ = nullptr;
    BoardScrollArea* shown_ = nullptr;  // what the window shows of inside_
    QSize wanted_;                      // the window's size that the board asks for
    float windowWidth_ = 0;             // outer size in twips, as the load set it
    float windowHeight_ = 0;
    QSizeF shownView_;      // the view's and the window's sizes in twips,
    QSizeF shownWindow_;    // as the player last saw them
    bool fitting_ = false;  // the window follows the sizes set
    bool loaded_ = false;   // a load whose board view has not been painted yet
    FixedWindow& placement_;
    Line Line1;
    Line Line2;
};

}  // namespace vrangsti
