/*
 * Builds small JPEG byte strings and small bitmaps in memory, then checks reading the Exif
 * orientation from the former and turning the pixels of the latter. Qt Test pairs a slot with the
 * one of the same name ending in _data: the data slot fills a table, and the test slot runs once
 * per row, fetching columns by name. For files, the expected answer is the stored value from 1 to
 * 8, or 1 when the tag can't be used. For bitmaps, the tests follow corners, compare the pixel
 * sets and undo a turn with its inverse.
 */
#include "imaging/Orientation.h"
#include "support/ExifFixtures.h"
#include "support/ImageFixtures.h"

#include <QTest>

using namespace tovi;
using namespace fixtures;

namespace {

// A start-of-image marker, the given segments, then a scan marker and an end.
QByteArray fileWith(const QByteArray& segments)
{
    // The lengths are given because the scan bytes hold a zero, where a plain literal would end.
    // The scan's own length of 2 covers just the length field.
    return QByteArray("\xff\xd8", 2) + segments + QByteArray("\xff\xda\x00\x02\xff\xd9", 6);
}

QByteArray tiffWithIfdAt(uint32_t offset)
{
    // Bytes 4 to 7 of a TIFF header hold the offset of the first directory, here high byte first.
    // Only the low byte is filled in, so the offset must stay below 256: 200 becomes 00 00 00 C8.
    QByteArray tiff = exifTiff(6);
    tiff.replace(4, 4, QByteArray("\0\0\0", 3) + static_cast<char>(offset));
    return tiff;
}

// A bitmap whose every pixel differs, in either format.
Bitmap numbered(int width, int height, Bitmap::Format format)
{
    // Pixels differ only while width times height is at most 256, since the number n is cut to one
    // byte. The 67 by 3 picture used below needs 0 to 200, which also keeps 200 - n from wrapping.
    Bitmap bitmap(width, height, format);
    if (format == Bitmap::Format::Indexed8) {
        QVector<QRgb> palette;
        for (int i = 0; i < 256; ++i)
            palette << qRgb(i, 255 - i, i / 2);
        bitmap.setPalette(palette);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int n = y * width + x;
            if (format == Bitmap::Format::Indexed8) {
                bitmap.scanLine(y)[x] = static_cast<uint8_t>(n);
            } else {
                uint8_t* p = bitmap.scanLine(y) + 3 * x;
                p[0] = static_cast<uint8_t>(n);
                p[1] = static_cast<uint8_t>(n * 3);
                p[2] = static_cast<uint8_t>(200 - n);
            }
        }
    }
    return bitmap;
}

enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };

QPoint cornerOf(const Bitmap& bitmap, Corner corner)
{
    const int right = bitmap.width() - 1;
    const int bottom = bitmap.height() - 1;
    switch (corner) {
    case TopLeft: return {0, 0};
    case TopRight: return {right, 0};
    case BottomLeft: return {0, bottom};
    default: return {right, bottom};
    }
}

} // namespace

// QFETCH and addColumn carry values through QVariant, so these types must be known to Qt's
// meta-type system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Corner)
Q_DECLARE_METATYPE(Bitmap::Format)

class TestOrientation : public QObject {
    Q_OBJECT
private slots:
    void readsTheTag_data();
    void readsTheTag();
    void damagedBlocksNeverReachOutside();
    void turnsThePixels_data();
    void turnsThePixels();
    void inverseUndoesTheTurn();
};

