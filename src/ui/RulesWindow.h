// The rules window "Regler": one paragraph on how the game is played, and
// a button that hides it. It takes no part in the game.
#pragma once

#include "platform/ScreenScale.h"

#include <QDeadlineTimer>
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

    // Moves the window's frame to (left, top) twips on the screen, or as
    // near to it as lets the whole frame lie in `free` (a monitor's free
    // area; empty for anywhere), shows it and makes it the active window.
    // `likelyFrame` is the frame that the window manager gives a window like
    // this one (the main window's), used until this one's own is known.
    void PlaceAndShow(float leftTwips, float topTwips, QMargins likelyFrame, const QRect& free);

    QPushButton* Command1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    QRect Box(float left, float top, float width, float height) const;

    ScreenScale scale_;
    QPoint corner_;            // where the frame was placed, in widget pixels
    QDeadlineTimer settling_;  // expired: no place to keep
};

inline constexpr const char* RulesText =
    "Målet i dette spillet er å komme til den svarte flekken mitt på brettet. Du er den røde "
    "sirkelen. Du kan bevege deg i den retningen pilen viser i begynnelsen. Når du beveger deg "
    "kommer du til en ny pil. Du kan enten gå videre den samme veien eller trykke på Enter. Da vil "
    "du reise i den retningen den nye pilen viser. Du kan ikke gå utenfor brettet. Du går med "
    "Ctrl - knappen";

}  // namespace vrangsti
