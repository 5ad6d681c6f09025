// The game in the page: one Game over the page's board view and desktop,
// and the calls through which the page's script hands in the tile strip,
// the keys and the menu commands, and takes the sizes and the pixels of
// the board.
#include "WebBoard.h"
#include "WebDesktop.h"
#include "play/Game.h"

#include <emscripten/emscripten.h>

#include <cstdint>

namespace vrangsti {

namespace {

// 15 twips to a CSS pixel, the screen of 96 dots per inch; the device's
// pixels are whole multiples of these.
constexpr PixelScale PageScale{15.0F, 15.0F};

struct Page {
    WebDesktop desktop;
    WebBoard board{PageScale};
    Game game{board, board, desktop};
};

Page& ThePage()
{
    static Page page;
    return page;
}

// Answers of several numbers go back through this one block.
std::int32_t answer[8];

}  // namespace

}  // namespace vrangsti

using vrangsti::answer;
using vrangsti::Page;
using vrangsti::ThePage;

extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint8_t* vrangsti_strip_room(int width, int height)
{
    return ThePage().board.StripRoom(width, height);
}

EMSCRIPTEN_KEEPALIVE void vrangsti_strip_filled()
{
    ThePage().board.StripFilled();
}

EMSCRIPTEN_KEEPALIVE char* vrangsti_level_room(int size)
{
    return ThePage().desktop.Site().Room(static_cast<std::size_t>(size < 0 ? 0 : size));
}

// Whole pixels of a length in twips, across and down: the page lays its
// windows out in these.
EMSCRIPTEN_KEEPALIVE int vrangsti_pixels_x(double twips)
{
    return vrangsti::PageScale.WholePixelsX(twips);
}

EMSCRIPTEN_KEEPALIVE int vrangsti_pixels_y(double twips)
{
    return vrangsti::PageScale.WholePixelsY(twips);
}

EMSCRIPTEN_KEEPALIVE void vrangsti_new_game()
{
    ThePage().game.NewGame();
}

EMSCRIPTEN_KEEPALIVE void vrangsti_restart_level()
{
    ThePage().game.RestartLevel();
}

EMSCRIPTEN_KEEPALIVE void vrangsti_key(int code)
{
    ThePage().game.HandleKey(static_cast<std::int16_t>(code));
}

// The main window's outer size, the view's size with its frame, and
// whether they were set since the last call (then 1, else 0).
EMSCRIPTEN_KEEPALIVE const std::int32_t* vrangsti_sizes()
{
    vrangsti::WebBoard& board = ThePage().board;
    answer[0] = board.WindowWidth();
    answer[1] = board.WindowHeight();
    answer[2] = board.ViewWidth();
    answer[3] = board.ViewHeight();
    answer[4] = board.TakeResized() ? 1 : 0;
    return answer;
}

// The part of the drawing area that the drawings since the last call
// changed, and the player's cell: left, top, width, height each.
EMSCRIPTEN_KEEPALIVE const std::int32_t* vrangsti_changes()
{
    vrangsti::WebBoard& board = ThePage().board;
    const vrangsti::PixelRect changed = board.TakeChanged();
    const vrangsti::PixelRect cell = board.PlayerCell();
    const std::int32_t values[8] = {changed.Left, changed.Top, changed.Width, changed.Height,
                                    cell.Left,    cell.Top,    cell.Width,    cell.Height};
    std::copy(std::begin(values), std::end(values), std::begin(answer));
    return answer;
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t* vrangsti_render(int left, int top, int width, int height,
                                                          int factor)
{
    Page& page = ThePage();
    return page.board.Render(page.game.State(), {left, top, width, height}, factor);
}

}  // extern "C"
