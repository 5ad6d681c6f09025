// The floor of a key press: a Qt widget of a given inside size, in device
// pixels, that on every key repaints itself whole from a retained picture
// made at the screen's device pixel ratio. Nothing the game does on a key
// can show sooner than this. With --grow, the first key also grows the
// window to the second size, as a key that loads a larger level does: the
// floor of a load, which reads no file.
//   vrangsti-keys-floor WIDTH HEIGHT [--grow WIDTH HEIGHT]
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

class Floor : public QWidget {
public:
    Floor(QSize device, QSize grown)
        : ratio_(std::round(QGuiApplication::primaryScreen()->devicePixelRatio())),
          size_(device / ratio_),
          grown_(grown / ratio_),
          picture_(grown.expandedTo(device), QImage::Format_RGB32)
    {
        // Tiles' colours in stripes: not a single colour a painter could
        // fill without reading the picture.
        for (int y = 0; y < picture_.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture_.scanLine(y));
            for (int x = 0; x < picture_.width(); ++x) {
                row[x] = (x / 43 + y / 41) % 2 != 0 ? qRgb(4, 254, 4) : qRgb(4, 2, 4);
            }
        }
        picture_.setDevicePixelRatio(ratio_);
        setWindowTitle(QStringLiteral("Floor"));
        setFixedSize(size_);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void keyPressEvent(QKeyEvent* /*event*/) override
    {
        if (!grown_.isEmpty() && size() != grown_) {
            setFixedSize(grown_);
        }
        update();
    }
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, picture_);
    }

private:
    qreal ratio_;
    QSize size_;
    QSize grown_;
    QImage picture_;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QSize device(argc > 2 ? std::atoi(argv[1]) : 885, argc > 2 ? std::atoi(argv[2]) : 883);
    QSize grown;
    if (argc > 5 && std::strcmp(argv[3], "--grow") == 0) {
        grown = QSize(std::atoi(argv[4]), std::atoi(argv[5]));
    }
    Floor floor(device, grown);
    floor.show();
    return QApplication::exec();
}
