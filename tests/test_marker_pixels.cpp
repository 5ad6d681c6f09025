// The marker's pixels, which both the desktop's board and the browser's
// paint: held to the plain definition pixel by pixel (inside or on the
// ellipse by its centre; outline where a neighbour across or down is
// outside), over circles at the ratios and scales the game draws at.
#include "display/MarkerPixels.h"

#include <QTest>

#include <set>
#include <utility>

using vrangsti::PixelSpan;

class MarkerPixelsTest : public QObject {
    Q_OBJECT

private slots:
    void spansAreTheCircleAndItsOutline_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("radiusX");
        QTest::addColumn<double>("radiusY");
        // The marker of cell 1,1 at 15 twips per pixel, at ratios 1, 2, 3;
        // at 12 twips per pixel; at 110 dots per inch; across and down at
        // different scales; and a circle off the half-pixel grid.
        QTest::newRow("15-ratio1") << 21.5 << 33.0 << 8.0 << 8.0;
        QTest::newRow("15-ratio2") << 43.0 << 66.0 << 16.0 << 16.0;
        QTest::newRow("15-ratio3") << 64.5 << 99.0 << 24.0 << 24.0;
        QTest::newRow("12-ratio1") << 21.5 << 31.0 << 10.0 << 10.0;
        QTest::newRow("110dpi") << 21.5 << 32.8 << 9.1667 << 9.1667;
        QTest::newRow("ellipse") << 21.5 << 33.0 << 8.0 << 10.0;
        QTest::newRow("off-grid") << 100.3 << 7.9 << 5.6 << 5.6;
    }
    void spansAreTheCircleAndItsOutline()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, radiusX);
        QFETCH(double, radiusY);
        const auto inside = [&](int px, int py) {
            const double across = (px + 0.5 - x) / radiusX;
            const double down = (py + 0.5 - y) / radiusY;
            return across * across + down * down <= 1.0;
        };
        std::set<std::pair<int, int>> outline;
        std::set<std::pair<int, int>> fill;
        int lastY = -1000000;
        int lastRight = 0;
        for (const PixelSpan& span : vrangsti::EllipsePixels(x, y, radiusX, radiusY)) {
            QVERIFY2(span.Left < span.Right, "an empty span");
            QVERIFY2(span.Y > lastY || (span.Y == lastY && span.Left >= lastRight), "spans out of order");
            lastY = span.Y;
            lastRight = span.Right;
            for (int px = span.Left; px < span.Right; ++px) {
                (span.Outline ? outline : fill).insert({px, span.Y});
            }
        }
        int width = 0;
        for (int py = static_cast<int>(y - radiusY) - 2; py <= static_cast<int>(y + radiusY) + 2; ++py) {
            int row = 0;
            for (int px = static_cast<int>(x - radiusX) - 2; px <= static_cast<int>(x + radiusX) + 2; ++px) {
                const bool set = inside(px, py);
                row += set ? 1 : 0;
                const bool edge = set && (!inside(px - 1, py) || !inside(px + 1, py) || !inside(px, py - 1) ||
                                          !inside(px, py + 1));
                const QString at = QStringLiteral("pixel %1,%2").arg(px).arg(py);
                QVERIFY2(outline.count({px, py}) == (edge ? 1U : 0U), qPrintable(at + " outline"));
                QVERIFY2(fill.count({px, py}) == (set && !edge ? 1U : 0U), qPrintable(at + " fill"));
            }
            width = std::max(width, row);
        }
        // As wide as the circle, within a pixel.
        QVERIFY(std::abs(width - 2.0 * radiusX) <= 1.0);
    }

    void nothingWithoutARadius()
    {
        QVERIFY(vrangsti::EllipsePixels(10.0, 10.0, 0.0, 0.0).empty());
        QVERIFY(vrangsti::EllipsePixels(10.0, 10.0, -3.0, 3.0).empty());
    }
};

QTEST_APPLESS_MAIN(MarkerPixelsTest)
#include "test_marker_pixels.moc"
