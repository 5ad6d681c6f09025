// The floor of a key press: a Qt widget of a given inside size that, on
// every key, repaints itself whole from a retained picture. Nothing the
// game does on a key can show sooner than this.
//   vrangsti-keys-floor WIDTH HEIGHT
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdlib>

namespace {

class Floor : public QWidget {
public:
    Floor(int width, int height) : picture_(width, height, QImage::Format_RGB32)
    {
        // Tiles' colours in stripes: not a single colour a painter could
        // fill without reading the picture.
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture_.scanLine(y));
            for (int x = 0; x < width; ++x) {
                row[x] = (x / 43 + y / 41) % 2 != 0 ? qRgb(4, 254, 4) : qRgb(4, 2, 4);
            }
        }
        setWindowTitle(QStringLiteral("Floor"));
        setFixedSize(width, height);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void keyPressEvent(QKeyEvent* /*event*/) override { update(); }
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, picture_);
    }

private:
    QImage picture_;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 885;
    const int height = argc > 2 ? std::atoi(argv[2]) : 883;
    Floor floor(width, height);
    floor.show();
    return QApplication::exec();
}
