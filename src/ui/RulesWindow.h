// The rules window "Regler": one paragraph on how the game is played, and
// a button that hides it. It takes no part in the game.
#pragma once

#include "platform/FixedWindow.h"
#include "platform/ScreenScale.h"

#include <QMargins>
#include <QWidget>

class QLabel;
class QPushButton;

namespace vrangsti {

class RulesWindow : public QWidget {
public:
    // Twips below the main window's top edge.
    static constexpr float DropBelowMainWindow = 265.0F;

    explicit RulesWindow(ScreenScale scale);

    // Moves the window's frame to (left, top) twips on the screen where
    // the whole frame lies in `free` there (a monitor's free area at
    // `ratio`; empty for anywhere), else beside the main window's frame on
    // its left (`mainLeft`), else as near as `free` allows; shows it and
    // makes it the active window. `likelyFrame` is the frame that the window
    // manager gives a window like this one (the main window's), used until
    // this one's own is known.
    void PlaceAndShow(float leftTwips, float topTwips, int mainLeft, QMargins likelyFrame, const QRect& free,
                      double ratio);

    QPushButton* Command1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    QRect Box(float left, float top, float width, float height) const;
    void Fit(FixedWindow::Occasion occasion);
    void PutRight();
    // Where the frame goes, by the frame the window has or is likely to get.
    QPoint Place() const;

    ScreenScale scale_;
    FixedWindow& placement_;
    // What the last PlaceAndShow asked for, in widget pixels.
    QPoint wanted_;
    int mainLeft_ = 0;
    QMargins likelyFrame_;
    QRect free_;
    double ratio_ = 1.0;
    bool placing_ = false;  // placed, and the window manager's answer not yet seen
};

inline constexpr const char* RulesText =
    "Målet i dette spillet er å komme til den svarte flekken mitt på brettet. Du er den røde "
    "sirkelen. Du kan bevege deg i den retningen pilen viser i begynnelsen. Når du beveger deg "
    "kommer du til en ny pil. Du kan enten gå videre den samme veien eller trykke på Enter. Da vil "
    "du reise i den retningen den nye pilen viser. Du kan ikke gå utenfor brettet. Du går med "
    "Ctrl - knappen";

}  // namespace vrangsti
