/*
 * Pins the arithmetic of two ways to scale a bitmap, a quick one with four taps and a smooth one
 * with a Lanczos filter, down to single grey levels. The lowest tests check mulDiv and the filter
 * curve, the next ones call resampleBitmap and smoothResampleBitmap with a destination whose size
 * sets the scale, and the last go through resizeImage, which works on a JpegImage. Small tables of
 * grey levels serve as input and expected output. The tests at the end cover resizing to nothing,
 * pictures that fail to decode and steps that run past the edge.
 */
#include "common/Error.h"
#include "imaging/Resampler.h"
#include "imaging/SmoothReducer.h"
#include "support/ImageFixtures.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <jerror.h>

using namespace tovi;

using Rows = QList<QList<int>>;
// Lets a data column hold the enum. Rows needs no such line, because Qt registers a QList of a
// known type by itself.
Q_DECLARE_METATYPE(tovi::Resampling)

namespace {

Bitmap greyBitmap(const Rows& rows)
{
    // The first row sets the width, so the table must have at least one row and no row may be
    // shorter than the first.
    Bitmap bitmap(static_cast<int>(rows.first().size()), static_cast<int>(rows.size()));
    for (int y = 0; y < bitmap.height(); ++y) {
        uint8_t* line = bitmap.scanLine(y);
        for (int x = 0; x < bitmap.width(); ++x)
            line[3 * x] = line[3 * x + 1] = line[3 * x + 2] = static_cast<uint8_t>(rows[y][x]);
    }
    return bitmap;
}

// The grey level of every pixel, or -1 where the channels differ.
Rows greyLevels(const Bitmap& bitmap)
{
    Rows rows;
    for (int y = 0; y < bitmap.height(); ++y) {
        QList<int> row;
        for (int x = 0; x < bitmap.width(); ++x) {
            const QRgb c = bitmap.pixel(x, y);
            // A level is never negative, so -1 marks a coloured pixel, which no expected table
            // contains.
            row << (qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) ? qRed(c) : -1);
        }
        rows << row;
    }
    return rows;
}

} // namespace

