// The least Qt Widgets program of the game's shape: a main window with a
// menu bar and one picture drawn into a retained image before the window
// shows. Start-up of the game is measured against it.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>

namespace {

class Picture : public QWidget {
public:
    explicit Picture(QWidget* parent) : QWidget(parent), image_(215, 205, QImage::Format_RGB32)
    {
        image_.fill(Qt::black);
        setFixedSize(image_.size());
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, image_);
    }

private:
    QImage image_;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.menuBar()->addMenu(QStringLiteral("Fil"))->addAction(QStringLiteral("Avslutt"));
    window.setCentralWidget(new Picture(&window));
    window.show();
    return QApplication::exec();
}
