// The main window in process: its settings, its menus, what each binding
// runs, the keys of the board view, and the window following the board.
#include "game/BoardRoom.h"
#include "platform/KeyCode.h"
#include "support/ProcessMemory.h"
#include "support/RoomInUse.h"
#include "support/Waiting.h"
#include "test_ui_game.h"
#include "ui/Form1.h"
#include "ui/RulesWindow.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QWindow>

#include <string>
#include <vector>

using namespace vrangsti;
using vrangsti::testing::HeapInUse;
using vrangsti::testing::RecordedGame;
using vrangsti::testing::WaitForValue;
using vrangsti::testing::WaitUntil;

namespace {

// Level 1: two by two, one Ctrl from the goal. Level 2: three by three,
// down first, then Enter on the right arrow and two Ctrl to the goal.
constexpr const char* SmallLevel = "2,1,1\r\n1099\r\n";
constexpr const char* TurnLevel = "3,1,1\r\n399190999\r\n";

QStringList Texts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void settings()
    {
        RecordedGame game({SmallLevel});
        Form1& window = *game.window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Vrangsti"));
        QVERIFY(!window.windowIcon().isNull());
        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QCOMPARE(window.palette().color(QPalette::Window), ColourOf(SystemColour::Menu));
        QVERIFY(!window.menuBar()->isNativeMenuBar());

        // The board view at 120, 120 twips of the inside area, 8 pixels at
        // the 15 twips per pixel of this screen, and the only control that
        // takes the focus.
        QCOMPARE(window.Picture1->BoardScale().TwipsPerPixelX, 15.0F);
        // The inside area sits in the scrolling view that the window shows.
        const QWidget* inside = window.Picture1->parentWidget();
        QVERIFY(window.centralWidget()->isAncestorOf(inside));
        QCOMPARE(window.Picture1->pos(), QPoint(8, 8));
        for (const QWidget* widget : window.findChildren<QWidget*>()) {
            if (widget != window.Picture1 && widget->isVisibleTo(&window)) {
                QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
            }
        }
        QCOMPARE(window.focusProxy(), window.Picture1);
    }

