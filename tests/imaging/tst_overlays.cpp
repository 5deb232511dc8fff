/*
 * Draws GIF pictures and text into the lower right corner of small JPEG photos and checks the
 * result pixel by pixel. A test writes a photo to the temporary directory, loads it back, applies
 * addPictureOverlay or addTextOverlay, and compares the decoded bitmap with one taken before. The
 * GIF fixture itself says which colour belongs at a point, while text is checked against a second
 * rendering of the same words. Besides the pixels, the tests pin whether the image keeps its
 * compressed bytes or drops them, since that decides whether saving encodes again.
 */
#include "common/Error.h"
#include "imaging/Canvas.h"
#include "imaging/JpegImage.h"
#include "imaging/Overlays.h"
#include "support/ImageFixtures.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace tovi;
using fixtures::flat;
using fixtures::Gif;
using fixtures::GifFrame;

// QFETCH and addColumn carry these types inside a QVariant, which needs the declaration, and the
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(fixtures::Gif)
Q_DECLARE_METATYPE(tovi::OverlayFont)

namespace {

// White is missing from this palette, so white in a result cannot come from the GIF. Index 2,
// yellow, is the one a row below makes transparent.
const QVector<QRgb> gifPalette = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(255, 255, 0), qRgb(0, 0, 0)};
const QRgb white = qRgb(255, 255, 255);

// A photograph as the run has it: a JPEG file loaded, not yet decoded.
JpegImage photo(const QString& path, const Bitmap& pixels, bool greyscale = false)
{
    // Two image objects are used so that the returned one has gone through loadFromFile and holds
    // the bytes of the file, which failing or empty overlays must leave alone.
    JpegImage source;
    source.setQuality(75);
    source.setGreyscale(greyscale);
    source.assign(pixels);
    source.saveToFile(path);
    JpegImage image;
    image.loadFromFile(path);
    return image;
}

Bitmap decoded(JpegImage& image)
{
    // The reference is not const because copyToBitmap is called on the image itself. Tests that
    // want the overlay to meet an image nobody has asked for pixels yet read them from a second
    // image instead.
    Bitmap bitmap;
    image.copyToBitmap(bitmap);
    return bitmap;
}

// The bounds of every pixel that differs between the two bitmaps.
QRect changedArea(const Bitmap& before, const Bitmap& after)
{
    // Starts as a null rectangle, and uniting a null rectangle with a pixel gives that pixel, so
    // equal bitmaps yield QRect(). The loops run over the size of after, so before must be at
    // least as large.
    QRect area;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                area |= QRect(x, y, 1, 1);
    return area;
}

bool hasPixel(const Bitmap& bitmap, QRgb color)
{
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixel(x, y) == color)
                return true;
    return false;
}

// White with the given colour drawn over it at coverage / 255.
QRgb whiteUnder(QRgb color, int coverage)
{
    // Adding 127 before dividing by 255 rounds to the nearest level. Coverage 0 gives 255,
    // coverage 255 gives the channel itself, and channel 0 at coverage 128 gives (255 * 127 + 127)
    // / 255 = 127.
    auto mix = [&](int channel) { return (255 * (255 - coverage) + channel * coverage + 127) / 255; };
    return qRgb(mix(qRed(color)), mix(qGreen(color)), mix(qBlue(color)));
}

bool closeTo(QRgb a, QRgb b)
{
    // Two levels per channel are allowed because blending a colour in steps, as the overlay may,
    // can round differently from the single formula in whiteUnder.
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2
        && std::abs(qBlue(a) - qBlue(b)) <= 2;
}

int nearestIndex(const QVector<QRgb>& palette, QRgb color)
{
    // The strict comparison below keeps the lowest index when two entries are equally near. The
    // search assumes a palette with at least one entry.
    int best = 0;
    for (int i = 1; i < palette.size(); ++i) {
        // Squared distance is enough for ranking and needs no root. Its largest value, 3 * 255 *
        // 255 = 195075, fits an int easily.
        auto distance = [&](QRgb p) {
            const int dr = qRed(p) - qRed(color), dg = qGreen(p) - qGreen(color), db = qBlue(p) - qBlue(color);
            return dr * dr + dg * dg + db * db;
        };
        if (distance(palette[i]) < distance(palette[best]))
            best = i;
    }
    return best;
}

} // namespace

