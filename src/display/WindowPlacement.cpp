#include "WindowPlacement.h"

#include <algorithm>

namespace vrangsti {

namespace {

// The window manager draws its frame in device pixels, and the toolkit
// tells each side of it in logical ones, rounded to the nearest with halves
// up. At ratios 1 and 2 that is never narrower than the frame is; at 3 (or
// a fractional ratio) a side may be up to half a logical pixel wider than
// told. So there the free area is taken one logical pixel smaller on every
// side, which keeps every device pixel of the frame on the monitor.
Area Usable(const Area& free, double ratio)
{
    const int slack = ratio == 1.0 || ratio == 2.0 ? 0 : 1;
    return {free.Left + slack, free.Top + slack, std::max(0, free.Width - 2 * slack),
            std::max(0, free.Height - 2 * slack)};
}

// Nearest to `at` of the places from `low` on where `length` still ends by
// `high`; `low` where nothing fits.
int Within(int at, int length, int low, int high)
{
    return std::max(low, std::min(at, high - length));
}

bool Fits(int at, int length, int low, int high)
{
    return at >= low && at + length <= high;
}

bool HasMiddleOn(const Area& monitor, const Area& window)
{
    const int x = window.Left + (window.Width - 1) / 2;
    const int y = window.Top + (window.Height - 1) / 2;
    return x >= monitor.Left && x < monitor.Right() && y >= monitor.Top && y < monitor.Bottom();
}

}  // namespace

MainWindowFit FitMainWindow(const MainWindowRequest& request)
{
    const Area free = Usable(request.Free, request.Ratio);
    const Border& frame = request.Frame;
    const Extent room{free.Width - frame.Left - frame.Right, free.Height - frame.Top - frame.Bottom};
    Extent size = request.Wanted;
    // A scroll bar along one side takes room from the other: the window
    // grows by it where the monitor allows, so a board cut in one direction
    // only is not cut in the other.
    if (size.Height > room.Height) {
        size.Width += request.ScrollBar;
    }
    if (size.Width > room.Width) {
        size.Height += request.ScrollBar;
    }
    size = {std::max(1, std::min(size.Width, room.Width)), std::max(1, std::min(size.Height, room.Height))};

    MainWindowFit fit{size, size != request.Wanted, request.Corner};
    if (size != request.Inside) {
        const Extent outer{size.Width + frame.Left + frame.Right, size.Height + frame.Top + frame.Bottom};
        fit.Corner = {Within(request.Corner.X, outer.Width, free.Left, free.Right()),
                      Within(request.Corner.Y, outer.Height, free.Top, free.Bottom())};
    }
    return fit;
}

bool ResizeSendsBack(const Area& from, const Area& to, const Area& now, Extent size)
{
    return HasMiddleOn(to, now) && HasMiddleOn(from, {now.Left, now.Top, size.Width, size.Height});
}

Spot PlaceRulesWindow(Spot wanted, Extent outer, int mainLeft, Area free, double ratio)
{
    const Area usable = Usable(free, ratio);
    Spot place{wanted.X, Within(wanted.Y, outer.Height, usable.Top, usable.Bottom())};
    const int left = mainLeft - outer.Width;
    if (!Fits(wanted.X, outer.Width, usable.Left, usable.Right())) {
        place.X = Fits(left, outer.Width, usable.Left, usable.Right())
                      ? left
                      : Within(wanted.X, outer.Width, usable.Left, usable.Right());
    }
    return place;
}

}  // namespace vrangsti
