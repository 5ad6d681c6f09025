/*
 * Builds a level as text: a header line, then n * n digits row by row with no separators.
 */
#include "BenchLevels.h"

namespace vrangsti::bench {

std::string MixedLevel(int n, int startColumn, int startRow)
{
    std::string text =
        std::to_string(n) + "," + std::to_string(startColumn) + "," + std::to_string(startRow) + "\r\n";
    text.reserve(text.size() + static_cast<std::size_t>(n) * n + 2);
    for (int row = 1; row <= n; ++row) {
        for (int column = 1; column <= n; ++column) {
            int value = (column + 3 * row) % 10;
            if (row == startRow) {
                // The remainder keeps these within 1 to 8: column 7 gives 8, column 8 gives 1.
                value = column == startColumn ? 1 : 1 + column % 8;
            }
            text.push_back(static_cast<char>('0' + value));
        }
    }
    text += "\r\n";
    return text;
}

}  // namespace vrangsti::bench
