// The tile strip: the eight arrow tiles side by side, 43 x 41 pixels each,
// held as device pixels for plain copies.
#pragma once

#include <QImage>

namespace vrangsti {

class TileStrip {
public:
    // Loads the strip compiled into the program. A ninth tile follows the
    // eight of the picture in memory: the framed green field without an
    // arrow, which is what a cell of value 9 copies from beyond the strip's
    // right edge.
    TileStrip();

    const QImage& Picture() const { return picture_; }
    int Rows() const { return picture_.height(); }

private:
    QImage picture_;
};

}  // namespace vrangsti
