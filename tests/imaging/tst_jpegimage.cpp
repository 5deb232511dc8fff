/*
 * Writes JPEG files with JpegImage or with libjpeg, loads them back and checks bytes, sizes,
 * pixels and error texts. A JpegImage holds compressed bytes, a bitmap decoded from them on
 * demand, or both. Loading keeps the bytes as they are, reading the picture decodes them at most
 * once, and assigning a bitmap makes the next save encode anew. So that JpegImage is not its own
 * judge, results are also read by libjpeg through inspect() and profileIn(), or by Qt's reader.
 * The tests share one temporary folder and overwrite each other's files in it.
 */
#include "common/Error.h"
#include "imaging/JpegImage.h"
#include "imaging/Orientation.h"
#include "imaging/PixelMemory.h"
#include "support/ExifFixtures.h"
#include "support/ImageFixtures.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <jerror.h>
#include <jpeglib.h>

using namespace tovi;

namespace {

// Encodes through a real save and reads the file back. The file lies in a folder of its own, which
// goes away on return, so the tests' files in m_dir are not touched.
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

// The bytes must be a JPEG that libjpeg can read: its standard error handler ends the whole
// process on a fatal error, so a damaged file would stop the test program and not just fail one
// test.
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
    // Must come after jpeg_read_header(), which sets the defaults, and before
    // jpeg_start_decompress(). It makes grey files come out in three channels as well, as the
    // RGB888 image needs.
    codec.out_color_space = JCS_RGB;
    jpeg_start_decompress(&codec);
    result.rgb = QImage(codec.output_width, codec.output_height, QImage::Format_RGB888);
    while (codec.output_scanline < codec.output_height) {
        // libjpeg writes straight into the image's row, which has room for the three bytes a pixel
        // asked for above.
        JSAMPROW row = result.rgb.scanLine(codec.output_scanline);
        jpeg_read_scanlines(&codec, &row, 1);
    }
    jpeg_finish_decompress(&codec);
    jpeg_destroy_decompress(&codec);
    return result;
}

// The same file with its frame header declaring another size.
QByteArray withDeclaredSize(QByteArray bytes, int width, int height)
{
    // FF C0 starts the frame header of a baseline file; a progressive one has FF C2 and would not
    // be found. After the marker come two bytes of length and one of precision, then height and
    // width, high byte first: a height of 5000 is 0x13 0x88. The picture data stay those of the
    // small image.
    const qsizetype frame = bytes.indexOf("\xFF\xC0");
    bytes[frame + 5] = char(height >> 8);
    bytes[frame + 6] = char(height & 0xff);
    bytes[frame + 7] = char(width >> 8);
    bytes[frame + 8] = char(width & 0xff);
    return bytes;
}

QByteArray cmykJpeg(int width, int height)
{
    jpeg_compress_struct codec{};
    jpeg_error_mgr errors;
    codec.err = jpeg_std_error(&errors);
    jpeg_create_compress(&codec);
    // Starting from null, jpeg_mem_dest() allocates the buffer itself and leaves it to the caller
    // to free. Pointer and size are final only after jpeg_finish_compress(), so the bytes are
    // copied after that and the buffer is freed last.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&codec, &buffer, &size);
    codec.image_width = width;
    codec.image_height = height;
    codec.input_components = 4;
    codec.in_color_space = JCS_CMYK;
    // The defaults follow from in_color_space, so it has to be set first; for CMYK input they give
    // a file with four components.
    jpeg_set_defaults(&codec);
    jpeg_start_compress(&codec, TRUE);
    // One row of four bytes a pixel, written again for every line.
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

// The ICC profile libjpeg itself finds in the bytes; empty without one.
QByteArray profileIn(const QByteArray& bytes)
{
    jpeg_decompress_struct codec{};
    jpeg_error_mgr errors;
    codec.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&codec);
    jpeg_mem_src(&codec, reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    // Has to be asked for before the header is read, as libjpeg otherwise skips these markers. ICC
    // profiles are stored in APP2 markers, and 0xFFFF keeps them at full length.
    jpeg_save_markers(&codec, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&codec, TRUE);
    JOCTET* data = nullptr;
    unsigned int length = 0;
    QByteArray profile;
    // Returns false when no complete profile is there. The pointer is then null, which free()
    // accepts.
    if (jpeg_read_icc_profile(&codec, &data, &length))
        profile = QByteArray(reinterpret_cast<const char*>(data), length);
    free(data);
    jpeg_destroy_decompress(&codec);
    return profile;
}

} // namespace

