// Enlarges the game's icon by a whole factor, each pixel becoming a square
// of pixels, so the larger icons keep the hard edges of the 32 x 32 one:
//   scale-icon ICON.png FACTOR OUT.png
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: scale-icon ICON.png FACTOR OUT.png\n");
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]));
    bool isNumber = false;
    const int factor = QString::fromLocal8Bit(argv[2]).toInt(&isNumber);
    if (icon.isNull() || !isNumber || factor < 1) {
        std::fprintf(stderr, "scale-icon: cannot read %s or factor %s\n", argv[1], argv[2]);
        return 1;
    }
    const QImage source = icon.convertToFormat(QImage::Format_RGB32);
    QImage large(source.width() * factor, source.height() * factor, QImage::Format_RGB32);
    for (int y = 0; y < large.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y / factor));
        auto* to = reinterpret_cast<QRgb*>(large.scanLine(y));
        for (int x = 0; x < large.width(); ++x) {
            to[x] = from[x / factor];
        }
    }
    // RGB888 is written as a 24-bit PNG without alpha, like the icon itself.
    if (!large.convertToFormat(QImage::Format_RGB888).save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "scale-icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