class TestOverlays : public QObject {
    Q_OBJECT

private slots:
    void imageOverlay_data();
    void imageOverlay();
    void imageOverlayFailures_data();
    void imageOverlayFailures();
    void textOverlay_data();
    void textOverlay();
    void emptyTextKeepsTheBytes();
    void spacesOnlyReencode();
    void textWiderThanTheImageIsCutAtTheLeft();
    void greySourceTakesNearestGreys_data();
    void greySourceTakesNearestGreys();

private:
    // Lives as long as the test object, so files written by a _data function are still there when
    // its rows run. Rows reuse names such as photo.jpg and overwrite them.
    QTemporaryDir m_dir;
};

void TestOverlays::imageOverlay_data()
{
    QTest::addColumn<QSize>("photoSize");
    QTest::addColumn<Gif>("gif");
    QTest::addColumn<QRect>("screen");   // where the logical screen lands, worked out by hand

    // The logical screen ends two pixels short of the right and bottom edges: 640 - 100 - 2 = 538
    // and 480 - 50 - 2 = 428. The smaller photos below follow the same sum, 97 - 35 - 2 = 60 and
    // 61 - 39 - 2 = 20.
    QTest::newRow("100 x 50 on 640 x 480 covers columns 538..637, rows 428..477")
        << QSize(640, 480) << Gif{100, 50, gifPalette, {GifFrame(QRect(0, 0, 100, 50))}} << QRect(538, 428, 100, 50);
    // It is the screen that is placed in the corner, not the frame. The frame keeps its offset
    // within it and so begins at (70, 25) of the photo.
    QTest::newRow("first frame at offset (10, 5) in its screen")
        << QSize(97, 61) << Gif{35, 39, gifPalette, {GifFrame(QRect(10, 5, 12, 7))}} << QRect(60, 20, 35, 39);
    QTest::newRow("transparent colour shows the photograph")
        << QSize(97, 61) << Gif{35, 39, gifPalette, {GifFrame(QRect(0, 0, 35, 39)).withTransparentIndex(2)}}
        << QRect(60, 20, 35, 39);
    // The second frame covers the whole screen with a different seed, so drawing it as well would
    // show outside the small first frame.
    QTest::newRow("animated: the first frame only")
        << QSize(97, 61)
        << Gif{35, 39, gifPalette, {GifFrame(QRect(3, 4, 10, 11)), GifFrame(QRect(0, 0, 35, 39)).withSeed(1)}}
        << QRect(60, 20, 35, 39);
    // A negative origin is kept: 35 - 61 - 2 = -28, so GIF columns 28 to 60 land on photo columns
    // 0 to 32 and the two-pixel margin on the right remains.
    QTest::newRow("larger than the photograph: its right and bottom part")
        << QSize(35, 39) << Gif{61, 70, gifPalette, {GifFrame(QRect(0, 0, 61, 70))}} << QRect(-28, -33, 61, 70);
    // Even with nothing to draw, imageOverlay expects the compressed bytes to be gone, as in the
    // other rows.
    QTest::newRow("no frames: nothing drawn") << QSize(97, 61) << Gif{35, 39, gifPalette, {}} << QRect(60, 20, 35, 39);
}

void TestOverlays::imageOverlay()
{
    QFETCH(QSize, photoSize);
    QFETCH(Gif, gif);
    QFETCH(QRect, screen);
    const QString gifPath = m_dir.filePath(QStringLiteral("logo.gif"));
    QVERIFY(fixtures::writeGif(gifPath, gif));
    JpegImage image = photo(m_dir.filePath(QStringLiteral("photo.jpg")), fixtures::gradient(photoSize.width(), photoSize.height()));
    // Differs from the 75 that photo() saved with, so a quality reset by the overlay would be
    // noticed.
    image.setQuality(77);
    JpegImage original;
    // The pixels to compare with come from a separate image, so the one under test is not asked
    // for its bitmap before the overlay is drawn.
    original.assign(image);
    const Bitmap before = decoded(original);

    addPictureOverlay(gifPath, image);

    QVERIFY2(image.compressedData().isEmpty(), "the image must be encoded again when saved");
    QCOMPARE(image.quality(), 77);
    const Bitmap after = decoded(image);
    QCOMPARE(after.width(), photoSize.width());
    QCOMPARE(after.height(), photoSize.height());
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            // Subtracting the corner turns a photo position into one on the GIF's screen. The
            // second argument is the colour to expect where the GIF draws nothing.
            const QRgb expected = gif.shownAt(QPoint(x, y) - screen.topLeft(), before.pixel(x, y));
            // An exact comparison works because the pixels are read before the image has been
            // encoded again, so no JPEG loss comes in between.
            if (after.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                     .arg(x).arg(y).arg(after.pixel(x, y), 8, 16).arg(expected, 8, 16)));
        }
    }
}