void TestOrientation::readsTheTag_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("orientation");

    for (int o = 1; o <= 8; ++o) {
        QTest::addRow("%d, Motorola order", o) << fileWith(exifSegment(exifTiff(o, true))) << o;
        QTest::addRow("%d, Intel order", o) << fileWith(exifSegment(exifTiff(o, false))) << o;
    }
    const QByteArray jfif = segment(0xE0, QByteArray("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
    // XMP uses the same 0xE1 marker as Exif, so a reader must check the name inside the segment
    // and go on to the next one if it differs. The count of 33 takes in the zero after the name.
    const QByteArray xmp = segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0<x/>", 33));
    QTest::newRow("after JFIF and XMP, with fill bytes")
        << fileWith(jfif + QByteArray("\xff\xff", 2) + xmp + exifSegment(exifTiff(8))) << 8;
    QTest::newRow("no Exif") << fileWith(jfif) << 1;
    // Built without fileWith because the Exif segment has to come after the scan marker, where the
    // search must already have ended.
    QTest::newRow("Exif after the scan")
        << QByteArray("\xff\xd8\xff\xda\x00\x02", 6) + exifSegment(exifTiff(6)) << 1;
    QTest::newRow("value 0") << fileWith(exifSegment(exifTiff(0))) << 1;
    QTest::newRow("value 9") << fileWith(exifSegment(exifTiff(9))) << 1;
    // Type 4 is a 32-bit number in TIFF, while orientation is defined as a single 16-bit one, type
    // 3. The next row keeps the type and claims two values.
    QTest::newRow("wrong type") << fileWith(exifSegment(exifTiff(6, true, 4))) << 1;
    QTest::newRow("two values") << fileWith(exifSegment(exifTiff(6, true, 3, 2))) << 1;
    QTest::newRow("IFD past the end") << fileWith(exifSegment(tiffWithIfdAt(200))) << 1;
    // The directory opens with a two-byte entry count, so an offset at the last byte leaves room
    // for half of it.
    QTest::newRow("IFD at the last byte") << fileWith(exifSegment(tiffWithIfdAt(37))) << 1;
    QByteArray manyEntries = exifTiff(6);
    // Bytes 8 and 9 are the entry count, now 65535. At 12 bytes an entry, that would need 786420
    // bytes.
    manyEntries[8] = '\xff';
    manyEntries[9] = '\xff';
    // A directory that claims more entries than its block holds is not read at all.
    QTest::newRow("entry count past the end, tag within") << fileWith(exifSegment(manyEntries)) << 1;
    // The second entry starts at 10 + 12 = 22, so byte 23 is the low half of its tag. With no
    // orientation tag to stop at, a search that trusted the count would run off the block.
    manyEntries[23] = '\x13'; // the tag becomes 0x0113
    QTest::newRow("entry count past the end, no tag") << fileWith(exifSegment(manyEntries)) << 1;
    QByteArray badMagic = exifTiff(6);
    // Bytes 2 and 3 of a TIFF header must hold 42.
    badMagic[3] = 43;
    QTest::newRow("not TIFF") << fileWith(exifSegment(badMagic)) << 1;
    QTest::newRow("unknown byte order") << fileWith(exifSegment("XX" + exifTiff(6).mid(2))) << 1;
    QTest::newRow("block of four bytes") << fileWith(exifSegment("MM\0*")) << 1;
    QTest::newRow("Exif name only") << fileWith(segment(0xE1, QByteArray("Exif\0\0", 6))) << 1;
    QByteArray longSegment = exifSegment(exifTiff(6));
    // This is the high byte of the segment length, which now claims at least 0x7f00 = 32512 bytes.
    longSegment[2] = '\x7f';
    QTest::newRow("segment longer than the file") << fileWith(longSegment) << 1;
    // A segment length counts its own two bytes, so 2 is the least valid value and taking 2 from 1
    // would go below zero.
    QTest::newRow("segment length 1") << fileWith(QByteArray("\xff\xe1\x00\x01", 4)) << 1;
    // The start marker, segment header and Exif name take 2 + 4 + 6 = 12 bytes, so 18 bytes of the
    // TIFF block remain and the cut comes before the orientation entry at 22.
    QTest::newRow("cut inside the Exif block")
        << fileWith(exifSegment(exifTiff(6))).left(30) << 1;
    QTest::newRow("not a JPEG") << exifSegment(exifTiff(6)) << 1;
    QTest::newRow("empty") << QByteArray() << 1;
}

void TestOrientation::readsTheTag()
{
    QFETCH(QByteArray, file);
    QFETCH(int, orientation);
    QCOMPARE(exifOrientation(file), orientation);
}

void TestOrientation::damagedBlocksNeverReachOutside()
{
    // Every prefix, and every byte of the block set to each of a few values: a value
    // from 1 to 8 comes back each time (an address checker would catch a stray read).
    const QByteArray whole = fileWith(exifSegment(exifTiff(6, false)));
    for (qsizetype n = 0; n <= whole.size(); ++n) {
        const QByteArray cut(whole.constData(), n); // its own copy, no bytes beyond n
        const int o = exifOrientation(cut);
        // A prefix too short to give the tag yields 1, and one that holds enough yields 6. The
        // message names the failing length.
        QVERIFY2(o == 1 || o == 6, qPrintable(QString::number(n)));
    }
    // Starting at 2 keeps the start-of-image marker whole, so the damage reaches the parsing
    // behind it. The result may be any valid value, as the changed byte can be the orientation
    // itself.
    for (qsizetype i = 2; i < whole.size(); ++i) {
        for (char value : {'\0', '\x01', '\x7f', '\xff'}) {
            QByteArray damaged = whole;
            damaged[i] = value;
            const int o = exifOrientation(damaged);
            QVERIFY(o >= 1 && o <= 8);
        }
    }
}

void TestOrientation::turnsThePixels_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<Bitmap::Format>("format");
    // One corner leaves two candidates: values 1 and 5 both keep the top left in place. The top
    // right tells them apart, staying put for 1 and going to the bottom left for 5.
    QTest::addColumn<Corner>("storedTopLeftShows");
    QTest::addColumn<Corner>("storedTopRightShows");

    // Where the stored picture's top corners are seen, by the Exif definitions of the values.
    const struct { int orientation; Corner topLeft; Corner topRight; } rows[] = {
        {1, TopLeft, TopRight},    {2, TopRight, TopLeft},   {3, BottomRight, BottomLeft},
        {4, BottomLeft, BottomRight}, {5, TopLeft, BottomLeft}, {6, TopRight, BottomRight},
        {7, BottomRight, TopRight}, {8, BottomLeft, TopLeft},
    };
    for (const auto& row : rows) {
        for (Bitmap::Format format : {Bitmap::Format::Bgr24, Bitmap::Format::Indexed8}) {
            QTest::addRow("%d, %s", row.orientation, format == Bitmap::Format::Bgr24 ? "24-bit" : "8-bit")
                << row.orientation << format << row.topLeft << row.topRight;
        }
    }
}

