// Arrows into headings: every arrow writes both steps, anything else none.
#include "game/SetHeading.h"

#include <QTest>

using vrangsti::Heading;

// Runs SetHeading on a fresh Heading for each pairing of a table row with a starting heading. The
// tables split the inputs: 1 to 8 must give the row's steps, while the other values must leave
// both steps as they were. QTest joins each test to its table by the _data suffix, so the two
// names must change together.
class HeadingTest : public QObject {
    Q_OBJECT

private slots:
    void arrowSetsBothSteps_data()
    {
        QTest::addColumn<int>("arrow");
        QTest::addColumn<float>("stepX");
        QTest::addColumn<float>("stepY");
        // The F suffixes are needed: QTest asserts that a streamed value has its column's exact
        // type.
        QTest::newRow("1 right") << 1 << +1.0F << 0.0F;
        QTest::newRow("2 up") << 2 << 0.0F << -1.0F;
        QTest::newRow("3 down") << 3 << 0.0F << +1.0F;
        QTest::newRow("4 left") << 4 << -1.0F << 0.0F;
        QTest::newRow("5 up and left") << 5 << -1.0F << -1.0F;
        QTest::newRow("6 up and right") << 6 << +1.0F << -1.0F;
        QTest::newRow("7 down and left") << 7 << -1.0F << +1.0F;
        QTest::newRow("8 down and right") << 8 << +1.0F << +1.0F;
    }

    void arrowSetsBothSteps()
    {
        QFETCH(int, arrow);
        QFETCH(float, stepX);
        QFETCH(float, stepY);
        // Whatever was there before, nothing of it survives.
        for (const Heading before : {Heading{+1, +1}, Heading{-1, -1}, Heading{0, 0}}) {
            // A start of {+1, +1} alone would let arrow 8 pass without writing anything; {-1, -1}
            // exposes that.
            Heading heading = before;
            vrangsti::SetHeading(heading, static_cast<std::int16_t>(arrow));
            QCOMPARE(heading.StepX, stepX);
            QCOMPARE(heading.StepY, stepY);
        }
    }

    void otherValuesChangeNothing_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("goal 0") << 0;
        QTest::newRow("neither 9") << 9;
        QTest::newRow("-1") << -1;
        QTest::newRow("10") << 10;
        // The ends of the std::int16_t range, so the cast below keeps the value.
        QTest::newRow("32767") << 32767;
        QTest::newRow("-32768") << -32768;
    }

    void otherValuesChangeNothing()
    {
        QFETCH(int, value);
        for (const Heading before : {Heading{0, 0}, Heading{-1, +1}, Heading{+1, 0}}) {
            // A copy, so that before still holds the steps to compare with.
            Heading heading = before;
            vrangsti::SetHeading(heading, static_cast<std::int16_t>(value));
            QCOMPARE(heading.StepX, before.StepX);
            QCOMPARE(heading.StepY, before.StepY);
        }
    }
};

QTEST_APPLESS_MAIN(HeadingTest)
#include "test_heading.moc"