void TestOverlays::imageOverlayFailures_data()
{
    QTest::addColumn<QString>("gifName");
    QTest::addColumn<QString>("message");   // %1: the GIF's path

    const Gif logo = fixtures::twoColourGif(35, 39);
    QVERIFY(fixtures::writeGif(m_dir.filePath(QStringLiteral("whole.gif")), logo));
    const QByteArray whole = fileBytes(m_dir.filePath(QStringLiteral("whole.gif")));
    QFile damaged(m_dir.filePath(QStringLiteral("damaged.gif")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // Half of the file keeps the header but loses the end of the data. The QFile flushes when it
    // goes out of scope at the end of this function, which is before the rows run.
    damaged.write(whole.left(whole.size() / 2));

    QTest::newRow("missing GIF") << QStringLiteral("missing.gif")
                                 << QStringLiteral("Cannot open file \"%1\". No such file or directory");
    QTest::newRow("damaged GIF") << QStringLiteral("damaged.gif") << QStringLiteral("Cannot read \"%1\": Premature end of data");

    // 60-odd bytes whose screen and frame declare 65535 x 65535: only the rows that
    // reach the photo are wanted, and the data ends long before them.
    QByteArray huge = fileBytes(m_dir.filePath(QStringLiteral("whole.gif")));
    // The signature and screen descriptor take 13 bytes and the two palette colours 3 each, so the
    // search for the comma that opens a frame starts at 19 and cannot hit a palette byte.
    const qsizetype descriptor = huge.indexOf(',', 13 + 3 * 2);
    // Offsets 6 and 8 hold the screen's width and height. In the frame descriptor the comma and
    // two 16-bit offsets come first, which puts width at 5 and height at 7. Two bytes of 0xff make
    // 65535.
    for (qsizetype at : {qsizetype(6), qsizetype(8), descriptor + 5, descriptor + 7}) {
        huge[at] = char(0xff);
        huge[at + 1] = char(0xff);
    }
    QFile hostile(m_dir.filePath(QStringLiteral("huge.gif")));
    QVERIFY(hostile.open(QIODevice::WriteOnly));
    hostile.write(huge);
    QTest::newRow("frame declaring 65535 x 65535") << QStringLiteral("huge.gif")
                                 << QStringLiteral("Cannot read \"%1\": Premature end of data");
    // A plain open for reading would wait here until somebody opened the pipe for writing, so the
    // kind of file has to be found out without blocking.
    QVERIFY(mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("pipe.gif"))).constData(), 0600) == 0);
    QTest::newRow("a named pipe") << QStringLiteral("pipe.gif")
                                 << QStringLiteral("Cannot open file \"%1\". Not a regular file");
}

void TestOverlays::imageOverlayFailures()
{
    QFETCH(QString, gifName);
    QFETCH(QString, message);
    const QString photoPath = m_dir.filePath(QStringLiteral("photo.jpg"));
    JpegImage image = photo(photoPath, fixtures::gradient(35, 39));
    const QString gifPath = m_dir.filePath(gifName);

    // The marker is tested first because QString::arg prints a warning when the text has no place
    // for its argument.
    QCOMPARE(errorOf([&] { addPictureOverlay(gifPath, image); }),
             message.contains(QLatin1String("%1")) ? message.arg(gifPath) : message);
    // After a failure the image must still hold the very bytes it was loaded from, so the caller
    // can go on and save the photo as it was.
    QCOMPARE(image.compressedData(), fileBytes(photoPath));
}

void TestOverlays::textOverlay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<OverlayFont>("font");
    QTest::addColumn<bool>("fillsBox");   // the text's own ink spans its whole box

    OverlayFont underlined;
    underlined.underline = true;
    OverlayFont boldRed;
    boldRed.bold = true;
    boldRed.points = 20;
    boldRed.color = qRgb(255, 0, 0);

    // Only this row demands that the changed area equal the outline box. The others need only stay
    // inside it, since their letters may leave part of the box blank.
    QTest::newRow("the outline reaches one pixel past the box") << QStringLiteral("ÉgMW") << underlined << true;
    QTest::newRow("default font") << QStringLiteral("MW") << OverlayFont() << false;
    QTest::newRow("bold red at 20 points") << QStringLiteral("Tovi 2024") << boldRed << false;
}

