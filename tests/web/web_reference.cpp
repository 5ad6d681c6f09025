// What the desktop's game draws and reads, for the browser's tests to hold
// the page to:
//   web_reference board FOLDER FACTOR LEFT TOP WIDTH HEIGHT [KEY ...]
//       plays level 1 of FOLDER with the key codes and writes the part of the
//       drawing area (device pixels at FACTOR device pixels to a pixel, 15
//       twips to a pixel) as a binary PPM picture to the standard output;
//   web_reference bad-levels FOLDER
//       writes each broken level file of the tests' table as FOLDER/NAME.dat.
#include "play/Game.h"
#include "recording/RecordingDesktop.h"
#include "support/BadLevels.h"
#include "view/BoardImage.h"
#include "view/TileStrip.h"

#include <QGuiApplication>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

int Board(char** arguments, int count)
{
    using namespace vrangsti;
    const int factor = std::stoi(arguments[1]);
    const QRect window(std::stoi(arguments[2]), std::stoi(arguments[3]), std::stoi(arguments[4]),
                       std::stoi(arguments[5]));
    const TileStrip tiles;
    BoardImage image(tiles, PixelScale{15.0F, 15.0F}, factor, window);
    RecordingDesktop desktop(std::filesystem::absolute(arguments[0]));
    Game game(image, image, desktop);
    game.NewGame();
    for (int k = 6; k < count && !desktop.Ended(); ++k) {
        game.HandleKey(static_cast<std::int16_t>(std::stoi(arguments[k])));
    }
    if (desktop.Ended()) {
        std::cerr << "the game ended\n";
        return 1;
    }
    const QImage& pixels = image.Pixels();
    std::printf("P6\n%d %d\n255\n", pixels.width(), pixels.height());
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb pixel = pixels.pixel(x, y);
            const unsigned char bytes[3] = {static_cast<unsigned char>(qRed(pixel)),
                                            static_cast<unsigned char>(qGreen(pixel)),
                                            static_cast<unsigned char>(qBlue(pixel))};
            std::fwrite(bytes, 1, 3, stdout);
        }
    }
    return 0;
}

int BadLevels(const std::filesystem::path& folder)
{
    for (const vrangsti::testing::BadLevel& level : vrangsti::testing::BadLevels()) {
        std::ofstream(folder / (level.Name + ".dat"), std::ios::binary) << level.Text;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The tile strip is a Qt picture: pictures need an application, no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "board" && argc >= 8) {
        return Board(argv + 2, argc - 2);
    }
    if (command == "bad-levels" && argc == 3) {
        return BadLevels(argv[2]);
    }
    std::cerr << "usage: web_reference board FOLDER FACTOR LEFT TOP WIDTH HEIGHT [KEY ...]\n"
                 "       web_reference bad-levels FOLDER\n";
    return 2;
}