class TestJpegImage : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    // Loading reads the header and keeps the bytes but decodes nothing. The quality is a setting
    // for later encodes, so the 75 of the source does not replace the 33 set before.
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
    // Quality 5 would make a clearly different file, so equal bytes prove that nothing was encoded
    // again. In the last row the bytes come from an image that only took them over from another
    // one.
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
    // The first row expects quality 50 to give fewer bytes than 100; the other two expect values
    // outside 1 to 100 to act exactly as the nearest bound.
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
        // Two corners and a point near the middle. JPEG loses a little even at quality 100, so
        // each channel may be off by up to 6.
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
    // The opposite setting is made before the load, so the source must have overruled it.
    // Assigning a new bitmap then forces a real encode, and that must still follow the source.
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

    // The progressive setting belongs to the image that loaded the file. The thumbnail takes over
    // the progressive bytes of the full image, but once it is given a bitmap it encodes by its own
    // setting, which is baseline.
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

    // A source with one component becomes an 8-bit bitmap whose palette is 236 pure greys from
    // black to white.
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

    // Both images count into the same variable. Loading must leave it at 0, and three reads over
    // two images must bring it to 1, so assign() has to pass on the decoded bitmap along with the
    // bytes.
    void decodesOnce()
    {
        const QString path = m_dir.filePath("source.jpg");
        writeFileBytes(path, encoded(fixtures::gradient(35, 39), 80));
        int decodes = 0;
        JpegImage full;
        full.countDecodesIn(&decodes);
        full.loadFromFile(path);
        QCOMPARE(decodes, 0);
        Bitmap bitmap;
        full.copyToBitmap(bitmap);
        full.copyToBitmap(bitmap);
        JpegImage thumbnail;
        thumbnail.countDecodesIn(&decodes);
        thumbnail.assign(full);
        thumbnail.copyToBitmap(bitmap);
        QCOMPARE(decodes, 1);
        QCOMPARE(bitmap.width(), 35);
    }

    // The smallest eighth whose decode, rounded up as libjpeg rounds it, is at least twice
    // the output both ways.
    void dctScaleFor_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("output");
        QTest::addColumn<int>("eighths");
        // Twice the output is 1200 x 900. 2/8 gives only 1000 x 750, so 3/8 is the first that
        // reaches it.
        QTest::newRow("600 x 450 of 4000 x 3000: 1500 x 1125") << QSize(4000, 3000) << QSize(600, 450) << 3;
        QTest::newRow("200 x 150 of 4000 x 3000: 500 x 375") << QSize(4000, 3000) << QSize(200, 150) << 1;
        QTest::newRow("1000 x 750, exactly half") << QSize(4000, 3000) << QSize(1000, 750) << 4;
        // Twice 2001 is 4002, more than the whole width, so no smaller scale will do and all 8
        // eighths are decoded.
        QTest::newRow("more than half: the whole picture") << QSize(4000, 3000) << QSize(2001, 1500) << 8;
        // 999 * 4/8 is 499.5; only the rounding up makes it the 500 needed.
        QTest::newRow("999 rounds up to 500 at 4/8") << QSize(999, 999) << QSize(250, 250) << 4;
        // The width would be content with 3/8, but the height needs 80: 6/8 of 100 is 75, and 7/8
        // gives 88.
        QTest::newRow("the height decides") << QSize(4000, 100) << QSize(600, 40) << 7;
        QTest::newRow("standing") << QSize(3000, 4000) << QSize(450, 600) << 3;
        // Not even the whole picture is twice the output here, and the answer stops at 8.
        QTest::newRow("enlarged") << QSize(35, 39) << QSize(70, 78) << 8;
    }
    void dctScaleFor()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, output);
        QFETCH(int, eighths);
        QCOMPARE(tovi::dctScaleFor(source, output), eighths);
    }

    // Decoded at a scale, here or ahead: the sizes of the image stay the stored ones until
    // it is decoded; a decode ahead at another scale is not used.
    void decodesAtItsScale_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("aheadAt"); // 0 for no decode ahead
        QTest::addColumn<QSize>("decoded");
        QTest::addColumn<int>("decodes");
        // Sizes round up: 35 * 4/8 = 17.5 gives 18, and 39 * 4/8 = 19.5 gives 20. At 1/8 both 4.4
        // and 4.9 become 5.
        QTest::newRow("4/8 here") << 4 << 0 << QSize(18, 20) << 1;
        QTest::newRow("1/8 here") << 1 << 0 << QSize(5, 5) << 1;
        QTest::newRow("3/8 ahead") << 3 << 3 << QSize(14, 15) << 0;
        QTest::newRow("3/8, ahead at 8/8") << 3 << 8 << QSize(14, 15) << 1;
        QTest::newRow("8/8, ahead at 3/8") << 8 << 3 << QSize(35, 39) << 1;
    }
    void decodesAtItsScale()
    {
        QFETCH(int, scale);
        QFETCH(int, aheadAt);
        QFETCH(QSize, decoded);
        QFETCH(int, decodes);
        const QString path = m_dir.filePath("source.jpg");
        // A single colour looks the same at every scale, so the middle pixel can be checked
        // without knowing how the scaling mixes its neighbours.
        writeFileBytes(path, encoded(fixtures::flat(35, 39, qRgb(40, 160, 220)), 95));
        JpegFile file = readJpegFile(path);
        // Puts a decoded picture into the file before the image takes it over. The image may use
        // it only if both scales agree, and the number of decodes counted below tells whether it
        // did.
        if (aheadAt > 0)
            decodeJpegFile(file, nullptr, false, aheadAt);
        int counted = 0;
        JpegImage image;
        image.countDecodesIn(&counted);
        image.setDecodeScale(scale);
        image.load(std::move(file));
        // Has to be checked before decodedBitmap(), which changes the picture to the scaled size.
        QCOMPARE(QSize(image.width(), image.height()), QSize(35, 39));
        const Bitmap& picture = image.decodedBitmap();
        QCOMPARE(counted, decodes);
        QCOMPARE(QSize(picture.width(), picture.height()), decoded);
        const QRgb middle = picture.pixel(picture.width() / 2, picture.height() / 2);
        QVERIFY(std::abs(qRed(middle) - 40) <= 2 && std::abs(qGreen(middle) - 160) <= 2
                && std::abs(qBlue(middle) - 220) <= 2);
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
        // Decoded before any memory is kept for reuse, so it can serve as the measure for the
        // decode that runs in a used block.
        const Bitmap expected = reference.decodedBitmap();
        const int mappedBefore = SpareBlocks::mappedCount();
        {
            // Freed blocks are kept while this object lives. It is declared before the image below
            // and so destroyed after it, which means that the image's block is also given back
            // before the final count.
            const SpareBlocks keep;
            {
                // Has the size of the coming decode and is filled with 0xab to the end of each
                // row. Freed at the brace, it becomes the one spare block.
                Bitmap dirty(width, height);
                for (int y = 0; y < height; ++y)
                    std::memset(dirty.scanLine(y), 0xab, static_cast<size_t>(dirty.bytesPerLine()));
            }
            QCOMPARE(SpareBlocks::spareCount(), 1);
            JpegImage image;
            image.loadFromFile(path);
            const Bitmap& decoded = image.decodedBitmap();
            // No spare left and only one block more than before: the decode took the dirty block
            // and did not map a new one.
            QCOMPARE(SpareBlocks::spareCount(), 0);
            QCOMPARE(SpareBlocks::mappedCount(), mappedBefore + 1);
            for (int y = 0; y < height; ++y) {
                // The byte after the 4203 used ones. An 0xab here would mean that the padding was
                // left as the earlier user had it.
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
    // The file has content beforehand, so the test tells a save that empties it from one that does
    // nothing. Any picture with a zero side counts as empty, even when the other side is 7.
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
        // Starts with pixels on purpose: copying an empty image must clear the target and not
        // leave the old 3 x 3.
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
        // Cuts halfway between the start of the scan and the end of the file, so the header is
        // whole and some picture data are there. The missing rest is no error, and the bitmap
        // keeps its full size.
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
        // Content with a special meaning: empty stands for no file at all and "FIFO" for a named
        // pipe. In the expected texts %1 becomes the path.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        const QByteArray whole = encoded(fixtures::gradient(35, 39), 90);
        QTest::newRow("missing file") << QByteArray() << QStringLiteral("Cannot open file \"%1\". No such file or directory");
        // The two bytes named in the message are "G" and "I". The error number is taken from
        // libjpeg's own header, as it can differ between builds of the library.
        QTest::newRow("not a JPEG") << QByteArray("GIF89a, not a JPEG at all")
                                    << QStringLiteral("Cannot read \"%1\": JPEG error #") + QString::number(JERR_NO_SOI)
                                           + QStringLiteral(" (Not a JPEG file: starts with 0x47 0x49)");
        // 2 bytes of start marker and 18 of the JFIF segment, so the file ends before any frame
        // header.
        QTest::newRow("cut after the JFIF marker") << whole.left(20)
                                               << QStringLiteral("Cannot read \"%1\": JPEG error #") + QString::number(JERR_NO_IMAGE)
                                                      + QStringLiteral(" (JPEG datastream contains no image)");
        QTest::newRow("CMYK source") << cmykJpeg(9, 7)
                                     << QStringLiteral("Cannot read \"%1\": CMYK JPEG files are not supported");
        QTest::newRow("a named pipe is not waited on") << QByteArray("FIFO")
                                     << QStringLiteral("Cannot open file \"%1\". Not a regular file");
        // 65500 is the largest side libjpeg itself accepts, so this refusal comes from Tovi's own
        // limit on pixels.
        QTest::newRow("header declaring 65500 x 65500") << withDeclaredSize(whole, 65500, 65500)
            << QStringLiteral("Cannot read \"%1\": 65500 x 65500 pixels is more than the 300 megapixels Tovi reads");
        QTest::newRow("header declaring 30000 x 30000") << withDeclaredSize(whole, 30000, 30000)
            << QStringLiteral("Cannot read \"%1\": 30000 x 30000 pixels is more than the 300 megapixels Tovi reads");
    }
    void loadFailures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        const QString path = m_dir.filePath("bad.jpg");
        // All rows use the same name. A pipe left by an earlier row would block the next write,
        // and mkfifo() fails if the file exists.
        QFile::remove(path);
        if (content == "FIFO")
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (!content.isEmpty())
            writeFileBytes(path, content);
        const QString good = m_dir.filePath("good.jpg");
        writeFileBytes(good, encoded(fixtures::gradient(35, 39), 80));
        JpegImage image;
        // The image holds a good picture before the failing load, so the checks at the end can
        // show that it was not touched.
        image.loadFromFile(good);
        if (expected.contains(QLatin1String("%1")))
            expected = expected.arg(path);
        QCOMPARE(errorOf([&] { image.loadFromFile(path); }), expected);
        QCOMPARE(image.width(), 35); // a failed load leaves the image as it was
        QCOMPARE(image.compressedData(), fileBytes(good));
    }

    // 60000 * 5000 is exactly 300 million, so the cap itself is still allowed. A load reads only
    // the header, so it does not matter that the data hold just 35 x 39 pixels.
    void panoramasUpToTheCapLoad()
    {
        const QString path = m_dir.filePath("panorama.jpg");
        writeFileBytes(path, withDeclaredSize(encoded(fixtures::gradient(35, 39), 90), 60000, 5000));
        JpegImage image;
        image.loadFromFile(path);
        QCOMPARE(QSize(image.width(), image.height()), QSize(60000, 5000));
    }

    void progressiveScansAreCapped_data()
    {
        QTest::addColumn<int>("extraScans");
        QTest::addColumn<bool>("refused");
        // jpeg_simple_progression writes 10 scans for a colour picture.
        QTest::newRow("246 repeated scans decode") << 246 << false;
        // 10 + 246 = 256 scans are the most allowed, and 10 + 247 = 257 are refused.
        QTest::newRow("247 are one too many") << 247 << true;
        QTest::newRow("5000 empty scans") << 5000 << true;
    }
    void progressiveScansAreCapped()
    {
        QFETCH(int, extraScans);
        QFETCH(bool, refused);
        const QByteArray whole = encoded(fixtures::gradient(35, 39), 90, true);
        // Within picture data an FF byte is followed by 00, so the last FF DA is a real scan
        // header. The scan runs from there to the two bytes of end marker, which are taken off and
        // put back after the repeats.
        const qsizetype lastScan = whole.lastIndexOf("\xFF\xDA");
        const QByteArray scan = whole.mid(lastScan, whole.size() - 2 - lastScan);
        const QString path = m_dir.filePath("scans.jpg");
        writeFileBytes(path, whole.left(whole.size() - 2) + scan.repeated(extraScans) + "\xFF\xD9");
        JpegImage image;
        // The load must succeed even with too many scans; the refusal comes only when the picture
        // is decoded.
        image.loadFromFile(path);
        Bitmap bitmap;
        QCOMPARE(errorOf([&] { image.copyToBitmap(bitmap); }),
                 refused ? QStringLiteral("Cannot read \"%1\": the file has more than 256 scans").arg(path)
                         : QString());
    }

    // Qt's own reader, turning by the tag, tells what each orientation must look like.
    void turnsUprightWhenAsked_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("upright");
        QTest::addColumn<QString>("decode");
        for (int o = 1; o <= 8; ++o) {
            for (bool upright : {true, false}) {
                for (const char* decode : {"here", "ahead, turned", "ahead, unturned"})
                    QTest::addRow("%d, %s, decoded %s", o, upright ? "upright" : "as stored", decode)
                        << o << upright << QString::fromLatin1(decode);
            }
        }
    }
    // The picture is 64 x 32 with differing quarters, so a quarter turn shows in the size and a
    // mirroring in the colours. However the file was decoded ahead, turned or not, the image must
    // end up as asked and without decoding again.
    void turnsUprightWhenAsked()
    {
        QFETCH(int, orientation);
        QFETCH(bool, upright);
        QFETCH(QString, decode);
        const QByteArray bytes = fixtures::withOrientation(encoded(fixtures::quarters(64, 32), 95), orientation);
        const QString path = m_dir.filePath("tagged.jpg");
        writeFileBytes(path, bytes);

        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer, "jpeg");
        // With the tag ignored, Qt gives the stored picture, which is what an image not set
        // upright has to show.
        reader.setAutoTransform(upright);
        const QImage expected = reader.read();
        QVERIFY(!expected.isNull());

        JpegFile file = readJpegFile(path);
        if (decode != QLatin1String("here"))
            decodeJpegFile(file, nullptr, decode == QLatin1String("ahead, turned"));
        int decodes = 0;
        JpegImage image;
        image.countDecodesIn(&decodes);
        image.setUpright(upright);
        image.load(std::move(file));
        // The tag's value is reported unchanged even when the picture is turned, while the size is
        // the turned one before anything is decoded.
        QCOMPARE(image.orientation(), orientation);
        QCOMPARE(QSize(image.width(), image.height()), expected.size());
        // Refers to a bitmap that the image itself holds, which is why the later assign() is given
        // a copy.
        const Bitmap& picture = image.decodedBitmap();
        QCOMPARE(decodes, decode == QLatin1String("here") ? 1 : 0);
        QCOMPARE(QSize(picture.width(), picture.height()), expected.size());
        QCOMPARE(fixtures::quarterColours([&](int x, int y) { return picture.pixel(x, y); }, picture.width(),
                                picture.height()),
                 fixtures::quarterColours([&](int x, int y) { return expected.pixel(x, y); }, expected.width(),
                                expected.height()));

        // A new encode shows the picture as it now stands, with no turn of its own.
        image.assign(Bitmap(picture));
        image.saveToFile(m_dir.filePath("out.jpg"));
        // 1 means no turn. With the old tag still in the file, viewers would turn an upright
        // picture a second time.
        QCOMPARE(exifOrientation(fileBytes(m_dir.filePath("out.jpg"))), 1);
        QCOMPARE(inspect(fileBytes(m_dir.filePath("out.jpg"))).rgb.size(), expected.size());
    }

    void carriesTheColourProfile_data()
    {
        QTest::addColumn<QByteArray>("markers");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("leftOut"); // a profile was there but is no usable one
        const QByteArray small = fixtures::iccProfile(600);
        const QByteArray large = fixtures::iccProfile(70000, 3);
        QTest::newRow("one marker") << fixtures::iccSegments(small, 1) << true << small << false;
        QTest::newRow("three markers") << fixtures::iccSegments(small, 3) << true << small << false;
        QTest::newRow("three markers out of order") << fixtures::iccSegments(small, 3, {2, 0, 1})
                                                    << true << small << false;
        // A JPEG segment holds at most 65519 bytes of profile after its headers, so 70000 need
        // two.
        QTest::newRow("more than one marker holds") << fixtures::iccSegments(large, 2) << true << large << false;
        // 600 bytes in three markers are 200 each, after 4 bytes of marker and length and 14 of
        // ICC header. The cut keeps two segments, the first and third parts, so the second is
        // missing. Such a profile is dropped without being reported as left out.
        QTest::newRow("one marker of three missing")
            << fixtures::iccSegments(small, 3, {0, 2, 2}).left(2 * (4 + 14 + 200)) << true << QByteArray() << false;
        QTest::newRow("not kept") << fixtures::iccSegments(small, 1) << false << QByteArray() << false;
        QTest::newRow("no profile") << QByteArray() << true << QByteArray() << false;

        QByteArray random(3000, '\0');
        // A fixed formula, so the bytes are the same in every run, but they form no profile.
        for (qsizetype i = 0; i < random.size(); ++i)
            random[i] = static_cast<char>((i * 131 + 17) % 251);
        QTest::newRow("random bytes") << fixtures::iccSegments(random, 1) << true << QByteArray() << true;
        QByteArray misdeclared = small;
        // The first four bytes of an ICC profile give its size, high byte first, so this one
        // claims 601 bytes while it has 600.
        misdeclared[3] = static_cast<char>(misdeclared[3] + 1);
        QTest::newRow("a declared size other than its own") << fixtures::iccSegments(misdeclared, 1) << true
                                                             << QByteArray() << true;
        const QByteArray largest = fixtures::iccProfile(MaxColourProfileBytes);
        QTest::newRow("as large as allowed") << fixtures::iccSegments(largest, 17) << true << largest << false;
        QTest::newRow("one byte larger") << fixtures::iccSegments(fixtures::iccProfile(MaxColourProfileBytes + 1), 17)
                                         << true << QByteArray() << true;
    }
    void carriesTheColourProfile()
    {
        QFETCH(QByteArray, markers);
        QFETCH(bool, keep);
        QFETCH(QByteArray, expected);
        QFETCH(bool, leftOut);
        const QString source = m_dir.filePath("profiled.jpg");
        writeFileBytes(source, fixtures::withSegments(encoded(fixtures::gradient(40, 30), 90), markers));

        JpegImage full;
        full.setKeepsColourProfile(keep);
        full.loadFromFile(source);
        // Set only when whole profile data were there but could not be used, and not when the
        // profile was merely not asked for.
        QCOMPARE(full.colourProfileLeftOut(), leftOut);
        full.saveToFile(m_dir.filePath("copy.jpg"));
        // An unchanged image saves its original bytes, so even a profile that is unusable or not
        // to be kept stays in the copy.
        QCOMPARE(fileBytes(m_dir.filePath("copy.jpg")), fileBytes(source)); // a copy stays a copy

        // Through a change of the picture, and on to an image assigned from it.
        full.assign(fixtures::gradient(20, 15));
        full.saveToFile(m_dir.filePath("full.jpg"));
        JpegImage thumbnail;
        thumbnail.setKeepsColourProfile(keep);
        // Takes over the profile together with the picture. The bitmap assigned next replaces only
        // the picture, so the thumbnail's encode must still carry the profile.
        thumbnail.assign(full);
        thumbnail.assign(fixtures::gradient(10, 8));
        thumbnail.saveToFile(m_dir.filePath("thumb.jpg"));
        for (const char* name : {"full.jpg", "thumb.jpg"}) {
            const QByteArray bytes = fileBytes(m_dir.filePath(name));
            QCOMPARE(profileIn(bytes), expected);
            // Counts the markers written: 600 bytes take one and 70000 take two.
            QCOMPARE(bytes.count("ICC_PROFILE"), expected.isEmpty() ? 0 : expected.size() / 65520 + 1);
        }
        // Apart from the profile the encode is the one made without it.
        JpegImage plain;
        plain.assign(fixtures::gradient(20, 15));
        plain.saveToFile(m_dir.filePath("plain.jpg"));
        const QByteArray withProfile = fileBytes(m_dir.filePath("full.jpg"));
        const QByteArray without = fileBytes(m_dir.filePath("plain.jpg"));
        // Each marker adds 18 bytes to its share of the profile: 2 of marker, 2 of length and 14
        // of ICC header. So 600 bytes make the file 618 larger, and 70000 make it 70036 larger.
        QCOMPARE(withProfile.size() - without.size(), expected.isEmpty() ? 0 : expected.size() + 18 * (expected.size() / 65520 + 1));
        QCOMPARE(inspect(withProfile).rgb, inspect(without).rgb);
    }

    // Saving does not create missing folders; it fails with the system's reason in the text.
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

// No GUI application is needed, as QImage and QImageReader work without one.
QTEST_GUILESS_MAIN(TestJpegImage)
#include "tst_jpegimage.moc"