void TestOrientation::turnsThePixels()
{
    QFETCH(int, orientation);
    QFETCH(Bitmap::Format, format);
    QFETCH(Corner, storedTopLeftShows);
    QFETCH(Corner, storedTopRightShows);

    // Odd sides and a width of more than one tile show any slip at an edge or a tile seam.
    const Bitmap stored = numbered(67, 3, format);
    Bitmap turned = stored;
    applyOrientation(turned, orientation);

    // Values 5 to 8 swap the sides, so 67 by 3 becomes 3 by 67.
    const bool quarter = orientation >= 5;
    QCOMPARE(turned.width(), quarter ? 3 : 67);
    QCOMPARE(turned.height(), quarter ? 67 : 3);
    QCOMPARE(turned.format(), format);
    QCOMPARE(turned.palette(), stored.palette());
    const QPoint tl = cornerOf(turned, storedTopLeftShows);
    const QPoint tr = cornerOf(turned, storedTopRightShows);
    QCOMPARE(turned.pixel(tl.x(), tl.y()), stored.pixel(0, 0));
    QCOMPARE(turned.pixel(tr.x(), tr.y()), stored.pixel(66, 0));
    // Two corners fix the turn; every pixel must still arrive exactly once.
    QList<QRgb> before;
    QList<QRgb> after;
    for (int y = 0; y < stored.height(); ++y)
        for (int x = 0; x < stored.width(); ++x)
            before << stored.pixel(x, y);
    for (int y = 0; y < turned.height(); ++y)
        for (int x = 0; x < turned.width(); ++x)
            after << turned.pixel(x, y);
    // Turning changes the order, so both lists are sorted first. As the 201 stored pixels differ,
    // a lost or doubled one makes the lists unequal.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    QCOMPARE(after, before);
    // The size worked out without a bitmap must agree with the one the turn really produced.
    QCOMPARE(orientedSize(QSize(67, 3), orientation), QSize(turned.width(), turned.height()));
}

void TestOrientation::inverseUndoesTheTurn()
{
    const Bitmap stored = gradient(70, 30);
    for (int o = 1; o <= 8; ++o) {
        Bitmap bitmap = stored;
        applyOrientation(bitmap, o);
        // Values 6 and 8 are quarter turns in opposite directions and undo each other; the other
        // six undo themselves.
        applyOrientation(bitmap, inverseOrientation(o));
        QCOMPARE(bitmap.width(), 70);
        // The width is checked first, so the 70 * 3 = 210 pixel bytes compared fit the row. Any
        // padding after them is left out.
        for (int y = 0; y < 30; ++y)
            QVERIFY(std::memcmp(bitmap.scanLine(y), stored.scanLine(y), 70 * 3) == 0);
    }
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is declared in a source file, and it must follow that class.
QTEST_GUILESS_MAIN(TestOrientation)
#include "tst_orientation.moc"
