// Large boards for the window tests: a level without repeats, and a check
// of the player's cell as the screen shows it.
#pragma once

#include "support/XSession.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <random>
#include <string>

namespace vrangsti::testing {

inline constexpr int TileW = 43;
inline constexpr int TileH = 41;
inline const QRect WholeScreen(0, 0, 1280, 1024);

// n x n arrows from a fixed sequence, so that no two places of the board
// look alike; the player starts at the top left on a down-right arrow, and
// every Ctrl takes it one cell further along the diagonal. No goal.
inline std::string BigLevel(int n)
{
    std::minstd_rand random(static_cast<unsigned>(n));
    std::string cells(static_cast<std::size_t>(n) * n, '8');
    for (std::size_t i = 1; i < cells.size(); ++i) {
        cells[i] = static_cast<char>('1' + random() % 8);
    }
    return std::to_string(n) + ",1,1\n" + cells + "\n";
}

inline int Value(const std::string& level, int n, int column, int row)
{
    const std::size_t start = level.find('\n') + 1;
    return level[start + static_cast<std::size_t>(row - 1) * n + (column - 1)] - '0';
}

inline const QImage& Strip()
{
    static const QImage strip = QImage(qEnvironmentVariable("VRANGSTI_SOURCE_DIR") + "/resources/tiles.gif")
                                    .convertToFormat(QImage::Format_RGB32);
    return strip;
}

// Where the player's marker, the only red on the board, shows in `sight`;
// empty where it does not.
inline QRect MarkerBox(const QImage& screen, const QRect& sight)
{
    QRect red;
    for (int y = sight.top(); y <= sight.bottom(); ++y) {
        for (int x = sight.left(); x <= sight.right(); ++x) {
            if (screen.pixel(x, y) == qRgb(255, 0, 0)) {
                red |= QRect(x, y, 1, 1);
            }
        }
    }
    return red;
}

// Whether the player's marker is in sight on the screen, in the cell
// (column, row), with the level's tiles around it where they belong. The
// marker, the only red on the board, gives the cell's place; the tiles of
// the cells up to `reach` cells around it that lie wholly in `sight` then
// must show exactly.
inline QString CheckPlayerCell(const QImage& screen, const QRect& sight, const std::string& level, int n,
                               int column, int row, int reach = 2)
{
    const QRect red = MarkerBox(screen, sight);
    if (red.isEmpty()) {
        return QStringLiteral("no marker in sight");
    }
    // The marker is centred across its cell, 33 pixels down, 8 a side.
    const QPoint guess(red.center().x() - 21, red.top() - 25);
    QString why;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint cell = guess + QPoint(dx, dy);
            int compared = 0;
            bool same = true;
            for (int j = row - reach; j <= row + reach && same; ++j) {
                for (int i = column - reach; i <= column + reach && same; ++i) {
                    const QRect place(cell + QPoint((i - column) * TileW, (j - row) * TileH),
                                      QSize(TileW, TileH));
                    if (i < 1 || j < 1 || i > n || j > n || !sight.contains(place)) {
                        continue;
                    }
                    // The marker's own cell above the marker only.
                    const int rows = i == column && j == row ? 20 : TileH;
                    const int value = Value(level, n, i, j);
                    for (int y = 0; y < rows && same; ++y) {
                        for (int x = 0; x < TileW && same; ++x) {
                            same = screen.pixel(place.topLeft() + QPoint(x, y)) ==
                                   Strip().pixel((value - 1) * TileW + x, y);
                        }
                    }
                    ++compared;
                }
            }
            if (same && compared >= 4) {
                return {};
            }
            why = QStringLiteral("marker at %1,%2: %3 cells compared, the tiles around it differ")
                      .arg(red.x())
                      .arg(red.y())
                      .arg(compared);
        }
    }
    return why;
}

// The part of the inside area where cells can show: below the menu bar and
// clear of the scroll bars.
inline QRect Sight(const XSession& session, const QString& window)
{
    return session.InsideGeometry(window).adjusted(0, 24, -20, -20) & WholeScreen;
}

}  // namespace vrangsti::testing
