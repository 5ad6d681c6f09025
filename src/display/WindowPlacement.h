// Where the game's two windows go on a monitor, and how large the main
// window may be there: plain functions of what is known (the board's wanted
// size, the monitor's free area, the window manager's frame, the device
// pixel ratio), with no window in them. Each is idempotent: applied to its
// own result it changes nothing, so any change of the desktop settles in one
// step. All lengths are a window's logical pixels, in the coordinates of the
// monitor the window is on.
#pragma once

namespace vrangsti {

struct Spot {
    int X = 0;
    int Y = 0;
    bool operator==(const Spot&) const = default;
};

struct Extent {
    int Width = 0;
    int Height = 0;
    bool operator==(const Extent&) const = default;
};

// Right() and Bottom() are the first column and row past the area.
struct Area {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    bool operator==(const Area&) const = default;
};

// The window manager's frame round a window's inside area.
struct Border {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const Border&) const = default;
};

// What the main window's fit starts from.
struct MainWindowRequest {
    Extent Wanted;       // the inside area the board asks for, menu bar included
    int ScrollBar = 0;   // the thickness of a scroll bar
    Area Free;           // the monitor's free area
    Border Frame;        // the window manager's, or the one it is likely to give
    double Ratio = 1.0;  // device pixels to a logical pixel on the monitor
    Extent Inside;       // the window's inside size now; empty before it was ever placed
    Spot Corner;         // the frame's top left corner now
};

struct MainWindowFit {
    Extent Inside;
    bool ScrollBars = false;  // the board does not fit, and is shown in part
    Spot Corner;              // the frame's top left corner
    bool operator==(const MainWindowFit&) const = default;
};

// The main window never larger than the monitor's free area with its frame
// round it; where the board does not fit, the window shows part of it with
// scroll bars. The window moves only where its size changes (or it has
// never been placed), and then only as far as it takes to lie wholly on the
// free area: a window the player put partly off the monitor stays there as
// long as its size stays.
MainWindowFit FitMainWindow(const MainWindowRequest& request);

// Whether a window's own resize would only send it back where it came from:
// its inside area `now` has its middle on monitor `to`, and at `size`, the
// size `to` asks for, with its corner where it is, the middle would lie on
// `from` again, whose size put it on `to`. So it goes where the window
// manager keeps a window's corner while the player drags it, and takes the
// new size: each fit would undo the last. The areas are in the desktop's
// device pixels; a middle is the pixel at or above and left of the centre.
bool ResizeSendsBack(const Area& from, const Area& to, const Area& now, Extent size);

// The rules window's frame corner. `wanted` is its place beside the main
// window (on the main frame's right edge); where its frame of `outer` lies
// wholly on the free area there, it goes there. Else on the main window's
// left, its right edge on `mainLeft`, where that fits; else as near to
// `wanted` as the free area allows.
Spot PlaceRulesWindow(Spot wanted, Extent outer, int mainLeft, Area free, double ratio);

}  // namespace vrangsti
