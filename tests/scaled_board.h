// Boards at any scale for the window tests: levels that lead from one
// board size to the next, and the board on the screen compared with the
// tile strip, each tile pixel a block of f x f device pixels.
#pragma once

#include "window_game.h"

#include <QImage>

#include <cmath>
#include <optional>
#include <string>

namespace vrangsti::testing {

// Sizes where a cell pitch of a fraction of a pixel, or a rounded frame,
// went wrong once.
inline const QList<int> Sides{3, 4, 6, 9, 10, 12, 16, 20, 30};

// The player on an arrow to the right at the top left, the goal right of
// it: one Ctrl and the next level loads. Around them every other tile and
// the blank cell (9), in an order that differs from row to row.
inline std::string Level(int side)
{
    std::string cells;
    for (int row = 1; row <= side; ++row) {
        for (int column = 1; column <= side; ++column) {
            if (row == 1 && column <= 2) {
                cells += column == 1 ? '1' : '0';
            } else {
                cells += static_cast<char>('1' + (column * 3 + row * 5) % 9);
            }
        }
    }
    return std::to_string(side) + ",1,1\r\n" + cells + "\r\n";
}

inline int CellValue(const std::string& level, int side, int column, int row)
{
    return level[level.find('\n') + 1 + static_cast<std::size_t>((row - 1) * side + column - 1)] - '0';
}

// The strip as the game holds it: the eight tiles, then the blank one that
// a 9 copies, framed green without an arrow.
inline const QImage& Tiles()
{
    static const QImage tiles = [] {
        const QImage strip = QImage(qEnvironmentVariable("VRANGSTI_SOURCE_DIR") + "/resources/tiles.gif")
                                 .convertToFormat(QImage::Format_RGB32);
        QImage all(strip.width() + CellWidth, strip.height(), QImage::Format_RGB32);
        all.fill(strip.pixel(0, 0));
        for (int y = 0; y < strip.height(); ++y) {
            for (int x = 0; x < strip.width(); ++x) {
                all.setPixel(x, y, strip.pixel(x, y));
            }
        }
        for (int y = 1; y < strip.height() - 1; ++y) {
            for (int x = 1; x < CellWidth - 1; ++x) {
                all.setPixel(strip.width() + x, y, strip.pixel(1, 1));
            }
        }
        return all;
    }();
    return tiles;
}

// A pixel of the screenshot; none outside it.
inline std::optional<QRgb> At(const QImage& screen, QPoint point)
{
    if (!screen.valid(point)) {
        return std::nullopt;
    }
    return screen.pixel(point);
}

inline long Nearest(double value)
{
    return std::lround(value);
}

// The scale of one run: device pixels per widget pixel, and the twips a
// widget pixel is.
struct Scale {
    int Ratio = 1;
    double TwipsPerPixel = 15.0;

    int TileWidthTwips() const { return static_cast<int>(std::nearbyint(43 * TwipsPerPixel)); }
    double TileHeightTwips() const { return 41 * TwipsPerPixel; }
    // A length of twips in device pixels, rounded as the game rounds it.
    int Device(double twips) const { return Ratio * static_cast<int>(Nearest(twips / TwipsPerPixel)); }
};

// The board's top left tile pixel on the screen: below the view's black
// frame, f device pixels wide, that lies 120 twips in from the inside
// area's left edge. (-1, -1) when it is not there.
inline QPoint FindBoardAt(const QImage& screen, const QRect& inside, const Scale& scale)
{
    const int frameLeft = inside.left() + scale.Device(120);
    const int x = frameLeft + scale.Ratio * 5;
    for (int y = inside.top(); y < inside.bottom(); ++y) {
        if (At(screen, {x, y}) == qRgb(0, 0, 0) && At(screen, {x, y - 1}) != qRgb(0, 0, 0) &&
            At(screen, {x, y + scale.Ratio}) == Tiles().pixel(0, 0)) {
            return {frameLeft + scale.Ratio, y + scale.Ratio};
        }
    }
    return {-1, -1};
}

// Empty when every cell of the board that lies wholly in `sight` shows its
// tile, each tile pixel a block of f x f device pixels, the player's cell
// above its marker only; else the first difference.
inline QString BoardDifference(const QImage& screen, QPoint origin, const std::string& level, int side,
                               const Scale& scale, const QRect& sight)
{
    const int f = scale.Ratio;
    int compared = 0;
    for (int row = 1; row <= side; ++row) {
        for (int column = 1; column <= side; ++column) {
            const QRect cell(origin + QPoint((column - 1) * CellWidth * f, (row - 1) * CellHeight * f),
                             QSize(CellWidth * f, CellHeight * f));
            if (!sight.contains(cell)) {
                continue;
            }
            ++compared;
            const int value = CellValue(level, side, column, row);
            // Above the marker, which reaches 2 x 120 twips up from the
            // cell's bottom, and its outline.
            const int rows = column == 1 && row == 1
                                 ? CellHeight - static_cast<int>(std::ceil(240.0 / scale.TwipsPerPixel)) - 1
                                 : CellHeight;
            for (int y = 0; y < rows; ++y) {
                for (int x = 0; x < CellWidth; ++x) {
                    const QRgb want =
                        value == 0 ? qRgb(0, 0, 0) : Tiles().pixel((value - 1) * CellWidth + x, y);
                    for (int dy = 0; dy < f; ++dy) {
                        for (int dx = 0; dx < f; ++dx) {
                            if (At(screen, cell.topLeft() + QPoint(x * f + dx, y * f + dy)) != want) {
                                return QStringLiteral("cell %1,%2 pixel %3,%4")
                                    .arg(column)
                                    .arg(row)
                                    .arg(x)
                                    .arg(y);
                            }
                        }
                    }
                }
            }
        }
    }
    return compared >= 4 ? QString() : QStringLiteral("only %1 cells in sight").arg(compared);
}

}  // namespace vrangsti::testing
