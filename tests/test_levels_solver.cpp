// The level tool's solver on small boards whose shortest ways, reachable
// positions and traps were worked out by hand.
#include "Solver.h"

#include "game/LevelFile.h"

#include <QTest>

using namespace vrangsti;
using namespace vrangsti::levels;

namespace {

Level Parsed(const QByteArray& bytes)
{
    LevelResult result =
        ReadLevel(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (const auto* error = std::get_if<LevelError>(&result)) {
        qFatal("bad test board: %s", Describe(*error).c_str());
    }
    return std::get<Level>(std::move(result));
}

}  // namespace

class SolverTest : public QObject {
    Q_OBJECT

private slots:
    void shortestWay_data();
    void shortestWay();
};

void SolverTest::shortestWay_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("incomingX");
    QTest::addColumn<int>("incomingY");
    QTest::addColumn<QString>("keys");  // empty: no way leads to the goal
    QTest::addColumn<int>("reachable");
    QTest::addColumn<int>("traps");

    // Down onto →, turn, step onto the goal. Riding on down instead ends on
    // a 9 at the bottom edge: Enter does nothing there and Ctrl is refused.
    QTest::newRow("turn once, one trap") << QByteArray("3,1,1\n399109999\n") << 0 << 0 << "CEC" << 4 << 1;
    // Riding over the → cells does not turn; the ↓ in the middle of the top
    // row is the short way, the ↓ in the corner a long way round past two
    // traps at the bottom edge.
    QTest::newRow("the shorter of two ways")
        << QByteArray("5,1,1\n1131399999990949999999999\n") << 0 << 0 << "CCECC" << 14 << 2;
    // A ring around the goal with no arrow into it: every position a trap.
    QTest::newRow("ring without a way in") << QByteArray("3,1,1\n113203244\n") << 0 << 0 << "" << 12 << 12;
    // ↗ on the top row: the step right is allowed on its own, but a diagonal
    // step is refused as a whole, so the player never slides along the edge.
    QTest::newRow("diagonal refused at the edge")
        << QByteArray("3,1,1\n639909999\n") << 0 << 0 << "" << 1 << 1;
    // A start on the goal cell: the first press completes the level.
    QTest::newRow("start on the goal") << QByteArray("3,2,2\n999909999\n") << 0 << 0 << "E" << 1 << 0;
    // A start cell of 9 keeps the heading brought from the level before.
    QTest::newRow("start on 9, heading 0,0") << QByteArray("3,1,2\n999909999\n") << 0 << 0 << "" << 1 << 1;
    QTest::newRow("start on 9, heading 1,0") << QByteArray("3,1,2\n999909999\n") << 1 << 0 << "C" << 1 << 0;
    QTest::newRow("start on 9, heading -1,0") << QByteArray("3,1,2\n999909999\n") << -1 << 0 << "" << 1 << 1;
    // The start arrow replaces whatever heading came along.
    QTest::newRow("start arrow wins") << QByteArray("3,1,2\n999109999\n") << 0 << 1 << "C" << 1 << 0;
}

void SolverTest::shortestWay()
{
    QFETCH(QByteArray, file);
    QFETCH(int, incomingX);
    QFETCH(int, incomingY);
    QFETCH(QString, keys);
    QFETCH(int, reachable);
    QFETCH(int, traps);

    const Heading incoming{static_cast<float>(incomingY), static_cast<float>(incomingX)};
    const Solution solution = Solve(Parsed(file), incoming);
    if (keys.isEmpty()) {
        QVERIFY2(!solution.Keys, solution.Keys ? solution.Keys->c_str() : "");
    } else {
        QVERIFY(solution.Keys);
        QCOMPARE(QString::fromStdString(*solution.Keys), keys);
    }
    QCOMPARE(solution.Reachable, static_cast<std::size_t>(reachable));
    QCOMPARE(solution.Traps, static_cast<std::size_t>(traps));
}

QTEST_APPLESS_MAIN(SolverTest)
#include "test_levels_solver.moc"