void TestOverlays::textOverlay()
{
    QFETCH(QString, text);
    QFETCH(OverlayFont, font);
    QFETCH(bool, fillsBox);
    const int width = 131, height = 61;
    const QRgb background = qRgb(40, 90, 160);
    JpegImage image = photo(m_dir.filePath(QStringLiteral("photo.jpg")), flat(width, height, background));
    image.setQuality(77);
    const Bitmap before = decoded(image);
    // Neither white nor the font's colour may be present beforehand, JPEG loss included, or
    // finding them afterwards would prove nothing.
    QVERIFY(!hasPixel(before, white));
    QVERIFY(!hasPixel(before, font.color));
    // This bitmap stays empty. The canvas on it serves only to measure the text in the same font
    // the overlay gets.
    Bitmap measuring;
    Canvas canvas(measuring);
    canvas.setFont(font);
    const QSize box = canvas.textExtent(text);

    addTextOverlay(text, font, image);

    QVERIFY(image.compressedData().isEmpty());
    QCOMPARE(image.quality(), 77);
    const Bitmap after = decoded(image);
    // Columns W - w - 3 .. W - 2, rows H - h - 3 .. H - 2.
    const QRect outlineBox(width - box.width() - 3, height - box.height() - 3, box.width() + 2, box.height() + 2);
    const QRect changed = changedArea(before, after);
    if (fillsBox)
        QCOMPARE(changed, outlineBox);
    else
        QVERIFY2(outlineBox.contains(changed), qPrintable(QStringLiteral("drawn outside the box: %1,%2 %3x%4")
                                                              .arg(changed.x()).arg(changed.y())
                                                              .arg(changed.width()).arg(changed.height())));

    // Where the text alone fully covers a pixel, the stamp shows the font's colour on
    // top, and each white copy covers the pixel one off on its diagonal: what shows
    // there is white under whatever part of it the text itself covers.
    Bitmap ink = flat(width, height, qRgb(0, 0, 0));
    // White text on black turns each channel into the text's coverage, from 0 to 255, which
    // whiteUnder takes below.
    Canvas inkCanvas(ink);
    inkCanvas.setFont(font);
    inkCanvas.setFontColor(white);
    // The outline reaches one pixel beyond the text on each side, so the text itself starts one
    // pixel inside the outline box.
    inkCanvas.drawText(outlineBox.x() + 1, outlineBox.y() + 1, text);
    int covered = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (ink.pixel(x, y) != white)
                continue;
            ++covered;
            QCOMPARE(after.pixel(x, y), font.color);
            // A white copy moved by d covers q completely, because the text covers (x, y)
            // completely. The text drawn on top then hides as much of that white as its own
            // coverage at q: none leaves pure white, 255 leaves the font's colour.
            for (const QPoint d : {QPoint(-1, 1), QPoint(1, 1), QPoint(1, -1), QPoint(-1, -1)}) {
                const QPoint q(x + d.x(), y + d.y());
                // Only the low side needs a guard. The drawn area ends at column W - 2 and row H -
                // 2, so one step further is still inside the bitmap, while wide text may begin at
                // or before column 0.
                if (q.x() < 0 || q.y() < 0)
                    continue;
                const QRgb shown = after.pixel(q.x(), q.y());
                const QRgb expected = whiteUnder(font.color, qRed(ink.pixel(q.x(), q.y())));
                if (!closeTo(shown, expected))
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected about %4")
                                         .arg(q.x()).arg(q.y()).arg(shown, 8, 16).arg(expected, 8, 16)));
            }
        }
    }
    // Without a fully covered pixel the loops above would pass having compared nothing.
    QVERIFY(covered > 0);
    QVERIFY2(hasPixel(after, white), "no pixel of the white outline");
}

void TestOverlays::emptyTextKeepsTheBytes()
{
    const QString path = m_dir.filePath(QStringLiteral("photo.jpg"));
    JpegImage image = photo(path, fixtures::gradient(35, 39));

    addTextOverlay(QString(), OverlayFont(), image);

    QVERIFY2(!image.hasBitmap(), "empty text must not even decode the image");
    const QString copy = m_dir.filePath(QStringLiteral("copy.jpg"));
    // With no bitmap made, saving has to write out the loaded bytes, so the copy is identical and
    // loses no quality.
    image.saveToFile(copy);
    QCOMPARE(fileBytes(copy), fileBytes(path));
}

void TestOverlays::spacesOnlyReencode()
{
    JpegImage image = photo(m_dir.filePath(QStringLiteral("photo.jpg")), fixtures::gradient(35, 39));
    JpegImage original;
    original.assign(image);
    const Bitmap before = decoded(original);

    // Spaces are not empty text: they go through the drawing path and cost the image its
    // compressed bytes, although they leave no ink. The changed area is therefore the null
    // rectangle.
    addTextOverlay(QStringLiteral("   "), OverlayFont(), image);

    QVERIFY2(image.compressedData().isEmpty(), "the image must be encoded again when saved");
    QCOMPARE(changedArea(before, decoded(image)), QRect());
}

