#include "common/Error.h"
#include "imaging/JpegImage.h"
#include "imaging/PixelMemory.h"
#include "support/ImageFixtures.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>

using namespace tovi;

namespace {

QByteArray encoded(const Bitmap& bitmap, int quality, bool progressive = false, bool greyscale = false)
{
    JpegImage image;
    image.setQuality(quality);
    image.setProgressive(progressive);
    image.setGreyscale(greyscale);
    image.assign(bitmap);
    QTemporaryDir dir;
    image.saveToFile(dir.filePath("out.jpg"));
    return fileBytes(dir.filePath("out.jpg"));
}

// What libjpeg itself reads from the bytes, independent of JpegImage.
struct Inspection {
    int components = 0;
    bool multipleScans = false;
    QImage rgb;
};

Inspection inspect(const QByteArray& bytes)
{
    jpeg_decompress_struct codec{};
    jpeg_error_mgr errors;
    codec.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&codec);
    jpeg_mem_src(&codec, reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    jpeg_read_header(&codec, TRUE);
    Inspection result;
    result.components = codec.num_components;
    result.multipleScans = jpeg_has_multiple_scans(&codec);
    codec.out_color_space = JCS_RGB;
    jpeg_start_decompress(&codec);
    result.rgb = QImage(codec.output_width, codec.output_height, QImage::Format_RGB888);
    while (codec.output_scanline < codec.output_height) {
        JSAMPROW row = result.rgb.scanLine(codec.output_scanline);
        jpeg_read_scanlines(&codec, &row, 1);
    }
    jpeg_finish_decompress(&codec);
    jpeg_destroy_decompress(&codec);
    return result;
}

QByteArray cmykJpeg(int width, int height)
{
    jpeg_compress_struct codec{};
    jpeg_error_mgr errors;
    codec.err = jpeg_std_error(&errors);
    jpeg_create_compress(&codec);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&codec, &buffer, &size);
    codec.image_width = width;
    codec.image_height = height;
    codec.input_components = 4;
    codec.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&codec);
    jpeg_start_compress(&codec, TRUE);
    QByteArray row(width * 4, char(90));
    while (codec.next_scanline < codec.image_height) {
        JSAMPROW pointer = reinterpret_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&codec, &pointer, 1);
    }
    jpeg_finish_compress(&codec);
    jpeg_destroy_compress(&codec);
    QByteArray bytes(reinterpret_cast<const char*>(buffer), size);
    free(buffer);
    return bytes;
}

} // namespace

