// The rules window in process: its contents, its three states and its
// place beside the main window.
#include "test_ui_game.h"
#include "ui/Form1.h"
#include "ui/RulesWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace vrangsti;
using vrangsti::testing::RecordedGame;

namespace {

// The main window shown at (40, 30), one step from the goal.
struct Fixture : RecordedGame {
    Fixture() : RecordedGame({"2,1,1\r\n1099\r\n"})
    {
        window->show();
        window->move(40, 30);
    }

    static int RulesWindows()
    {
        int count = 0;
        for (const QWidget* widget : QApplication::topLevelWidgets()) {
            count += dynamic_cast<const RulesWindow*>(widget) != nullptr ? 1 : 0;
        }
        return count;
    }
};

// Where ShowRules puts the rules window's frame: L + W and T + 265 twips of
// the main window's frame, at 15 twips per pixel.
QPoint Beside(const Form1& window)
{
    const QRect frame = window.frameGeometry();
    const float left = static_cast<float>(frame.x()) * 15.0F + static_cast<float>(frame.width()) * 15.0F;
    const float top = static_cast<float>(frame.y()) * 15.0F + 265.0F;
    return {qRound(left / 15.0F), qRound(top / 15.0F)};
}

}  // namespace

class RulesWindowTest : public QObject {
    Q_OBJECT

private slots:
    void contents()
    {
        Fixture game;
        QVERIFY(game.window->Form2 == nullptr);
        game.window->ShowRules();
        const RulesWindow* rules = game.window->Form2;
        QVERIFY(rules != nullptr);
        QCOMPARE(rules->windowTitle(), QStringLiteral("Regler"));
        QVERIFY(!rules->windowIcon().isNull());
        QVERIFY(rules->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!rules->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!rules->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(rules->parentWidget() == nullptr);
        QVERIFY(!rules->isModal());
        QCOMPARE(rules->size(), QSize(325, 185));  // 4875 x 2775 twips
        QCOMPARE(rules->minimumSize(), rules->maximumSize());
        QCOMPARE(rules->palette().color(QPalette::Window), ColourOf(SystemColour::ButtonFace));

        QCOMPARE(rules->Command1->text(), QStringLiteral("Ok"));
        QCOMPARE(rules->Command1->geometry(), QRect(120, 144, 89, 33));
        QVERIFY(!rules->Command1->isDefault());
        QVERIFY(!rules->Command1->autoDefault());
        QCOMPARE(rules->Image1->geometry(), QRect(0, 72, 32, 32));
        QCOMPARE(rules->Image1->pixmap().size(), QSize(32, 32));
        QCOMPARE(rules->Label1->geometry(), QRect(48, 8, 257, 25));
        QCOMPARE(rules->Label1->text(), QStringLiteral("Hvordan spille spillet:"));
        QVERIFY(rules->Label1->font().bold());
        QCOMPARE(rules->Label1->font().pointSize(), 12);
        QVERIFY(!rules->Label1->font().italic());
        QVERIFY(!rules->Label1->font().underline());

        // The rules word for word, wrapped at the spaces, wholly inside the
        // box of 3975 x 1455 twips.
        const QLabel& text = *rules->Label2;
        QCOMPARE(text.geometry(), QRect(48, 40, 265, 97));
        QCOMPARE(text.text().size(), 375);
        QVERIFY(text.text().startsWith(QStringLiteral("Målet i dette spillet er å komme til den svarte")));
        QVERIFY(text.text().endsWith(QStringLiteral("Du går med Ctrl - knappen")));
        QVERIFY(text.wordWrap());
        const QRect needed = text.fontMetrics().boundingRect(QRect(0, 0, text.width(), 100000),
                                                             Qt::AlignLeft | Qt::TextWordWrap, text.text());
        QVERIFY(needed.height() <= text.height());
        QVERIFY(needed.width() <= text.width());
        QCOMPARE(text.font().bold(), false);

        // Only "Ok" takes the focus.
        for (const QWidget* widget : rules->findChildren<QWidget*>()) {
            if (widget != rules->Command1) {
                QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
            }
        }
    }

    void states()
    {
        Fixture game;
        game.window->ShowRules();
        QPointer<RulesWindow> first = game.window->Form2;
        QVERIFY(first->isVisible());

        // Ok hides it, and the window goes on existing.
        QTest::mouseClick(first->Command1, Qt::LeftButton);
        QVERIFY(first != nullptr);
        QVERIFY(!first->isVisible());
        game.window->ShowRules();
        QCOMPARE(game.window->Form2, first);
        QVERIFY(first->isVisible());

        // Shown twice: still the one window, moved beside the main window's
        // new place; where that lies off the screen, as near as the screen
        // allows.
        game.window->move(1000, 700);
        game.window->ShowRules();
        QCOMPARE(game.RulesWindows(), 1);
        const QRect free = game.window->screen()->availableGeometry();
        const QPoint beside = Beside(*game.window);
        const QSize size = first->frameGeometry().size();
        QVERIFY(beside.x() > free.right());
        QCOMPARE(first->frameGeometry().topLeft(),
                 QPoint(std::clamp(beside.x(), free.left(), free.right() + 1 - size.width()),
                        std::clamp(beside.y(), free.top(), free.bottom() + 1 - size.height())));
        QVERIFY(free.contains(first->frameGeometry()));

        // Its close button ends it; the next ShowRules makes a new one.
        QVERIFY(first->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first == nullptr);
        QVERIFY(game.window->Form2 == nullptr);
        QCOMPARE(game.RulesWindows(), 0);
        game.window->ShowRules();
        QVERIFY(game.window->Form2 != nullptr);
        QVERIFY(game.window->Form2->isVisible());
        QCOMPARE(game.RulesWindows(), 1);
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("hides");
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("Space") << int(Qt::Key_Space) << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
        QTest::newRow("Ctrl") << int(Qt::Key_Control) << false;
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(bool, hides);
        Fixture game;
        game.window->ShowRules();
        RulesWindow* rules = game.window->Form2;
        QVERIFY(QTest::qWaitForWindowExposed(rules));
        rules->Command1->setFocus();
        QTest::keyClick(rules->Command1, Qt::Key(key));
        QCOMPARE(rules->isVisible(), !hides);
        // The keys of the rules window never reach the game.
        QCOMPARE(game.window->State().CurrentLevel, std::int16_t{1});
        QCOMPARE(game.window->State().PlayerX, std::int16_t{1});
    }

    // By the main window's place on the screen: beside it on the right,
    // on its left where the right has no room, at the screen's left edge
    // where the main window lies off it.
    void placeByTheMainWindow_data()
    {
        QTest::addColumn<QPoint>("main");
        QTest::addColumn<QString>("side");
        QTest::newRow("room on the right") << QPoint(40, 30) << "right";
        QTest::newRow("near the right edge: on the left") << QPoint(560, 30) << "left";
        QTest::newRow("main window off the left edge: at the left edge") << QPoint(-700, 30) << "left edge";
    }

    void placeByTheMainWindow()
    {
        QFETCH(QPoint, main);
        QFETCH(QString, side);
        Fixture game;
        game.window->move(main);
        game.window->ShowRules();
        const QRect rules = game.window->Form2->frameGeometry();
        const QRect frame = game.window->frameGeometry();
        const QRect free = game.window->screen()->availableGeometry();
        QVERIFY(free.contains(rules));
        QCOMPARE(rules.top(), Beside(*game.window).y());
        if (side == QLatin1String("right")) {
            QCOMPARE(rules.topLeft(), Beside(*game.window));
        } else if (side == QLatin1String("left")) {
            QCOMPARE(rules.right() + 1, frame.left());
        } else {
            QCOMPARE(rules.left(), free.left());
        }
    }

    void placement()
    {
        Fixture game;
        game.window->ShowRules();
        QCOMPARE(game.window->Form2->frameGeometry().topLeft(), Beside(*game.window));
        // A level load that widens the main window leaves it where it is.
        const QPoint before = game.window->Form2->pos();
        game.window->SetMainWindowWidth(9000);
        game.window->SetMainWindowHeight(game.window->MainWindowHeight());
        QCOMPARE(game.window->Form2->pos(), before);
    }
};

QTEST_MAIN(RulesWindowTest)
#include "test_ui_rules.moc"
