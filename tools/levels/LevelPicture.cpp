#include "LevelPicture.h"

#include "Solver.h"
#include "display/BoardDisplay.h"
#include "view/BoardGeometry.h"
#include "view/BoardImage.h"
#include "view/TileStrip.h"

#include <QFile>
#include <QImageWriter>

#include <exception>
#include <limits>
#include <stdexcept>

namespace vrangsti::levels {

PictureResult WritePicture(const Level& level, const std::filesystem::path& file)
{
    GameState state = StartState(level);
    try {
        const TileStrip tiles;
        BoardImage board(tiles, PixelScale{});  // 15 twips a pixel: 96 dots per inch
        SizeBoard(state, board);
        // One picture of the whole board, four bytes a pixel: past 2 GiB no
        // picture file is made of it.
        const QSize area = DrawingArea(board.Scale(), board.BoardViewWidth(), board.BoardViewHeight());
        if (static_cast<double>(area.width()) * area.height() * 4 > std::numeric_limits<int>::max()) {
            throw std::length_error("it is too large for one picture");
        }
        Tegn(state, board, board);
        // A full disk shows only when the file's buffer is written out.
        QFile out(QFile::decodeName(file.c_str()));
        QImageWriter writer(&out, "png");
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || !writer.write(board.Pixels()) ||
            !out.flush()) {
            const QString why =
                out.error() != QFileDevice::NoError ? out.errorString() : writer.errorString();
            return {PictureResult::Outcome::CannotWrite,
                    "cannot write " + Plain(file.string()) + ": " + why.toStdString()};
        }
    } catch (const std::exception& error) {
        // The game would end on this board too: it cannot draw it.
        return {PictureResult::Outcome::CannotDraw,
                "the board cannot be drawn: " + std::string(error.what())};
    }
    return {};
}

}  // namespace vrangsti::levels
