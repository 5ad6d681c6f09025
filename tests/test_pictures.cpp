// The committed pictures: the tile strip as the pixel table draws it, with
// its two-entry colour table, and the icon; both as the generator writes.
#include "pictures/IconPixels.h"
#include "pictures/TilePixels.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace pictures = vrangsti::pictures;

namespace {

// VRANGSTI_SOURCE_DIR has to be set to the top of the source tree; without it the path would start
// at /resources.
QString Resource(const char* name)
{
    return qEnvironmentVariable("VRANGSTI_SOURCE_DIR") + QStringLiteral("/resources/") + QLatin1String(name);
}

// The raw bytes, for what a decoded QImage does not show. A file that cannot be opened gives an
// empty array.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// qRgb sets full alpha, so comparing a pixel with these two also checks that it is opaque.
const QRgb NearBlack = qRgb(4, 2, 4);
const QRgb Green = qRgb(4, 254, 4);

}  // namespace

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void tileStripMatchesThePixelTable()
    {
        const QImage strip(Resource("tiles.gif"));
        // Eight tiles of 43 pixels make 344. A wrong size ends the test here, so the loops below
        // do not read outside the image.
        QCOMPARE(strip.size(), QSize(344, 41));
        for (int y = 0; y < 41; ++y) {
            for (int x = 0; x < 344; ++x) {
                // Tiles count from 1 and their columns from 0: x = 100 is column 14 of tile 3, as
                // 100 / 43 is 2 with 14 left over.
                const bool ink = pictures::TileInk(x / 43 + 1, x % 43, y);
                if (strip.pixel(x, y) != (ink ? NearBlack : Green)) {
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
                }
            }
        }
    }

    // The frame is the outermost line of each 43 x 41 tile, and the ring is the line just inside
    // it, which the arrow must not touch.
    void everyTileHasItsFrameAndAFreeRing()
    {
        const QImage strip(Resource("tiles.gif"));
        for (int tile = 0; tile < 8; ++tile) {
            const int left = tile * 43;
            for (int i = 0; i < 43; ++i) {
                QCOMPARE(strip.pixel(left + i, 0), NearBlack);
                QCOMPARE(strip.pixel(left + i, 40), NearBlack);
                // Columns 0 and 42 are left out because in rows 1 and 39 they still belong to the
                // frame.
                if (i >= 1 && i <= 41) {
                    QCOMPARE(strip.pixel(left + i, 1), Green);
                    QCOMPARE(strip.pixel(left + i, 39), Green);
                }
            }
            for (int y = 0; y < 41; ++y) {
                QCOMPARE(strip.pixel(left, y), NearBlack);
                QCOMPARE(strip.pixel(left + 42, y), NearBlack);
                if (y >= 1 && y <= 39) {
                    QCOMPARE(strip.pixel(left + 1, y), Green);
                    QCOMPARE(strip.pixel(left + 41, y), Green);
                }
            }
        }
    }

    void arrowsPointTheirWay_data()
    {
        // A few pixels of each arrow, counted by hand on the strip: the point
        // and the shaft lie where the arrow says.
        QTest::addColumn<int>("tile");
        QTest::addColumn<QPoint>("ink");
        QTest::addColumn<QPoint>("field");
        // Points are counted from the tile's own top left. Each field pixel is the neighbour of
        // the ink pixel just beyond the arrow's edge, so an arrow shifted or grown by one pixel
        // that way fails.
        QTest::newRow("1 right: point") << 1 << QPoint(33, 19) << QPoint(34, 19);
        QTest::newRow("2 up: point") << 2 << QPoint(21, 6) << QPoint(21, 5);
        QTest::newRow("3 down: point") << 3 << QPoint(20, 33) << QPoint(20, 34);
        QTest::newRow("4 left: point") << 4 << QPoint(8, 21) << QPoint(7, 21);
        QTest::newRow("5 up-left: corner") << 5 << QPoint(13, 12) << QPoint(12, 12);
        QTest::newRow("6 up-right: corner") << 6 << QPoint(30, 12) << QPoint(31, 12);
        QTest::newRow("7 down-left: corner") << 7 << QPoint(12, 30) << QPoint(12, 31);
        QTest::newRow("8 down-right: corner") << 8 << QPoint(30, 29) << QPoint(30, 30);
    }

    void arrowsPointTheirWay()
    {
        QFETCH(int, tile);
        QFETCH(QPoint, ink);
        QFETCH(QPoint, field);
        const QImage strip(Resource("tiles.gif"));
        // For tile 6 this is 215, so its ink is read at 245,12 and its field at 246,12.
        const int left = (tile - 1) * 43;
        QCOMPARE(strip.pixel(left + ink.x(), ink.y()), NearBlack);
        QCOMPARE(strip.pixel(left + field.x(), field.y()), Green);
    }

    void gifHasTwoColoursAndNoTransparency()
    {
        const QByteArray gif = Bytes(Resource("tiles.gif"));
        // Also guards the indexing below, since an empty array from Bytes() fails here.
        QVERIFY(gif.startsWith("GIF89a"));
        // Six bytes of signature and four of width and height come before this byte.
        const auto packed = static_cast<unsigned char>(gif[10]);
        QVERIFY(packed & 0x80);      // a global colour table...
        // The low three bits hold n for a table of 2 to the power n + 1 entries, so 0 means two.
        QCOMPARE(packed & 0x07, 0);  // ...of two entries
        // The table starts at byte 13 with three bytes for each colour. These are the values of
        // NearBlack and Green, FE being 254.
        QCOMPARE(gif.mid(13, 6), QByteArray("\x04\x02\x04\x04\xFE\x04", 6));
        // No graphic control extension, so no transparent index.
        QVERIFY(!gif.contains(QByteArray("\x21\xF9", 2)));
        QVERIFY(!QImage(Resource("tiles.gif")).hasAlphaChannel());
    }

    void iconIsAnOpaqueMiniatureBoard()
    {
        const QByteArray png = Bytes(Resource("icon.png"));
        // The signature takes 8 bytes, the length and type of the first chunk 8 more, and width
        // and height another 8, which puts the bit depth at 24 and the colour type at 25.
        QCOMPARE(static_cast<int>(png[24]), 8);  // bits per channel
        QCOMPARE(static_cast<int>(png[25]), 2);  // RGB, no alpha
        const QImage icon(Resource("icon.png"));
        QCOMPARE(icon.size(), QSize(32, 32));
        QVERIFY(!icon.hasAlphaChannel());
        const QRgb yellow = qRgb(255, 255, 128);
        QCOMPARE(icon.pixel(0, 16), yellow);   // left edge
        QCOMPARE(icon.pixel(16, 0), yellow);   // top edge
        QCOMPARE(icon.pixel(16, 31), yellow);  // bottom edge
        // The yellow border is on three sides only; the middle of the right edge must have another
        // colour.
        QCOMPARE(icon.pixel(31, 16) == yellow, false);
        QCOMPARE(icon.pixel(28, 5), qRgb(0, 0, 0));     // the goal, top right
        QCOMPARE(icon.pixel(3, 3), qRgb(0, 255, 0));    // a green cell
        QCOMPARE(icon.pixel(21, 27), qRgb(255, 0, 0));  // the player, third cell of the bottom row
        QCOMPARE(icon.pixel(19, 27), qRgb(0, 0, 0));    // its outline
    }

    // Compares bytes and not pixels, so a change in how the generator encodes the files fails too,
    // even if the pictures look the same. It writes to a scratch folder and leaves the committed
    // files alone.
    void generatorWritesTheCommittedFiles()
    {
        QTemporaryDir scratch;
        const QString gif = scratch.filePath(QStringLiteral("tiles.gif"));
        const QString png = scratch.filePath(QStringLiteral("icon.png"));
        // The generator takes the GIF path first, then the PNG path. A negative result means that
        // it could not be started or crashed.
        QCOMPARE(QProcess::execute(qEnvironmentVariable("VRANGSTI_MAKE_PICTURES"), {gif, png}), 0);
        QCOMPARE(Bytes(gif), Bytes(Resource("tiles.gif")));
        QCOMPARE(Bytes(png), Bytes(Resource("icon.png")));
    }
};

QTEST_APPLESS_MAIN(PicturesTest)
#include "test_pictures.moc"