    void linesAreDrawnOnTheTopRows()
    {
        RecordedGame game({SmallLevel});
        game.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(game.window.get()));
        // The two separator lines at the top, stretched out to the outer
        // width when the window is first shown.
        const Form1& window = *game.window;
        QCOMPARE(window.Line1Of().Y1, 0.0F);
        QCOMPARE(window.Line2Of().Y1, 10.0F);
        QCOMPARE(window.Line1Of().Colour, SystemColour::ButtonShadow);
        QCOMPARE(window.Line2Of().Colour, SystemColour::HighlightText);
        QCOMPARE(window.Line1Of().X2, window.OuterWidthTwips());
        QCOMPARE(window.Line2Of().X2, window.OuterWidthTwips());
        QCOMPARE(game.window->centralWidget()->y(), game.window->menuBar()->height());
        const QImage picture = game.window->centralWidget()->grab().toImage();
        QCOMPARE(picture.pixel(3, 0), ColourOf(SystemColour::ButtonShadow).rgb());
        QCOMPARE(picture.pixel(3, 1), ColourOf(SystemColour::HighlightText).rgb());
        QCOMPARE(picture.pixelColor(picture.width() - 1, 1), ColourOf(SystemColour::HighlightText));
        QCOMPARE(picture.pixel(3, 2), ColourOf(SystemColour::Menu).rgb());
    }

    void menus()
    {
        RecordedGame game({SmallLevel});
        const Form1& window = *game.window;
        QList<QAction*> titles = window.menuBar()->actions();
        QCOMPARE(titles.size(), 2);
        QCOMPARE(titles[0]->menu(), window.mnuFil);
        QCOMPARE(titles[1]->menu(), window.mnuHjelp);
        QCOMPARE(window.mnuFil->title(), QStringLiteral("Fil"));
        QCOMPARE(window.mnuHjelp->title(), QStringLiteral("Hjelp"));
        QCOMPARE(Texts(window.mnuFil),
                 (QStringList{QStringLiteral("Nytt spill"), QStringLiteral("Start level på nytt"),
                              QStringLiteral("-"), QStringLiteral("Avslutt")}));
        QCOMPARE(Texts(window.mnuHjelp), (QStringList{QStringLiteral("Hvordan spiller jeg dette spillet?"),
                                                      QStringLiteral("Om spillet")}));
        QCOMPARE(window.mnuFil->actions()[2], window.mnuLine);

        QList<QAction*> all = titles;
        all << window.mnuFil->actions() << window.mnuHjelp->actions();
        for (const QAction* action : all) {
            QVERIFY2(!action->text().contains(QLatin1Char('&')), qPrintable(action->text()));
            QVERIFY(action->shortcut().isEmpty());
            QVERIFY(!action->isCheckable());
            QVERIFY(action->isEnabled());
            QVERIFY(action->isVisible());
        }
        // Whatever the desktop's style, Alt does not take the keys into the
        // menu bar and no letter is underlined.
        for (const QWidget* widget :
             {static_cast<const QWidget*>(window.menuBar()), static_cast<const QWidget*>(window.mnuFil),
              static_cast<const QWidget*>(window.mnuHjelp)}) {
            QCOMPARE(widget->style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, widget), 0);
            QCOMPARE(widget->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, widget), 0);
        }
    }

    void newGameAndRestart()
    {
        RecordedGame game({SmallLevel, TurnLevel});
        game.Key(Qt::Key_Control);  // onto the goal of level 1
        QCOMPARE(game.window->State().CurrentLevel, std::int16_t{2});
        game.Key(Qt::Key_Control);
        QCOMPARE(game.window->State().PlayerY, std::int16_t{2});

        game.window->mnuRestart->trigger();
        QCOMPARE(game.window->State().CurrentLevel, std::int16_t{2});
        QCOMPARE(game.window->State().PlayerY, std::int16_t{1});

        game.window->mnuNew->trigger();
        QCOMPARE(game.window->State().CurrentLevel, std::int16_t{1});
        QCOMPARE(game.window->State().BoardSize, 2.0);
        QVERIFY(game.desktop.Messages().empty());
        QCOMPARE(game.desktop.Ends(), 0);
    }

    void endings_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Avslutt") << QStringLiteral("Avslutt");
        QTest::newRow("close button") << QStringLiteral("close");
    }

    void endings()
    {
        QFETCH(QString, way);
        RecordedGame game({SmallLevel, TurnLevel});
        game.window->show();
        game.window->mnuHowspille->trigger();
        if (way == QStringLiteral("Avslutt")) {
            game.window->mnuAvslutt->trigger();
        } else {
            QVERIFY(game.window->close());
        }
        // No question asked and nothing shown: the end of the process itself.
        QCOMPARE(game.desktop.Ends(), 1);
        QVERIFY(game.desktop.Messages().empty());
    }

    void about()
    {
        RecordedGame game({SmallLevel, TurnLevel});
        game.Key(Qt::Key_Control);
        game.Key(Qt::Key_Control);
        const GameState before = game.window->State();
        const QImage board = game.window->Picture1->Pixels();

        game.window->mnuOm->trigger();
        QCOMPARE(game.desktop.Messages().size(), std::size_t{1});
        QCOMPARE(game.desktop.Messages()[0].Text, std::string("Dette spillet ble lagdt av Brumlevik"));
        QCOMPARE(game.desktop.Messages()[0].Title, std::string("Info om spill"));
        QCOMPARE(game.desktop.Ends(), 0);
        QCOMPARE(game.window->State().CurrentLevel, before.CurrentLevel);
        QCOMPARE(game.window->State().PlayerX, before.PlayerX);
        QCOMPARE(game.window->State().PlayerY, before.PlayerY);
        QCOMPARE(game.window->State().Heading.StepX, before.Heading.StepX);
        QCOMPARE(game.window->State().Heading.StepY, before.Heading.StepY);
        QCOMPARE(game.window->Picture1->Pixels(), board);

        // The next keys play on as they would have.
        game.Key(Qt::Key_Enter, Qt::KeypadModifier);
        game.Key(Qt::Key_Control);
        QCOMPARE(game.window->State().PlayerX, std::int16_t{2});
    }

    void keysOfTheBoardView()
    {
        // Modifiers are not passed on, either Enter key turns, and a held
        // key's repeats are key-downs like the first.
        RecordedGame game({SmallLevel, TurnLevel, SmallLevel});
        game.Key(Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(game.window->State().CurrentLevel, std::int16_t{2});
        game.Key(Qt::Key_Control, Qt::ControlModifier, true);
        QCOMPARE(game.window->State().PlayerY, std::int16_t{2});
        game.Key(Qt::Key_Return, Qt::AltModifier);
        QCOMPARE(game.window->State().Heading.StepX, 1.0F);
        QCOMPARE(game.window->State().Heading.StepY, 0.0F);
        // Tab is a key of the game here, not a move of the focus.
        game.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(game.window.get()));
        game.window->Picture1->setFocus();
        QTest::keyClick(game.window->Picture1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), game.window->Picture1);
        game.Key(Qt::Key_Control, Qt::NoModifier, true);
        game.Key(Qt::Key_Control, Qt::NoModifier, true);
        QCOMPARE(game.window->State().CurrentLevel, std::int16_t{3});
    }

    void virtualKeyCodes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("code");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << 13;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 13;
        QTest::newRow("Ctrl") << int(Qt::Key_Control) << int(Qt::ControlModifier) << 17;
        QTest::newRow("Ctrl with Shift") << int(Qt::Key_Control) << int(Qt::ShiftModifier) << 17;
        QTest::newRow("Shift") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << 16;
        QTest::newRow("Alt") << int(Qt::Key_Alt) << int(Qt::AltModifier) << 18;
        QTest::newRow("A with Ctrl") << int(Qt::Key_A) << int(Qt::ControlModifier) << 65;
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << 32;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << 27;
        QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier) << 121;
        QTest::newRow("keypad 5") << int(Qt::Key_5) << int(Qt::KeypadModifier) << 53;
    }

    void virtualKeyCodes()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, code);
        const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(int(VirtualKeyCode(event)), code);
    }

    void windowFollowsTheBoard_data()
    {
        QTest::addColumn<bool>("atTopRight");  // the frame there, else at 40, 30
        QTest::newRow("on the monitor: stays") << false;
        // The game moves the frame, caption and all.
        QTest::newRow("at the top edge, growing past the right edge: pulled left, not down") << true;
    }

    void windowFollowsTheBoard()
    {
        // 2 x 2 then 3 x 3 at 15 twips per pixel: view 1325 x 1265, then
        // 1970 x 1880 twips; the window 340 and 920 twips larger, of which
        // the inside area keeps all but 90 across and 660 down.
        QFETCH(bool, atTopRight);
        RecordedGame game({SmallLevel, TurnLevel});
        Form1& window = *game.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect free = window.screen()->availableGeometry();
        const QPoint corner = atTopRight ? QPoint(free.right() + 1 - 120, free.top()) : QPoint(40, 30);
        window.move(corner);
        QCOMPARE(WaitForValue([&] { return window.pos(); }, corner), QString());
        QCOMPARE(window.Picture1->WidthTwips(), 1325.0F);
        QCOMPARE(window.Picture1->HeightTwips(), 1265.0F);
        QCOMPARE(window.centralWidget()->size(), QSize(105, 102));
        QCOMPARE(window.Picture1->size(), QSize(88, 84));

        game.Key(Qt::Key_Control);
        QCOMPARE(window.Picture1->WidthTwips(), 1970.0F);
        QCOMPARE(window.Picture1->HeightTwips(), 1880.0F);
        QCOMPARE(window.centralWidget()->size(), QSize(148, 143));
        QCOMPARE(window.Picture1->size(), QSize(131, 125));
        if (atTopRight) {
            QCOMPARE(WaitForValue([&] { return window.pos(); },
                                  QPoint(free.right() + 1 - window.frameGeometry().width(), free.top())),
                     QString());
        } else {
            QCOMPARE(window.pos(), corner);
        }
        QCOMPARE(window.Line1Of().X2, window.OuterWidthTwips());
        QCOMPARE(window.Line2Of().X2, window.OuterWidthTwips());
        QVERIFY(window.OuterWidthTwips() >= 148 * 15);
        // Both lines drawn to the right edge of the new inside area.
        const QImage picture = window.centralWidget()->grab().toImage();
        QCOMPARE(picture.width(), 148);
        QCOMPARE(picture.pixel(147, 0), ColourOf(SystemColour::ButtonShadow).rgb());
        QCOMPARE(picture.pixel(147, 1), ColourOf(SystemColour::HighlightText).rgb());
    }

    // A load while a window manager has the window maximised or fullscreen
    // leaves the window as the desktop has it: the game resizes and moves
    // nothing then. It fits the new board once the window is back at its
    // own size and place.
    void noFitWhileStretched_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("maximised") << int(Qt::WindowMaximized);
        QTest::newRow("fullscreen") << int(Qt::WindowFullScreen);
    }

    void noFitWhileStretched()
    {
        QFETCH(int, state);
        RecordedGame game({SmallLevel, TurnLevel});
        Form1& window = *game.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.move(40, 30);
        QCOMPARE(WaitForValue([&] { return window.pos(); }, QPoint(40, 30)), QString());
        const QSize small = window.size();
        QRect before;
        QRect after;
        QSize limit;
        QWindow* handle = window.windowHandle();
        // In the moment the window has gone to the state: the load then.
        const QMetaObject::Connection stretched =
            connect(handle, &QWindow::windowStateChanged, this, [&](Qt::WindowState now) {
                if ((now & state) != 0 && !before.isValid()) {
                    before = window.geometry();
                    game.Key(Qt::Key_Control);
                    after = window.geometry();
                    limit = window.maximumSize();
                }
            });
        window.setWindowState(Qt::WindowStates(state));
        disconnect(stretched);
        QVERIFY(before.isValid());
        QCOMPARE(after, before);
        QCOMPARE(limit, small);
        QCOMPARE(window.Picture1->WidthTwips(), 1970.0F);

        // Back in the normal state, where it was, at the 3 x 3 board's size.
        QCOMPARE(WaitForValue([&] { return window.windowState(); }, Qt::WindowNoState), QString());
        QCOMPARE(WaitForValue([&] { return window.centralWidget()->size(); }, QSize(148, 143)), QString());
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QCOMPARE(window.size(), window.maximumSize());
        QCOMPARE(WaitForValue([&] { return window.pos(); }, QPoint(40, 30)), QString());
    }

    void oneCellBoard()
    {
        // 1 x 1 at 15 twips per pixel: view 680 x 650, window 1020 x 1570
        // twips, an inside area of 62 x 61 pixels. The menu bar keeps one
        // row: "Hjelp" no longer fits beside "Fil" and moves into the menu
        // bar's extension button; the window keeps the size of the rule.
        RecordedGame wide({SmallLevel});
        wide.window->show();
        RecordedGame game({"1,1,1\r\n1\r\n"});
        Form1& window = *game.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.Picture1->WidthTwips(), 680.0F);
        QCOMPARE(window.Picture1->HeightTwips(), 650.0F);
        QCOMPARE(window.centralWidget()->size(), QSize(62, 61));
        QCOMPARE(window.Picture1->size(), QSize(45, 43));
        QCOMPARE(window.menuBar()->height(), wide.window->menuBar()->height());
        QCOMPARE(window.height(), window.menuBar()->height() + 61);
        const auto* more = window.menuBar()->findChild<QWidget*>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(more != nullptr);
        QVERIFY(more->isVisible());
    }

    void boardLargerThanTheScreen()
    {
        // 40 x 40 cells going down to the right from the top left corner: a
        // view of 1722 x 1642 pixels on a screen of far fewer.
        const std::string level = "40,1,1\n8" + std::string(40 * 40 - 1, '1') + "\n";
        RecordedGame game({level.c_str()});
        Form1& window = *game.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect free = window.screen()->availableGeometry();
        QVERIFY2(free.width() < 1722 && free.height() < 1642, "the screen is large enough for the board");
        QVERIFY(window.frameGeometry().width() <= free.width());
        QVERIFY(window.frameGeometry().height() <= free.height());
        QCOMPARE(window.minimumSize(), window.maximumSize());
        // The sizes stay those of the board; only the window shows less.
        QCOMPARE(window.Picture1->WidthTwips(), 40 * 645.0F + 35);
        QCOMPARE(window.Picture1->size(), QSize(1722, 1642));
        QCOMPARE(window.Picture1->Pixels().size(), QSize(1720, 1640));

        auto* area = qobject_cast<QScrollArea*>(window.centralWidget());
        QVERIFY(area != nullptr);
        QScrollBar* across = area->horizontalScrollBar();
        QScrollBar* down = area->verticalScrollBar();
        QVERIFY(across->isVisible() && down->isVisible());
        // The part in sight, and the player's cell, in the inside area.
        const auto sight = [&] {
            return area->viewport()->rect().translated(across->value(), down->value());
        };
        const auto cell = [&] {
            const GameState& state = window.State();
            return QRect(
                window.Picture1->pos() + QPoint(1 + (state.PlayerX - 1) * 43, 1 + (state.PlayerY - 1) * 41),
                QSize(43, 41));
        };
        QCOMPARE(across->value(), 0);
        QCOMPARE(down->value(), 0);

        // Keys that scroll a scroll area do nothing here, wherever they land.
        window.Picture1->setFocus();
        for (const int key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Space}) {
            QTest::keyClick(window.Picture1, static_cast<Qt::Key>(key));
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(area, &press);
            QCOMPARE(across->value(), 0);
            QCOMPARE(down->value(), 0);
            QCOMPARE(QApplication::focusWidget(), window.Picture1);
        }

        // Every step keeps the whole cell in sight, scrolling only when it
        // would leave, and then just far enough.
        constexpr int OneByOne = 30;
        for (int step = 1; step < OneByOne; ++step) {
            const QRect before = sight();
            game.Key(Qt::Key_Control);
            QCOMPARE(window.State().PlayerX, std::int16_t(step + 1));
            QCoreApplication::sendPostedEvents();
            const QRect now = sight();
            QVERIFY2(now.contains(cell()), qPrintable(QStringLiteral("step %1").arg(step)));
            if (before.contains(cell())) {
                QCOMPARE(now, before);
            } else {
                QVERIFY(now.right() == cell().right() || now.bottom() == cell().bottom());
            }
        }
        QVERIFY(across->value() > 0 && down->value() > 0);

        // Keys that come together are each carried out at once, and the view
        // then moves once, to where the player ends.
        const QRect before = sight();
        const QSignalSpy acrossMoves(across, &QScrollBar::valueChanged);
        const QSignalSpy downMoves(down, &QScrollBar::valueChanged);
        for (int step = OneByOne; step < 40; ++step) {
            game.Key(Qt::Key_Control);
            QCOMPARE(window.State().PlayerX, std::int16_t(step + 1));
        }
        QCOMPARE(sight(), before);
        QCoreApplication::sendPostedEvents();
        QVERIFY(sight().contains(cell()));
        QVERIFY(sight().right() == cell().right() && sight().bottom() == cell().bottom());
        QCOMPARE(acrossMoves.count(), 1);
        QCOMPARE(downMoves.count(), 1);
    }

    // Step by step across, down or both on a board larger than the screen,
    // what the window shows is what it shows painted whole: the board at
    // its new place round the margins, and each scroll bar's handle where
    // it now is, with no trace of where it was.
    void scrolledAsPaintedWhole_data()
    {
        QTest::addColumn<char>("heading");
        QTest::newRow("across") << '1';
        QTest::newRow("down") << '3';
        QTest::newRow("down and across") << '8';
    }

    void scrolledAsPaintedWhole()
    {
        QFETCH(char, heading);
        const std::string level = "40,1,1\n" + std::string(1, heading) + std::string(40 * 40 - 1, '1') + "\n";
        RecordedGame game({level.c_str()});
        Form1& window = *game.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* area = qobject_cast<QScrollArea*>(window.centralWidget());
        QVERIFY(area != nullptr);
        for (int step = 1; step < 40; ++step) {
            game.Key(Qt::Key_Control);
            QCoreApplication::sendPostedEvents();
            const QImage shown =
                window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
            const QImage whole = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
            QVERIFY2(shown == whole, qPrintable(QStringLiteral("after step %1").arg(step)));
        }
        QVERIFY(area->horizontalScrollBar()->value() > 0 || area->verticalScrollBar()->value() > 0);
    }

    void largeBoardTakesAFewBytesACell()
    {
        // 1000 x 1000: a picture of it would take 6.6 GiB; the cells and the
        // drawing take two bytes a cell each, the pixels a screenful.
        const std::string large = "1000,1,1\n" + std::string(std::size_t{1000} * 1000, '8') + "\n";
        RecordedGame game({SmallLevel, large.c_str()});
        game.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(game.window.get()));
        const std::size_t before = HeapInUse();
        game.Key(Qt::Key_Control);
        QCOMPARE(game.window->State().CurrentLevel, std::int16_t{2});
        QCOMPARE(game.desktop.Ends(), 0);
        game.Key(Qt::Key_Control);
        QCOMPARE(game.window->State().PlayerX, std::int16_t{2});
        QApplication::processEvents();
        QVERIFY2(HeapInUse() < before + 16 * 1024 * 1024,
                 qPrintable(QStringLiteral("%1 KiB more").arg((HeapInUse() - before) / 1024)));
    }

    void completionEndsTheGame()
    {
        RecordedGame game({SmallLevel});
        game.Key(Qt::Key_Control);
        QCOMPARE(game.desktop.Messages().size(), std::size_t{1});
        QCOMPARE(game.desktop.Messages()[0].Text, std::string("Gratulerer, du har klart spillet"));
        QCOMPARE(game.desktop.Messages()[0].Title, std::string("Gratulerer"));
        QCOMPARE(game.desktop.Ends(), 1);
    }

    // Once a load is on screen, not before, the room for the next level's
    // cells is made ready, and the next load takes it.
    void nextLevelsRoomMadeReadyOnceShown()
    {
        KeepingRoom room;
        const vrangsti::testing::RoomInUse inUse(room);
        const std::string large = "1000,1,1\n" + std::string(std::size_t{1000} * 1000, '8') + "\n";
        RecordedGame game({SmallLevel, large.c_str()});
        QCoreApplication::sendPostedEvents();
        QCOMPARE(room.KeptBytes(), std::size_t{0});
        game.window->show();
        QVERIFY(WaitUntil([&] { return room.KeptBytes() == 2 * large.size(); }));
        const std::vector<const void*> blocks = room.KeptBlocks();
        game.Key(Qt::Key_Control);
        QCOMPARE(game.window->State().CurrentLevel, std::int16_t{2});
        QCOMPARE(static_cast<const void*>(game.window->State().Cells.Data()), blocks.front());
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_ui_form1.moc"