void TestOverlays::textWiderThanTheImageIsCutAtTheLeft()
{
    const QString text = QStringLiteral("A text much wider than the image");
    const QRgb background = qRgb(40, 90, 160);
    const OverlayFont font;
    Bitmap measuring;
    Canvas canvas(measuring);
    const int textWidth = canvas.textExtent(text).width();
    // Ten spare columns are enough for the whole outline: it starts at column wide - textWidth - 3
    // = 7.
    const int height = 39, narrow = 35, wide = textWidth + 10;
    QVERIFY(textWidth > narrow);
    JpegImage narrowImage = photo(m_dir.filePath(QStringLiteral("narrow.jpg")), flat(narrow, height, background));
    JpegImage wideImage = photo(m_dir.filePath(QStringLiteral("wide.jpg")), flat(wide, height, background));

    addTextOverlay(text, font, narrowImage);
    addTextOverlay(text, font, wideImage);

    // The narrow image shows exactly the right end of what the wide one shows.
    const Bitmap cut = decoded(narrowImage);
    const Bitmap whole = decoded(wideImage);
    // Both overlays are placed from the right edge, so column x of the narrow image matches column
    // x + wide - narrow of the wide one.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < narrow; ++x)
            QCOMPARE(cut.pixel(x, y), whole.pixel(x + wide - narrow, y));
    QVERIFY2(changedArea(flat(narrow, height, background), cut).left() == 0, "the text's beginning must be cut off");
}

void TestOverlays::greySourceTakesNearestGreys_data()
{
    QTest::addColumn<bool>("picture");
    QTest::newRow("picture overlay") << true;
    QTest::newRow("text overlay") << false;
}

void TestOverlays::greySourceTakesNearestGreys()
{
    QFETCH(bool, picture);
    JpegImage image = photo(m_dir.filePath(QStringLiteral("grey.jpg")), fixtures::gradient(97, 61), true);
    JpegImage original;
    original.assign(image);
    const Bitmap before = decoded(original);
    // A greyscale JPEG decodes to palette indices, and the overlay must neither change that format
    // nor add colours to the palette. It can only pick entries that exist.
    QCOMPARE(before.format(), Bitmap::Format::Indexed8);
    QCOMPARE(before.palette().size(), 236);

    const QString gifPath = m_dir.filePath(QStringLiteral("logo.gif"));
    const Gif gif = {35, 39, gifPalette, {GifFrame(QRect(0, 0, 35, 39))}};
    QVERIFY(fixtures::writeGif(gifPath, gif));
    OverlayFont font;
    font.color = qRgb(255, 0, 0);
    if (picture)
        addPictureOverlay(gifPath, image);
    else
        addTextOverlay(QStringLiteral("MW"), font, image);

    Bitmap after;
    image.copyToBitmap(after);
    QCOMPARE(after.format(), Bitmap::Format::Indexed8);
    QCOMPARE(after.palette(), before.palette());
    // A grey g is (255 - g)² + 2g² away from pure red, which is least at g = 85. Nearness in RGB
    // decides here, not how bright red looks.
    const uint8_t nearestRed = static_cast<uint8_t>(nearestIndex(before.palette(), qRgb(255, 0, 0)));
    const uint8_t nearestWhite = static_cast<uint8_t>(nearestIndex(before.palette(), white));
    bool redSeen = false;
    bool whiteSeen = false;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            const uint8_t index = after.scanLine(y)[x];
            const bool changed = index != before.scanLine(y)[x];
            // Only changed pixels count, because the gradient may already contain the same grey
            // where nothing was drawn.
            redSeen = redSeen || (changed && index == nearestRed);
            whiteSeen = whiteSeen || (changed && index == nearestWhite);
            // Text has blended edges that this test does not predict, so for text it is enough
            // that both greys turn up.
            if (!picture)
                continue;
            // 0, with no alpha, is no colour a GIF holds: it stands for "not drawn here".
            const QRgb shown = gif.shownAt(QPoint(x, y) - QPoint(97 - 35 - 2, 61 - 39 - 2), 0);
            // Black from the GIF is not mistaken for "not drawn", since qRgb sets the alpha bits
            // and makes it 0xff000000 rather than 0.
            const int expected = shown ? nearestIndex(before.palette(), shown) : before.scanLine(y)[x];
            QCOMPARE(int(index), expected);
        }
    }
    QVERIFY2(redSeen, "red must come out as the grey nearest to it");
    if (!picture)
        QVERIFY2(whiteSeen, "the outline must come out as the grey nearest to white");
}

QTEST_MAIN(TestOverlays)
#include "tst_overlays.moc"
