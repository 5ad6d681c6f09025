// The program icon: a 4 x 4 miniature board, 32 x 32 pixels, 24-bit, opaque.
#pragma once

#include <array>

namespace vrangsti::pictures {

inline constexpr int IconSize = 32;

struct Colour {
    unsigned char Red, Green, Blue;
};

inline constexpr Colour IconGreen{0, 255, 0};
inline constexpr Colour IconBlack{0, 0, 0};
inline constexpr Colour IconYellow{255, 255, 128};
inline constexpr Colour IconRed{255, 0, 0};

// The icon's pixels, row by row from the top.
inline std::array<Colour, IconSize * IconSize> IconPixels()
{
    std::array<Colour, IconSize * IconSize> pixels{};
    auto at = [&pixels](int x, int y) -> Colour& {
        return pixels[static_cast<std::size_t>(y * IconSize + x)];
    };

    // Cell spans between the one-pixel grid lines; the light-yellow edge runs
    // along the top, the left and the bottom.
    struct Span {
        int First, Last;
    };
    constexpr Span Columns[4] = {{2, 8}, {10, 16}, {18, 24}, {26, 31}};
    constexpr Span Rows[4] = {{2, 8}, {10, 15}, {17, 22}, {24, 29}};

    for (auto& pixel : pixels) {
        pixel = IconBlack;
    }
    for (int i = 0; i < IconSize; ++i) {
        at(0, i) = IconYellow;
        at(i, 0) = IconYellow;
        at(i, IconSize - 1) = IconYellow;
    }

    // 5 x 5 arrows: right, up, down, left; ' ' is green.
    static constexpr const char* Right[5] = {"  K  ", "   K ", "KKKKK", "   K ", "  K  "};
    static constexpr const char* Up[5] = {"  K  ", " KKK ", "K K K", "  K  ", "  K  "};
    static constexpr const char* Down[5] = {"  K  ", "  K  ", "K K K", " KKK ", "  K  "};
    static constexpr const char* Left[5] = {"  K  ", " K   ", "KKKKK", " K   ", "  K  "};
    static constexpr const char* Player[5] = {" KKK ", "KRRRK", "KRRRK", "KRRRK", " KKK "};
    const char* const* const Board[4][4] = {
        {Right, Right, Down, nullptr},  // the top right cell is the goal
        {Up, Left, Down, Up},
        {Right, Up, Right, Up},
        {Up, Left, Player, Left},
    };

    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const Span across = Columns[column];
            const Span down = Rows[row];
            const char* const* glyph = Board[row][column];
            if (glyph == nullptr) {
                continue;  // black, like the board's goal
            }
            for (int y = down.First; y <= down.Last; ++y) {
                for (int x = across.First; x <= across.Last; ++x) {
                    at(x, y) = IconGreen;
                }
            }
            const int left = across.First + (across.Last - across.First + 1 - 5) / 2;
            const int top = down.First + (down.Last - down.First + 1 - 5) / 2;
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < 5; ++x) {
                    const char c = glyph[y][x];
                    if (c == 'K') {
                        at(left + x, top + y) = IconBlack;
                    } else if (c == 'R') {
                        at(left + x, top + y) = IconRed;
                    }
                }
            }
        }
    }
    return pixels;
}

}  // namespace vrangsti::pictures