class TestResampler : public QObject {
    Q_OBJECT

private slots:
    void mulDiv_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("result");
        QTest::newRow("exact") << 6 << 7 << 3 << 14;
        QTest::newRow("below a half rounds down") << 1 << 1 << 3 << 0;
        QTest::newRow("above a half rounds up") << 2 << 1 << 3 << 1;
        // 1 * 1 / 2 is 0.5 and becomes 1. With the sign reversed it becomes -1, so rounding is
        // symmetric around zero and not simply upwards.
        QTest::newRow("a half rounds away from zero") << 1 << 1 << 2 << 1;
        QTest::newRow("a negative half rounds away from zero") << -1 << 1 << 2 << -1;
        // 5 / -2 = -2.5 goes to -3. The sign of the quotient decides the direction, wherever the
        // minus stands.
        QTest::newRow("negative divisor") << 5 << 1 << -2 << -3;
        QTest::newRow("both negative") << -5 << 1 << -2 << 3;
        // 1599 * 65536 = 104792064, and a 500th of it is 209584.128, which rounds down.
        QTest::newRow("no intermediate overflow") << 1599 << 65536 << 500 << 209584;
        // The product is 4 * 10^18, far beyond 32 bits but within 64, so it has to be formed in
        // the wider type before dividing.
        QTest::newRow("large product divided back") << 2000000000 << 2000000000 << 2000000000 << 2000000000;
        // Errors are told by -1, which is also an ordinary result, as in the negative half above.
        // A caller cannot tell the two apart by the value alone.
        QTest::newRow("division by zero") << 5 << 5 << 0 << -1;
        // 65535 * 65536 = 4294901760 is more than an int can hold, and the answer is -1 rather
        // than a wrapped number.
        QTest::newRow("result too large") << 65535 << 65536 << 1 << -1;
        // Written as a subtraction because 2147483648 does not fit an int, so its negative cannot
        // be written as an int literal. One more in b, as in the next row, is out of range.
        QTest::newRow("most negative result fits") << -65536 << 32768 << 1 << int(-2147483647 - 1);
        QTest::newRow("below the most negative") << -65536 << 32769 << 1 << -1;
    }
    void mulDiv()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, c);
        QFETCH(int, result);
        // Qualified because inside the class the plain name means this test function, which takes
        // no arguments.
        QCOMPARE(tovi::mulDiv(a, b, c), result);
    }

    void resample_data()
    {
        QTest::addColumn<Rows>("source");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<Rows>("expected");
        const Rows grid{{0, 10, 20}, {30, 40, 50}, {60, 70, 80}};
        const Rows four{{0, 100, 200, 250}, {0, 100, 200, 250}};
        // The step is (source side - 1) / destination side. From 3 to 2 it is 1, so columns 0 and
        // 1 are taken and column 2 is not reached.
        QTest::newRow("3x3 to 2x2 takes the top-left block") << grid << QSize(2, 2) << Rows{{0, 10}, {30, 40}};
        // The step is 1/4, so the last column sits at 0.75 and gives 191, not 255. Fractions are
        // cut off: 63.75 becomes 63 and 127.5 becomes 127.
        QTest::newRow("right column never reached") << Rows{{0, 255}, {0, 255}} << QSize(4, 2)
                                                    << Rows{{0, 63, 127, 191}, {0, 63, 127, 191}};
        QTest::newRow("4 columns to 3") << four << QSize(3, 2) << Rows{{0, 100, 200}, {0, 100, 200}};
        // The step is 3/2, so the second column lies halfway between 100 and 200 and gives 150.
        QTest::newRow("4 columns to 2") << four << QSize(2, 2) << Rows{{0, 150}, {0, 150}};
        // 85 needs the lower row's extra 1/65536, 169 the rounded split of the weights.
        QTest::newRow("weights add up to 65537, split rounded")
            << Rows{{0, 255}, {255, 0}} << QSize(3, 2) << Rows{{0, 85, 169}, {127, 127, 127}};
        // Equal sizes need a case of their own. With the usual step of 2/3 the second column would
        // come out as 6 instead of 10.
        QTest::newRow("same size copies the pixels") << grid << QSize(3, 3) << grid;
        // With a single column the step is 0 and there is no right neighbour to read, so the one
        // column must serve for both.
        QTest::newRow("one pixel wide source repeats its column")
            << Rows{{0}, {255}} << QSize(2, 4) << Rows{{0, 0}, {63, 63}, {127, 127}, {191, 191}};
        QTest::newRow("one pixel high source repeats its row")
            << Rows{{0, 255}} << QSize(4, 2) << Rows{{0, 63, 127, 191}, {0, 63, 127, 191}};
        QTest::newRow("destination one row high") << grid << QSize(2, 1) << Rows{{0, 10}};
        QTest::newRow("destination one pixel") << grid << QSize(1, 1) << Rows{{0}};
    }
    void resample()
    {
        QFETCH(Rows, source);
        QFETCH(QSize, size);
        QFETCH(Rows, expected);
        // Not const, because resampleBitmap may convert its source in place, as
        // paletteSourceIsConverted shows.
        Bitmap from = greyBitmap(source);
        Bitmap to(size.width(), size.height());
        resampleBitmap(from, to);
        QCOMPARE(to.width(), size.width());
        QCOMPARE(to.height(), size.height());
        QCOMPARE(greyLevels(to), expected);
    }

    void uniformColourStaysExact_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::newRow("reduce") << QSize(35, 39) << QSize(12, 7);
        QTest::newRow("enlarge") << QSize(7, 5) << QSize(35, 39);
        QTest::newRow("stretch one side") << QSize(35, 39) << QSize(100, 3);
        QTest::newRow("from one pixel") << QSize(1, 1) << QSize(4, 4);
        QTest::newRow("to one pixel") << QSize(35, 39) << QSize(1, 1);
        QTest::newRow("one pixel wide") << QSize(1, 9) << QSize(5, 5);
    }
    void uniformColourStaysExact()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        const QRgb colour = qRgb(12, 200, 77);
        // White is tried as well because it shows any shortfall in the weights: with a sum of
        // 65535 out of 65536 it would be cut to 254.
        for (int level : {0, 255}) {
            const QRgb wanted = level == 0 ? colour : qRgb(255, 255, 255);
            Bitmap source(from.width(), from.height());
            for (int y = 0; y < source.height(); ++y)
                for (int x = 0; x < source.width(); ++x) {
                    // The 24-bit format stores blue first. Three different channel values make a
                    // swapped order visible.
                    uint8_t* p = source.scanLine(y) + 3 * x;
                    p[0] = static_cast<uint8_t>(qBlue(wanted));
                    p[1] = static_cast<uint8_t>(qGreen(wanted));
                    p[2] = static_cast<uint8_t>(qRed(wanted));
                }
            Bitmap destination(to.width(), to.height());
            resampleBitmap(source, destination);
            for (int y = 0; y < destination.height(); ++y)
                for (int x = 0; x < destination.width(); ++x)
                    QCOMPARE(destination.pixel(x, y), wanted);
        }
    }

    // Lines one pixel wide, by rows, columns or both: detail finer than the destination can
    // hold. The Lanczos filter, widened by the reduction, turns it into an even grey even
    // where the destination's pixels do not line up with the source's and at the edges,
    // while four taps pick lines here and there.
    void smoothReductionBlendsFineLines_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<Resampling>("resampling");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        // Half of the source pixels are white in each pattern, so a perfect blend is 127.5 and the
        // smooth rows allow 127 to 128. At 2.4:1 the filter spans fewer lines, and one level more
        // is allowed either way.
        for (const char* pattern : {"columns", "rows", "grid"}) {
            QTest::addRow("%s, smooth 6:1", pattern) << QString::fromLatin1(pattern) << QSize(100, 50) << Resampling::Smooth << 127 << 128;
            QTest::addRow("%s, smooth 6.67:1", pattern) << QString::fromLatin1(pattern) << QSize(90, 45) << Resampling::Smooth << 127 << 128;
            QTest::addRow("%s, smooth 2.4:1", pattern) << QString::fromLatin1(pattern) << QSize(250, 125) << Resampling::Smooth << 126 << 129;
            // The range here excludes nothing. What four taps must show is checked separately at
            // the end of the test.
            QTest::addRow("%s, four taps", pattern) << QString::fromLatin1(pattern) << QSize(100, 50) << Resampling::FourTap << 0 << 255;
        }
    }
    void smoothReductionBlendsFineLines()
    {
        QFETCH(QString, pattern);
        QFETCH(QSize, to);
        QFETCH(Resampling, resampling);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        Bitmap source(600, 300);
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 600; ++x) {
                // The third case, "grid", is a checkerboard: a pixel is white if exactly one of
                // its coordinates is odd.
                const bool on = pattern == QLatin1String("columns") ? x % 2 == 1
                    : pattern == QLatin1String("rows")              ? y % 2 == 1
                                                                    : (x % 2 == 1) != (y % 2 == 1);
                std::fill_n(source.scanLine(y) + 3 * x, 3, on ? uint8_t{255} : uint8_t{0});
            }
        }
        JpegImage image;
        image.assign(source);
        resizeImage(to.width(), to.height(), image, resampling);
        const Rows levels = greyLevels(image.decodedBitmap());
        QCOMPARE(levels.size(), to.height());
        int low = 255;
        int high = 0;
        for (const QList<int>& row : levels) {
            QCOMPARE(row.size(), to.width());
            for (int level : row) {
                // Fails on the -1 that greyLevels gives for a pixel whose channels differ: a grey
                // source must stay grey.
                QVERIFY(level >= 0);
                low = std::min(low, level);
                high = std::max(high, level);
            }
        }
        QVERIFY2(low >= lowest && high <= highest, qPrintable(QStringLiteral("%1..%2").arg(low).arg(high)));
        // Makes sure the pattern really is hard to reduce. For columns the step is 599 / 100 =
        // 5.99, so the taps drift from even columns on the left to odd ones on the right: column 1
        // reads near 6, which is black, and column 99 near 593, which is white.
        if (resampling == Resampling::FourTap)
            QVERIFY2(low < 64 && high > 192, qPrintable(QStringLiteral("%1..%2").arg(low).arg(high)));
    }

    // The filter's shape: 1 at the centre, 0 at the other whole numbers, a negative lobe
    // between 1 and 2, nothing from 3 on.
    void lanczosKernel_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("value");
        QTest::newRow("0") << 0.0 << 1.0;
        // The kernel is sinc(x) * sinc(x / 3). At 1/2 that is 0.63662 * 0.95493 = 0.60793, and the
        // next row expects the same on the negative side.
        QTest::newRow("1/2") << 0.5 << 0.607927101854027;
        QTest::newRow("-1/2") << -0.5 << 0.607927101854027;
        QTest::newRow("1") << 1.0 << 0.0;
        QTest::newRow("3/2") << 1.5 << -0.135094911523117;
        QTest::newRow("2") << 2.0 << 0.0;
        QTest::newRow("5/2") << 2.5 << 0.024317084074161;
        QTest::newRow("3") << 3.0 << 0.0;
        QTest::newRow("7") << 7.0 << 0.0;
    }
    void lanczosKernel()
    {
        QFETCH(double, x);
        QFETCH(double, value);
        // The bound is absolute because a relative one fails around zero, where the sine of a
        // multiple of pi in doubles leaves a tiny remainder instead of 0.
        QVERIFY2(std::abs(lanczos::kernel(x) - value) < 1e-12, qPrintable(QString::number(lanczos::kernel(x), 'g', 17)));
    }

    // A step reduced 2:1 and enlarged 1:2, as a floating-point model of the filter makes
    // them: the step spreads over the filter's width and rings a little (clipped at 0 and
    // 255), and the two sides mirror each other. Beyond the edges the picture is mirrored.
    void smoothStep_data()
    {
        QTest::addColumn<Rows>("source");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<Rows>("expected");
        const QList<int> step{0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255};
        // The mirror shows in the pairs from both ends, which add up to 255: 1 + 254, 0 + 255 and
        // 14 + 241. In the enlargement 54 + 201 does the same.
        QTest::newRow("reduced 2:1") << Rows{step} << QSize(6, 1) << Rows{{1, 0, 14, 241, 255, 254}};
        QTest::newRow("enlarged 1:2") << Rows{{0, 0, 255, 255}} << QSize(8, 1) << Rows{{0, 0, 0, 54, 201, 255, 255, 255}};
    }
    void smoothStep()
    {
        QFETCH(Rows, source);
        QFETCH(QSize, size);
        QFETCH(Rows, expected);
        Bitmap to(size.width(), size.height());
        // A temporary can be passed as the source here, so the smooth variant, unlike
        // resampleBitmap, does not change its input.
        smoothResampleBitmap(greyBitmap(source), to);
        QCOMPARE(greyLevels(to), expected);
    }

    void smoothKeepsUniformColour_data()
    {
        QTest::addColumn<QSize>("to");
        QTest::newRow("reduce") << QSize(12, 7);
        QTest::newRow("enlarge") << QSize(70, 80);
        // Columns grow from 35 to 100 while rows shrink from 39 to 3, so the two directions need
        // filters of different width in one call.
        QTest::newRow("one side each way") << QSize(100, 3);
        QTest::newRow("to one pixel") << QSize(1, 1);
        QTest::newRow("to one row") << QSize(35, 1);
    }
    void smoothKeepsUniformColour()
    {
        QFETCH(QSize, to);
        // Black and white lie at the ends of the range, where the filter's negative lobes could
        // push a sum outside if the weights did not add up exactly.
        for (const QRgb colour : {qRgb(12, 200, 77), qRgb(255, 255, 255), qRgb(0, 0, 0)}) {
            JpegImage image;
            image.assign(fixtures::flat(35, 39, colour));
            resizeImage(to.width(), to.height(), image, Resampling::Smooth);
            // A reference to the bitmap inside the image, so it is valid only while image lives
            // and is not changed.
            const Bitmap& result = image.decodedBitmap();
            QCOMPARE(QSize(result.width(), result.height()), to);
            for (int y = 0; y < result.height(); ++y)
                for (int x = 0; x < result.width(); ++x)
                    QCOMPARE(result.pixel(x, y), colour);
        }
    }

    // The same pixels on every machine and with every compiler: the weights come from
    // plain double arithmetic, the filtering is integer, and the loops over 32, 16 and
    // single values of a row (a 39-pixel row has 117 values: each kind of loop) add the
    // same products. A checksum of a reduction and an enlargement of a busy picture pins them.
    void smoothIsTheSameEverywhere_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<quint16>("checksum");
        QTest::newRow("35 x 39 reduced to 13 x 11") << QSize(35, 39) << QSize(13, 11) << quint16(32010);
        QTest::newRow("35 x 39 enlarged to 61 x 87") << QSize(35, 39) << QSize(61, 87) << quint16(54922);
        // The 117 values of a row split into 96 for the loop over 32, 16 for the loop over 16 and
        // 5 single ones.
        QTest::newRow("39 x 35 reduced to 11 x 13") << QSize(39, 35) << QSize(11, 13) << quint16(6201);
    }
    void smoothIsTheSameEverywhere()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QFETCH(quint16, checksum);
        Bitmap source(from.width(), from.height());
        // x counts channel values rather than pixels, so the three channels of a pixel differ and
        // mixing them up would change the checksum. A change to this formula makes all three
        // recorded checksums invalid.
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < 3 * source.width(); ++x)
                source.scanLine(y)[x] = static_cast<uint8_t>((x * x * 7 + y * 13 + x * y) % 256);
        Bitmap destination(to.width(), to.height());
        smoothResampleBitmap(source, destination);
        // Collects just the 3 * width bytes of pixels per row, so whatever a row may hold beyond
        // them has no influence on the checksum.
        QByteArray pixels;
        for (int y = 0; y < destination.height(); ++y)
            pixels.append(reinterpret_cast<const char*>(destination.scanLine(y)), 3 * destination.width());
        QCOMPARE(qChecksum(pixels), checksum);
    }

    void paletteSourceIsConverted()
    {
        Bitmap source(3, 2, Bitmap::Format::Indexed8);
        // Blending index numbers would give meaningless colours, so the source has to become
        // 24-bit first.
        source.setPalette({qRgb(0, 0, 0), qRgb(10, 20, 30)});
        for (int y = 0; y < 2; ++y)
            std::fill_n(source.scanLine(y), 3, uint8_t{1});
        Bitmap destination(5, 4);
        resampleBitmap(source, destination);
        // The conversion happens in the caller's own bitmap: after the call it has no longer the
        // format it was made with.
        QCOMPARE(source.format(), Bitmap::Format::Bgr24);
        QCOMPARE(destination.pixel(4, 3), qRgb(10, 20, 30));
    }

    void resizeReplacesThePicture()
    {
        const QString path = m_dir.filePath("source.jpg");
        saveJpeg(fixtures::gradient(35, 39, 150), 50, path);
        JpegImage image;
        // Set before loading a file that was saved at 50. Neither loading nor resizing may replace
        // it, as it is the quality the result will be saved with.
        image.setQuality(77);
        image.loadFromFile(path);
        resizeImage(20, 15, image);
        QCOMPARE(image.width(), 20);
        QCOMPARE(image.height(), 15);
        QCOMPARE(image.quality(), 77);
        // The old compressed bytes show the old size, so they must be gone or saving could write
        // them out again.
        QVERIFY(image.compressedData().isEmpty());
        image.saveToFile(m_dir.filePath("small.jpg"));
        JpegImage saved;
        saved.loadFromFile(m_dir.filePath("small.jpg"));
        QCOMPARE(saved.width(), 20);
        QCOMPARE(saved.height(), 15);
    }

    void resizeToOwnSizeReencodes()
    {
        const QString path = m_dir.filePath("source.jpg");
        saveJpeg(fixtures::gradient(35, 39, 150), 50, path);
        JpegImage image;
        image.loadFromFile(path);
        Bitmap before;
        image.copyToBitmap(before);
        // Equal size is no reason to skip the work: the pixels stay the same, yet the image counts
        // as changed and is encoded anew, so the saved file differs from the source.
        resizeImage(35, 39, image);
        Bitmap after;
        image.copyToBitmap(after);
        QCOMPARE(after.wrap(), before.wrap());
        image.saveToFile(m_dir.filePath("copy.jpg"));
        QVERIFY(fileBytes(m_dir.filePath("copy.jpg")) != fileBytes(path));
    }

    void zeroSideGivesEmptyPicture_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("width 0") << QSize(0, 5);
        QTest::newRow("height 0") << QSize(5, 0);
        QTest::newRow("negative width") << QSize(-3, 5);
    }
    void zeroSideGivesEmptyPicture()
    {
        JpegImage image;
        image.assign(fixtures::gradient(35, 39, 150));
        QFETCH(QSize, size);
        // A side of zero or less is accepted without an error and leaves a picture with no pixels,
        // which saves as a file of zero bytes.
        resizeImage(size.width(), size.height(), image);
        const QString path = m_dir.filePath("empty.jpg");
        image.saveToFile(path);
        QCOMPARE(fileBytes(path), QByteArray());
    }

    void undecodableImageStaysUnchanged()
    {
        // A quantisation table that is referenced but never defined is only noticed when decoding.
        const QString good = m_dir.filePath("good.jpg");
        saveJpeg(fixtures::gradient(35, 39, 150), 80, good);
        QByteArray bytes = fileBytes(good);
        // Finds the baseline frame header. After marker (2), length (2), precision (1), height
        // (2), width (2) and component count (1) comes the first component: its id at offset 10,
        // sampling at 11 and quantisation table number at 12.
        const qsizetype frame = bytes.indexOf("\xFF\xC0");
        QVERIFY(frame > 0);
        bytes[frame + 12] = 3;
        const QString path = m_dir.filePath("bad.jpg");
        writeFileBytes(path, bytes);
        JpegImage image;
        image.loadFromFile(path);
        // Stays empty if nothing is thrown, so the comparison below fails in that case too.
        QString message;
        try {
            resizeImage(10, 10, image);
        } catch (const Error& error) {
            message = error.message();
        }
        // The error number comes from the library's own header, so the test follows its numbering
        // instead of repeating a figure.
        QCOMPARE(message, QStringLiteral("Cannot read \"%1\": JPEG error #%2 (Quantization table 0x03 was not defined)")
                              .arg(path).arg(JERR_NO_QUANT_TABLE));
        // Decoding fails before anything is replaced, so the size and the loaded bytes are still
        // those of the original.
        QCOMPARE(image.width(), 35);
        QCOMPARE(image.compressedData(), bytes);
    }

    void hugeEnlargementStopsAtTheLastColumn()
    {
        // The rounded step would walk past the source's last column without the clamp.
        Bitmap source = greyBitmap({{0, 255, 255}, {0, 255, 255}});
        Bitmap destination(262000, 2); // step 131072 / 262000 rounds up to 1
        // With a step of 1/65536 the last column works out at 261999 / 65536, almost 4, while the
        // source has columns 0 to 2. Held at the last one, it gives white.
        resampleBitmap(source, destination);
        QCOMPARE(destination.pixel(261999, 1), qRgb(255, 255, 255));
    }

    void emptySourceCannotBeStretched()
    {
        Bitmap source;
        Bitmap destination(4, 4);
        // An empty source has no pixel to take a colour from, so this is an error, whereas an
        // empty destination size in resizeImage is accepted.
        QVERIFY_THROWS_EXCEPTION(Error, resampleBitmap(source, destination));
    }

private:
    // Encodes through a separate image, so the image under test starts from a file and not from a
    // bitmap it was handed.
    static void saveJpeg(const Bitmap& bitmap, int quality, const QString& path)
    {
        JpegImage image;
        image.setQuality(quality);
        image.assign(bitmap);
        image.saveToFile(path);
    }

    // Shared by the tests that write files. Those that need source.jpg write it first, so they do
    // not depend on the order in which they run.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestResampler)
#include "tst_resampler.moc"