class TestJpegImage : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void loadKeepsBytesAndHeaderSize()
    {
        const QString path = m_dir.filePath("source.jpg");
        writeFileBytes(path, encoded(fixtures::gradient(35, 39), 75));
        JpegImage image;
        image.setQuality(33);
        image.loadFromFile(path);
        QCOMPARE(image.compressedData(), fileBytes(path));
        QCOMPARE(image.width(), 35);
        QCOMPARE(image.height(), 39);
        QVERIFY(!image.hasBitmap());
        QCOMPARE(image.quality(), 33);
    }

    void unchangedImageSavesSameBytes_data()
    {
        QTest::addColumn<bool>("progressive");
        QTest::addColumn<bool>("viaAssign");
        QTest::newRow("loaded image is copied byte for byte") << false << false;
        QTest::newRow("progressive source is copied byte for byte") << true << false;
        QTest::newRow("assigned image shares the loaded bytes") << false << true;
    }
    void unchangedImageSavesSameBytes()
    {
        QFETCH(bool, progressive);
        QFETCH(bool, viaAssign);
        const QString source = m_dir.filePath("source.jpg");
        writeFileBytes(source, encoded(fixtures::gradient(35, 39), 60, progressive));
        JpegImage loaded;
        loaded.loadFromFile(source);
        Bitmap ignored;
        loaded.copyToBitmap(ignored); // a held bitmap alone is no change
        JpegImage thumbnail;
        thumbnail.setQuality(5);
        thumbnail.assign(loaded);
        JpegImage& saved = viaAssign ? thumbnail : loaded;
        saved.setQuality(5);
        saved.saveToFile(m_dir.filePath("copy.jpg"));
        QCOMPARE(fileBytes(m_dir.filePath("copy.jpg")), fileBytes(source));
    }

    void encodesAtOwnQuality_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("other");
        QTest::addColumn<bool>("same");
        QTest::newRow("quality changes the bytes") << 50 << 100 << false;
        QTest::newRow("quality 0 acts as 1") << 0 << 1 << true;
        QTest::newRow("above 100 acts as 100") << 150 << 100 << true;
    }
    void encodesAtOwnQuality()
    {
        QFETCH(int, quality);
        QFETCH(int, other);
        QFETCH(bool, same);
        const Bitmap bitmap = fixtures::gradient(35, 39);
        const QByteArray first = encoded(bitmap, quality);
        const QByteArray second = encoded(bitmap, other);
        QVERIFY(!first.isEmpty());
        if (same)
            QCOMPARE(first, second);
        else
            QVERIFY(first.size() < second.size());
    }

    void encodesColoursInTheirChannels()
    {
        const Bitmap bitmap = fixtures::gradient(35, 39);
        const Inspection decoded = inspect(encoded(bitmap, 100));
        QCOMPARE(decoded.components, 3);
        QCOMPARE(decoded.rgb.size(), QSize(35, 39));
        for (QPoint point : {QPoint(0, 0), QPoint(17, 20), QPoint(34, 38)}) {
            const QRgb want = bitmap.pixel(point.x(), point.y());
            const QRgb got = decoded.rgb.pixel(point);
            QVERIFY2(qAbs(qRed(got) - qRed(want)) <= 6 && qAbs(qGreen(got) - qGreen(want)) <= 6
                         && qAbs(qBlue(got) - qBlue(want)) <= 6,
                     qPrintable(QStringLiteral("at %1,%2").arg(point.x()).arg(point.y())));
        }
    }

    void decodesColourTo24Bits()
    {
        const QString path = m_dir.filePath("source.jpg");
        const Bitmap original = fixtures::gradient(35, 39);
        writeFileBytes(path, encoded(original, 100));
        JpegImage image;
        image.loadFromFile(path);
        Bitmap bitmap;
        image.copyToBitmap(bitmap);
        QCOMPARE(bitmap.format(), Bitmap::Format::Bgr24);
        QCOMPARE(bitmap.width(), 35);
        QCOMPARE(bitmap.height(), 39);
        const QRgb want = original.pixel(30, 5);
        const QRgb got = bitmap.pixel(30, 5);
        QVERIFY(qAbs(qRed(got) - qRed(want)) <= 6 && qAbs(qBlue(got) - qBlue(want)) <= 6);
    }

    void progressiveFollowsTheSource_data()
    {
        QTest::addColumn<bool>("progressive");
        QTest::newRow("progressive source re-encodes progressive") << true;
        QTest::newRow("baseline source re-encodes baseline") << false;
    }
    void progressiveFollowsTheSource()
    {
        QFETCH(bool, progressive);
        const QString path = m_dir.filePath("source.jpg");
        writeFileBytes(path, encoded(fixtures::gradient(35, 39), 80, progressive));
        QCOMPARE(inspect(fileBytes(path)).multipleScans, progressive);
        JpegImage image;
        image.setProgressive(!progressive);
        image.loadFromFile(path);
        QCOMPARE(image.progressive(), progressive);
        image.assign(fixtures::gradient(21, 13));
        image.saveToFile(m_dir.filePath("out.jpg"));
        QCOMPARE(inspect(fileBytes(m_dir.filePath("out.jpg"))).multipleScans, progressive);
    }

    void freshImageEncodesBaseline()
    {
        const QString path = m_dir.filePath("source.jpg");
        writeFileBytes(path, encoded(fixtures::gradient(35, 39), 80, true));
        JpegImage full;
        full.loadFromFile(path);
        JpegImage thumbnail;
        thumbnail.assign(full);
        Bitmap bitmap;
        thumbnail.copyToBitmap(bitmap);
        thumbnail.assign(bitmap);
        thumbnail.saveToFile(m_dir.filePath("thumb.jpg"));
        QVERIFY(!inspect(fileBytes(m_dir.filePath("thumb.jpg"))).multipleScans);
    }

    void greySourceDecodesToPalette()
    {
        const QString path = m_dir.filePath("grey.jpg");
        writeFileBytes(path, encoded(fixtures::gradient(35, 39), 90, false, true));
        QCOMPARE(inspect(fileBytes(path)).components, 1);
        JpegImage image;
        image.loadFromFile(path);
        Bitmap bitmap;
        image.copyToBitmap(bitmap);
        QCOMPARE(bitmap.format(), Bitmap::Format::Indexed8);
        QCOMPARE(bitmap.width(), 35);
        QCOMPARE(bitmap.palette().size(), 236);
        for (QRgb entry : bitmap.palette())
            QVERIFY(qRed(entry) == qGreen(entry) && qGreen(entry) == qBlue(entry));
        QCOMPARE(bitmap.palette().first(), qRgb(0, 0, 0));
        QCOMPARE(bitmap.palette().last(), qRgb(255, 255, 255));
    }

    void decodesOnce()
    {
        const QString path = m_dir.filePath("source.jpg");
        writeFileBytes(path, encoded(fixtures::gradient(35, 39), 80));
        const int before = JpegImage::decodeCount();
        JpegImage full;
        full.loadFromFile(path);
        QCOMPARE(JpegImage::decodeCount(), before);
        Bitmap bitmap;
        full.copyToBitmap(bitmap);
        full.copyToBitmap(bitmap);
        JpegImage thumbnail;
        thumbnail.assign(full);
        thumbnail.copyToBitmap(bitmap);
        QCOMPARE(JpegImage::decodeCount(), before + 1);
        QCOMPARE(bitmap.width(), 35);
    }

    // A photo-sized block freed while kept serves the next decode uncleared; the
    // bytes the decoder leaves alone (row padding) must still come out zero.
    void decodeReusesKeptMemoryAndClearsPadding()
    {
        const int width = 1401; // 4203 bytes a row, one byte of padding
        const int height = 1000;
        const QString path = m_dir.filePath("large.jpg");
        writeFileBytes(path, encoded(fixtures::gradient(width, height), 90));
        JpegImage reference;
        reference.loadFromFile(path);
        const Bitmap expected = reference.decodedBitmap();
        const int mappedBefore = SpareBlocks::mappedCount();
        {
            const SpareBlocks keep;
            {
                Bitmap dirty(width, height);
                for (int y = 0; y < height; ++y)
                    std::memset(dirty.scanLine(y), 0xab, static_cast<size_t>(dirty.bytesPerLine()));
            }
            QCOMPARE(SpareBlocks::spareCount(), 1);
            JpegImage image;
            image.loadFromFile(path);
            const Bitmap& decoded = image.decodedBitmap();
            QCOMPARE(SpareBlocks::spareCount(), 0);
            QCOMPARE(SpareBlocks::mappedCount(), mappedBefore + 1);
            for (int y = 0; y < height; ++y) {
                QCOMPARE(decoded.scanLine(y)[3 * width], uint8_t(0));
                QVERIFY(std::memcmp(decoded.scanLine(y), expected.scanLine(y), 3 * width) == 0);
            }
        }
        QCOMPARE(SpareBlocks::mappedCount(), mappedBefore);
    }

    void emptyPicturesSaveEmptyFiles_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("assigned");
        QTest::newRow("fresh image") << 0 << 0 << false;
        QTest::newRow("bitmap without pixels") << 0 << 0 << true;
        QTest::newRow("bitmap of width 0") << 0 << 7 << true;
        QTest::newRow("bitmap of height 0") << 7 << 0 << true;
    }
    void emptyPicturesSaveEmptyFiles()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, assigned);
        JpegImage image;
        if (assigned)
            image.assign(Bitmap(width, height));
        const QString path = m_dir.filePath("empty.jpg");
        writeFileBytes(path, "old content");
        image.saveToFile(path);
        QCOMPARE(fileBytes(path), QByteArray());
    }

    void emptyFileLoadsWithoutPixels()
    {
        const QString path = m_dir.filePath("empty.jpg");
        writeFileBytes(path, QByteArray());
        JpegImage image;
        image.loadFromFile(path);
        QCOMPARE(image.width(), 0);
        QCOMPARE(image.height(), 0);
        Bitmap bitmap(3, 3);
        image.copyToBitmap(bitmap);
        QVERIFY(bitmap.isEmpty());
        image.saveToFile(m_dir.filePath("copy.jpg"));
        QCOMPARE(fileBytes(m_dir.filePath("copy.jpg")), QByteArray());
    }

    void truncatedScanStillDecodes()
    {
        const QByteArray whole = encoded(fixtures::gradient(35, 39), 90);
        const qsizetype scan = whole.indexOf("\xFF\xDA");
        QVERIFY(scan > 0);
        const QString path = m_dir.filePath("cut.jpg");
        writeFileBytes(path, whole.left((scan + whole.size()) / 2));
        JpegImage image;
        image.loadFromFile(path);
        Bitmap bitmap;
        image.copyToBitmap(bitmap);
        QCOMPARE(bitmap.width(), 35);
        QCOMPARE(bitmap.height(), 39);
    }

    void loadFailures_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        const QByteArray whole = encoded(fixtures::gradient(35, 39), 90);
        QTest::newRow("missing file") << QByteArray() << QStringLiteral("Cannot open file \"%1\". No such file or directory");
        QTest::newRow("not a JPEG") << QByteArray("GIF89a, not a JPEG at all")
                                    << QStringLiteral("JPEG error #%1").arg(JERR_NO_SOI);
        QTest::newRow("cut after the JFIF marker") << whole.left(20)
                                               << QStringLiteral("JPEG error #%1").arg(JERR_NO_IMAGE);
        QTest::newRow("CMYK source") << cmykJpeg(9, 7)
                                     << QStringLiteral("Cannot read \"%1\": CMYK JPEG files are not supported");
    }
    void loadFailures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        const QString path = m_dir.filePath("bad.jpg");
        if (!content.isEmpty())
            writeFileBytes(path, content);
        const QString good = m_dir.filePath("good.jpg");
        writeFileBytes(good, encoded(fixtures::gradient(35, 39), 80));
        JpegImage image;
        image.loadFromFile(good);
        if (expected.contains(QLatin1String("%1")))
            expected = expected.arg(path);
        QCOMPARE(errorOf([&] { image.loadFromFile(path); }), expected);
        QCOMPARE(image.width(), 35); // a failed load leaves the image as it was
        QCOMPARE(image.compressedData(), fileBytes(good));
    }

    void unwritableDestination()
    {
        JpegImage image;
        image.assign(fixtures::gradient(5, 5));
        const QString path = m_dir.filePath("missing/out.jpg");
        QCOMPARE(errorOf([&] { image.saveToFile(path); }),
                 QStringLiteral("Cannot create file \"%1\". No such file or directory").arg(path));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestJpegImage)
#include "tst_jpegimage.moc"
