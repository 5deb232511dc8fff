/*
 * Writes small GIF files from a described picture, loads them with GifPicture and compares each
 * pixel that Canvas draws with what the description says should show. Each file is loaded twice,
 * whole and cut to the part that lands on the bitmap, and both must draw the same. The failure
 * tests take one valid file, damage it at chosen offsets and compare the whole error text.
 */
#include "common/Error.h"
#include "imaging/Bitmap.h"
#include "imaging/Canvas.h"
#include "imaging/GifPicture.h"
#include "support/ImageFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tovi;
using fixtures::flat;
using fixtures::Gif;
using fixtures::GifFrame;

// Lets a Gif travel through QVariant as a test data column. The macro specialises a Qt template,
// so it has to stand outside any namespace.
Q_DECLARE_METATYPE(fixtures::Gif)

namespace {

// This green is in neither palette, so a pixel left undrawn can't pass for a drawn one.
const QRgb background = qRgb(10, 200, 30);
const QVector<QRgb> globalPalette = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(255, 255, 0), qRgb(0, 0, 0)};
// It shares no colour with globalPalette, so taking the wrong table shows in every drawn pixel.
const QVector<QRgb> localPalette = {qRgb(255, 255, 255), qRgb(128, 0, 128), qRgb(0, 128, 128)};

} // namespace

class TestGifPicture : public QObject {
    Q_OBJECT

private slots:
    void drawsFirstFrame_data();
    void drawsFirstFrame();
    void failures_data();
    void failures();

private:
    QTemporaryDir m_dir;
};

void TestGifPicture::drawsFirstFrame_data()
{
    QTest::addColumn<Gif>("gif");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QSize>("bitmap");

    // At (6, 3) the 35 x 39 screen ends at 41 and 42 inside a bitmap of 47 x 50, which leaves a
    // border on all four sides that must keep the background.
    const QRect screen(0, 0, 35, 39);
    const QPoint at(6, 3);
    const QSize bitmap(47, 50);
    QTest::newRow("frame fills the screen, no transparent colour")
        << Gif{35, 39, globalPalette, {GifFrame(screen)}} << at << bitmap;
    QTest::newRow("frame offset inside the screen")
        << Gif{35, 39, globalPalette, {GifFrame(QRect(10, 5, 12, 7))}} << at << bitmap;
    QTest::newRow("transparent index shows the bitmap")
        << Gif{35, 39, globalPalette, {GifFrame(screen).withTransparentIndex(1)}} << at << bitmap;
    QTest::newRow("local palette over the global one")
        << Gif{35, 39, globalPalette, {GifFrame(screen).withLocalPalette(localPalette)}} << at << bitmap;
    QTest::newRow("interlaced rows land in order")
        << Gif{35, 39, globalPalette, {GifFrame(screen).withInterlace()}} << at << bitmap;
    // The second frame differs in palette, transparent index and seed, so anything taken from it
    // by mistake changes the picture.
    QTest::newRow("animated: only the first frame and its own extension")
        << Gif{35, 39, globalPalette,
               {GifFrame(QRect(3, 4, 10, 11)),
                GifFrame(screen).withLocalPalette(localPalette).withTransparentIndex(0).withSeed(1)}}
        << at << bitmap;
    // At (-7, -9) the bitmap's top left pixel shows pixel (7, 9) of the picture.
    QTest::newRow("clipped at the left and top")
        << Gif{35, 39, globalPalette, {GifFrame(screen).withTransparentIndex(3)}} << QPoint(-7, -9) << bitmap;
    // Of the 61 x 70 picture, 11 columns fall off the left and 61 - 11 - 35 = 15 off the right; 13
    // rows fall off the top and 70 - 13 - 39 = 18 off the bottom.
    QTest::newRow("larger than the bitmap on every side")
        << Gif{61, 70, globalPalette, {GifFrame(QRect(0, 0, 61, 70))}} << QPoint(-11, -13) << QSize(35, 39);
    QTest::newRow("no frames draw nothing") << Gif{35, 39, globalPalette, {}} << at << bitmap;
}

void TestGifPicture::drawsFirstFrame()
{
    QFETCH(Gif, gif);
    QFETCH(QPoint, at);
    QFETCH(QSize, bitmap);
    const QString path = m_dir.filePath(QStringLiteral("picture.gif"));
    QVERIFY(fixtures::writeGif(path, gif));

    GifPicture picture;
    picture.loadFromFile(path);
    QCOMPARE(picture.width(), gif.width);
    QCOMPARE(picture.height(), gif.height);
    // A file without frames still loads and has its screen's size; it only has nothing to draw.
    QCOMPARE(picture.hasFrame(), !gif.frames.empty());

    // Keeping only what lands on the bitmap draws the same.
    GifPicture clipped;
    // The callback gets the screen's size and returns the part to keep in the picture's own
    // coordinates, hence the bitmap's rectangle moved by -at. If the size passed in were wrong,
    // the empty rectangle would show up below as missing pixels.
    clipped.loadFromFile(path, [&](QSize screen) {
        return screen == QSize(gif.width, gif.height) ? QRect(-at, bitmap) : QRect();
    });
    // Bounds what is held: for the 61 x 70 picture at most 35 * 39 = 1365 pixels, not 4270.
    QVERIFY(clipped.firstFrame().pixels.size() <= size_t(bitmap.width() * bitmap.height()));

    for (const GifPicture* drawn : {&picture, &clipped}) {
        Bitmap target = flat(bitmap.width(), bitmap.height(), background);
        Canvas(target).draw(at.x(), at.y(), *drawn);
        // Goes over the whole bitmap, not just the picture's area, so drawing outside it is caught
        // too.
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
                if (const QRgb expected = gif.shownAt(QPoint(x, y) - at, background); target.pixel(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                         .arg(x).arg(y).arg(target.pixel(x, y), 8, 16).arg(expected, 8, 16)));
    }
}

void TestGifPicture::failures_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");      // %1: the path

    const QString validPath = m_dir.filePath(QStringLiteral("valid.gif"));
    QVERIFY(fixtures::writeGif(validPath, Gif{35, 39, globalPalette, {GifFrame(QRect(0, 0, 35, 39))}}));
    QFile file(validPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray valid = file.readAll();
    // 6 bytes of signature, 7 of screen descriptor, then four palette entries of 3 bytes: the
    // first block starts at byte 25.
    const int headerAndPalette = 13 + 3 * 4;

    QTest::newRow("missing file") << false << QByteArray()
                                  << QStringLiteral("Cannot open file \"%1\". No such file or directory");
    const QString defect = QStringLiteral("Cannot read \"%1\": ");
    QTest::newRow("bad signature") << true << QByteArray("BMP") + valid.mid(3) << defect + "Invalid GIF signature";
    QTest::newRow("empty file") << true << QByteArray("") << defect + "Premature end of data";
    // The descriptor takes bytes 6 to 12, so 9 bytes end inside it.
    QTest::newRow("cut in the screen descriptor") << true << valid.left(9) << defect + "Premature end of data";
    QTest::newRow("cut before the first frame")
        << true << valid.left(headerAndPalette) << defect + "Premature end of data";
    QTest::newRow("cut in the first frame's data")
        << true << valid.left(valid.size() / 2) << defect + "Premature end of data";
    // The top bit of byte 10 says that a global table follows. It is cleared and the 12 palette
    // bytes are left out, so the file stays well formed but has no colours.
    QTest::newRow("no colour table")
        << true << valid.left(10) + char(valid.at(10) & 0x7f) + valid.mid(11, 2) + valid.mid(headerAndPalette)
        << defect + "Neither global nor local color map";
    QTest::newRow("unknown block before the first frame")
        << true << valid.left(headerAndPalette) + "X" + valid.mid(headerAndPalette)
        << defect + "Wrong record type detected";
}

void TestGifPicture::failures()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    // The row's name is part of the file name, so the "missing file" row can't find a file that
    // another row wrote.
    const QString path = m_dir.filePath(QStringLiteral("damaged %1.gif").arg(QTest::currentDataTag()));
    if (exists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    GifPicture picture;
    try {
        picture.loadFromFile(path);
        QFAIL("no error");
    } catch (const Error& error) {
        QCOMPARE(error.message(), message.contains(QLatin1String("%1")) ? message.arg(path) : message);
    }
}

QTEST_MAIN(TestGifPicture)
#include "tst_gifpicture.moc"
