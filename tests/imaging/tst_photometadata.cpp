/*
 * Reads dates, camera data, captions and location marks from JPEG bytes, and checks the copy meant
 * for publication, from which personal metadata is removed. Fixtures build the photos in memory
 * with Exif, XMP, IPTC and colour profile segments, whole or damaged. What withMetadata returns is
 * then read back through Exiv2 rather than through the code under test, and its compressed picture
 * data is compared byte for byte. Photos with nothing to remove must come back as the same shared
 * buffer.
 */
#include "imaging/JpegImage.h"
#include "imaging/PhotoMetadata.h"
#include "support/MetadataFixtures.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>

using namespace tovi;
using namespace fixtures;

namespace {

// Holds the containers by value, so they outlive the Exiv2 image they were read from. An iterator
// from findKey has to be compared with end() of the same container, which is why the tests keep a
// Blocks in a variable.
struct Blocks {
    Exiv2::ExifData exif;
    Exiv2::XmpData xmp;
    Exiv2::IptcData iptc;
    std::string comment;
};

Blocks blocksOf(const QByteArray& jpeg)
{
    const auto image = Exiv2::ImageFactory::open(
        reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), static_cast<long>(jpeg.size()));
    // Until this call the image's containers are empty. Exiv2 reports bytes it cannot take for an
    // image by throwing, which would fail the calling test.
    image->readMetadata();
    return {image->exifData(), image->xmpData(), image->iptcData(), image->comment()};
}

// From the first scan's header to the end-of-image marker, the segments before it walked
// by their lengths (an Exif preview holds a scan of its own).
QByteArray compressedPart(const QByteArray& jpeg)
{
    // Starts behind the two-byte start marker. A segment's length is stored high byte first and
    // counts its own two bytes but not the marker, so a length of 0x0010 moves on by 2 + 16 = 18.
    // Marker 0xDA opens a scan.
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && static_cast<uint8_t>(jpeg[at + 1]) != 0xDA)
        at += 2 + (static_cast<uint8_t>(jpeg[at + 2]) << 8 | static_cast<uint8_t>(jpeg[at + 3]));
    // Running out of bytes before a scan gives an empty result. Two such results would compare
    // equal, so a caller should make sure that one of them is not empty.
    if (at + 4 > jpeg.size())
        return {};
    // Inside scan data an 0xFF is followed by 0 or a restart marker, so FF D8 after this point can
    // only begin another picture.
    const qsizetype next = jpeg.indexOf(QByteArray("\xff\xd8", 2), at); // a preview after the end
    // Searches backwards from that second picture. If there is none, next is -1, which makes
    // lastIndexOf start at the end of the array.
    const qsizetype end = jpeg.lastIndexOf(QByteArray("\xff\xd9", 2), next);
    return jpeg.mid(at, end + 2 - at);
}

QByteArray tiffWithIfdLoop()
{
    // The first directory's next-directory offset points back at itself.
    QByteArray tiff = exifTiff(6);
    // The last four bytes are the next-directory offset. It becomes 8, high byte first, and 8 is
    // where the first directory begins, right after the TIFF header.
    tiff.replace(tiff.size() - 4, 4, QByteArray("\0\0\0\x08", 4));
    return tiff;
}

} // namespace

// Has no members to share: each test builds its own photo, and the one that needs files makes its
// own temporary directory.
class TestPhotoMetadata : public QObject {
    Q_OBJECT
private slots:
    void readsWhatTheCameraWrote();
    void readsWhatIsThere_data();
    void readsWhatIsThere();
    void readsTheHeadOfAFile();
    void publicCopyLeavesPersonalDataOut();
    void publicCopyKeepsThePicture();
    void nothingToLeaveOutKeepsTheBytes_data();
    void nothingToLeaveOutKeepsTheBytes();
    void damagedMetadataIsToldAndLeftOut_data();
    void damagedMetadataIsToldAndLeftOut();
};

void TestPhotoMetadata::readsWhatTheCameraWrote()
{
    const PhotoMetadata m = readPhotoMetadata(fullyTaggedPhoto());
    QCOMPARE(m.orientation, 6);
    // QDateTime compares instants, so 16:32:05 UTC would pass here as well. The next check on
    // time() is what pins the local clock.
    QCOMPARE(m.dateTaken, QDateTime(QDate(2024, 6, 14), QTime(18, 32, 5), QTimeZone(2 * 3600)));
    QCOMPARE(m.dateTaken.time(), QTime(18, 32, 5)); // the clock where it was taken
    QVERIFY(m.dateTakenHasZone);
    QCOMPARE(m.make, "Camco");
    QCOMPARE(m.model, "C-30");
    QCOMPARE(m.lens, "CL 35mm F1.4");
    QCOMPARE(m.exposureNumerator, 1u);
    QCOMPARE(m.exposureDenominator, 250u);
    QCOMPARE(m.fNumber, 2.8);
    QCOMPARE(m.iso, 400);
    QCOMPARE(m.focalLength, 35.0);
    QVERIFY(m.hasLocation);
    QCOMPARE(m.caption, "Sunset over the bay");
    QCOMPARE(m.problem, QString());
}

void TestPhotoMetadata::readsWhatIsThere_data()
{
    QTest::addColumn<QByteArray>("photo");
    QTest::addColumn<QDateTime>("taken");
    QTest::addColumn<bool>("zoned");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("located");

    // The callback copies the two pointers, which is enough because the keys and values passed in
    // are string literals.
    const auto exif = [](const char* key, const char* value) {
        return withExiv2(plainJpeg(), [=](Exiv2::Image& image) { image.exifData()[key] = value; });
    };
    // A date without a zone is expected as UTC, with dateTakenHasZone false to say that the zone
    // is not really known.
    const QDateTime noon(QDate(2023, 1, 2), QTime(12, 0), Qt::UTC);
    QTest::newRow("nothing") << plainJpeg() << QDateTime() << false << QString() << false;
    // Bytes of another format yield an empty result and no problem text, just like a photo without
    // metadata.
    QTest::newRow("not a JPEG") << QByteArray("GIF89a") << QDateTime() << false << QString() << false;
    QTest::newRow("date, no zone") << exif("Exif.Photo.DateTimeOriginal", "2023:01:02 12:00:00") << noon << false
                                   << QString() << false;
    QTest::newRow("date, zone west") << withExiv2(plainJpeg(), [](Exiv2::Image& image) {
        image.exifData()["Exif.Photo.DateTimeOriginal"] = "2023:01:02 12:00:00";
        // The sign applies to the minutes too: -(5 * 3600 + 1800) = -19800 seconds. Adding the
        // half hour instead would give -16200.
        image.exifData()["Exif.Photo.OffsetTimeOriginal"] = "-05:30";
    }) << QDateTime(QDate(2023, 1, 2), QTime(12, 0), QTimeZone(-(5 * 3600 + 1800))) << true << QString() << false;
    // Blanks between the colons are the Exif way to write an unknown date. It must read as no date
    // and is not reported as damage.
    QTest::newRow("date blank") << exif("Exif.Photo.DateTimeOriginal", "    :  :     :  :  ") << QDateTime()
                                << false << QString() << false;
    QTest::newRow("XMP date with zone") << withExiv2(plainJpeg(), [](Exiv2::Image& image) {
        image.xmpData()["Xmp.exif.DateTimeOriginal"] = "2023-01-02T12:00:00+01:00";
    }) << QDateTime(QDate(2023, 1, 2), QTime(12, 0), QTimeZone(3600)) << true << QString() << false;
    QTest::newRow("IPTC caption") << withExiv2(plainJpeg(), [](Exiv2::Image& image) {
        image.iptcData()["Iptc.Application2.Caption"] = "From the agency";
    }) << QDateTime() << false << "From the agency" << false;
    // Blanks around the text are trimmed, and the next row shows that a description of blanks
    // alone counts as no caption.
    QTest::newRow("Exif description") << exif("Exif.Image.ImageDescription", "  On the pier  ") << QDateTime()
                                      << false << "On the pier" << false;
    QTest::newRow("blank description") << exif("Exif.Image.ImageDescription", "        ") << QDateTime() << false
                                       << QString() << false;
    // The reference letter alone, without coordinates, is enough to mark the photo as located.
    QTest::newRow("GPS in Exif") << exif("Exif.GPSInfo.GPSLatitudeRef", "N") << QDateTime() << false << QString()
                                 << true;
    QTest::newRow("GPS in XMP") << withExiv2(plainJpeg(), [](Exiv2::Image& image) {
        image.xmpData()["Xmp.exif.GPSLatitude"] = "52,31.2N";
    }) << QDateTime() << false << QString() << true;
}

void TestPhotoMetadata::readsWhatIsThere()
{
    QFETCH(QByteArray, photo);
    QFETCH(QDateTime, taken);
    QFETCH(bool, zoned);
    QFETCH(QString, caption);
    QFETCH(bool, located);
    const PhotoMetadata m = readPhotoMetadata(photo);
    QCOMPARE(m.dateTaken, taken);
    // As equality of dates looks at the instant only, the clock time is compared separately. Rows
    // without a date have no time to compare.
    if (taken.isValid())
        QCOMPARE(m.dateTaken.time(), taken.time());
    QCOMPARE(m.dateTakenHasZone, zoned);
    QCOMPARE(m.caption, caption);
    QCOMPARE(m.hasLocation, located);
    QCOMPARE(m.problem, QString());
}

void TestPhotoMetadata::readsTheHeadOfAFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.jpg");
    writeFileBytes(path, fullyTaggedPhoto());
    QCOMPARE(photoDateTaken(path), QDateTime(QDate(2024, 6, 14), QTime(18, 32, 5), QTimeZone(7200)));
    QCOMPARE(readPhotoMetadataFile(path).caption, "Sunset over the bay");
    // A missing file is told through problem in the returned value. No exception is expected, so a
    // caller has to look at that field.
    const PhotoMetadata missing = readPhotoMetadataFile(dir.filePath("missing.jpg"));
    QVERIFY(!missing.dateTaken.isValid());
    QVERIFY(!missing.problem.isEmpty());
    QVERIFY(!photoDateTaken(dir.path()).isValid()); // a folder
}

void TestPhotoMetadata::publicCopyLeavesPersonalDataOut()
{
    const QByteArray photo = fullyTaggedPhoto();
    QString problem;
    const QByteArray published = withMetadata(photo, KeptMetadata::Public, &problem);
    QCOMPARE(problem, QString());
    const Blocks before = blocksOf(photo);
    const Blocks after = blocksOf(published);

    // What goes, and was there to go.
    for (const char* key : {"Exif.GPSInfo.GPSLatitude", "Exif.Image.GPSTag", "Exif.Photo.BodySerialNumber",
                            "Exif.Photo.LensSerialNumber", "Exif.Photo.CameraOwnerName", "Exif.Photo.MakerNote",
                            "Exif.Photo.UserComment", "Exif.Image.ImageDescription", "Exif.Thumbnail.JPEGInterchangeFormat"}) {
        // First makes sure the tag was there, since finding it absent afterwards would otherwise
        // prove nothing.
        QVERIFY2(before.exif.findKey(Exiv2::ExifKey(key)) != before.exif.end(), key);
        QVERIFY2(after.exif.findKey(Exiv2::ExifKey(key)) == after.exif.end(), key);
    }
    // Goes through all the tags left, so a GPS tag not named in the list above is caught too.
    for (const Exiv2::Exifdatum& d : after.exif)
        QVERIFY2(d.groupName() != "GPSInfo", d.key().c_str());
    QVERIFY(!before.xmp.empty() && after.xmp.empty());
    QVERIFY(!before.iptc.empty() && after.iptc.empty());
    QVERIFY(!before.comment.empty() && after.comment.empty());
    // Searches the raw bytes, which also covers places the parsed blocks do not show, such as
    // leftovers in padding or an embedded preview.
    QVERIFY(!published.contains("Jane Faceperson"));
    // An MPF segment lists further pictures stored behind the first one, so it has to go together
    // with them.
    QVERIFY(!published.contains("MPF"));
    QVERIFY(published.endsWith("\xff\xd9")); // the preview after the picture's end goes

    // What stays.
    for (const char* key : {"Exif.Image.Orientation", "Exif.Image.Make", "Exif.Image.Model", "Exif.Image.Artist",
                            "Exif.Image.Copyright", "Exif.Photo.DateTimeOriginal", "Exif.Photo.OffsetTimeOriginal",
                            "Exif.Photo.LensModel", "Exif.Photo.ExposureTime", "Exif.Photo.FNumber",
                            "Exif.Photo.ISOSpeedRatings", "Exif.Photo.FocalLength"}) {
        const auto was = before.exif.findKey(Exiv2::ExifKey(key));
        const auto is = after.exif.findKey(Exiv2::ExifKey(key));
        QVERIFY2(was != before.exif.end() && is != after.exif.end(), key);
        // Compares the values as text, so the tags may be stored at other offsets as long as they
        // say the same.
        QCOMPARE(is->toString(), was->toString());
    }
    // Colour profile and orientation are metadata as well, but without them the published picture
    // would show wrong colours or lie on its side.
    JpegImage image;
    image.loadFromData(published, "published.jpg");
    QCOMPARE(image.colourProfile(), iccProfile(300));
    QCOMPARE(image.orientation(), 6);
}

void TestPhotoMetadata::publicCopyKeepsThePicture()
{
    const QByteArray photo = fullyTaggedPhoto();
    const QByteArray published = withMetadata(photo, KeptMetadata::Public);
    QVERIFY(published.size() < photo.size());
    QCOMPARE(compressedPart(published), compressedPart(photo));
    // Guards the comparison before it: two photos in which no scan was found would give two empty
    // arrays and pass.
    QVERIFY(!compressedPart(photo).isEmpty());
    // Every segment that describes the picture stays as it was, in its order.
    JpegImage original;
    original.loadFromData(photo, "photo.jpg");
    Bitmap originalPixels;
    original.copyToBitmap(originalPixels);
    JpegImage copy;
    copy.loadFromData(published, "published.jpg");
    Bitmap copyPixels;
    copy.copyToBitmap(copyPixels);
    // compressedPart begins at the scan, so it misses the quantisation and Huffman tables ahead of
    // it. Decoding both files covers those.
    QCOMPARE(copyPixels.wrap(), originalPixels.wrap());
    // All kept: the very bytes.
    QCOMPARE(withMetadata(photo, KeptMetadata::All), photo);
}

void TestPhotoMetadata::nothingToLeaveOutKeepsTheBytes_data()
{
    QTest::addColumn<QByteArray>("photo");
    QTest::newRow("plain") << plainJpeg();
    QTest::newRow("orientation and make") << withOrientation(plainJpeg(), 6);
    // The last argument switches the TIFF data to low byte first, so both byte orders have to be
    // understood to see that nothing needs removing.
    QTest::newRow("Intel order") << withOrientation(plainJpeg(), 8, false);
    // The 500-byte profile is spread over three segments, which must all be recognised as parts of
    // a profile to keep.
    QTest::newRow("colour profile") << withSegments(plainJpeg(), iccSegments(iccProfile(500), 3));
    QTest::newRow("public tags") << withExiv2(plainJpeg(), [](Exiv2::Image& image) {
        image.exifData()["Exif.Image.Artist"] = "Ann Artist";
        image.exifData()["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 3);
    });
    // A progressive file has several scans with tables between them, so the first scan header is
    // not the end of its segments.
    QTest::newRow("progressive") << [] {
        JpegImage image;
        image.setProgressive(true);
        image.assign(gradient(40, 30));
        return withOrientation(image.encoded("p.jpg"), 3);
    }();
}

void TestPhotoMetadata::nothingToLeaveOutKeepsTheBytes()
{
    QFETCH(QByteArray, photo);
    const QByteArray published = withMetadata(photo, KeptMetadata::Public);
    QCOMPARE(published, photo);
    // Stronger than equal contents: both arrays must point to the same block, which holds only if
    // the input itself is returned.
    QVERIFY(published.isSharedWith(photo)); // not even copied
}

void TestPhotoMetadata::damagedMetadataIsToldAndLeftOut_data()
{
    QTest::addColumn<QByteArray>("photo");
    QTest::addColumn<bool>("told");

    QByteArray cut = exifSegment(exifTiff(6));
    // Skips marker and length, then keeps 20 bytes: 6 of name, 8 of TIFF header and 6 of the
    // directory, which breaks off inside its first entry. segment() wraps them anew, so the JPEG
    // structure around them stays intact.
    cut = segment(0xE1, cut.mid(4, 20)); // the Exif name and a TIFF header cut in its first directory
    QTest::newRow("truncated Exif") << withSegments(plainJpeg(), cut) << true;
    // A reader that simply follows the next-directory offsets would go round in this file without
    // end.
    QTest::newRow("directory loop") << withSegments(plainJpeg(), exifSegment(tiffWithIfdLoop())) << true;
    // Together with the 29-byte name and the length field this makes 61471 bytes, still below the
    // 65535 one segment can declare.
    QByteArray junk(60 * 1024, 'j');
    // Puts one of the characters from '<' to '@' in every seventh place, so the junk has scattered
    // angle brackets for an XML parser to stumble over.
    for (qsizetype i = 0; i < junk.size(); i += 7)
        junk[i] = static_cast<char>('<' + i % 5);
    QTest::newRow("60 KB of XMP junk")
        << withSegments(plainJpeg(), segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + junk)) << true;
    // The explicit length keeps the zero byte that ends the name, where a plain C string would
    // stop. One '<' is all the content that follows.
    QTest::newRow("XMP of one byte")
        << withSegments(plainJpeg(), segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0<", 30))) << true;
}

void TestPhotoMetadata::damagedMetadataIsToldAndLeftOut()
{
    QFETCH(QByteArray, photo);
    QFETCH(bool, told);
    const PhotoMetadata read = readPhotoMetadata(photo);
    QString problem;
    const QByteArray published = withMetadata(photo, KeptMetadata::Public, &problem);
    // It is enough that one of the two notices: reading the metadata or making the public copy.
    QCOMPARE(!read.problem.isEmpty() || !problem.isEmpty(), told);
    QCOMPARE(compressedPart(published), compressedPart(photo));
    const Blocks after = blocksOf(published);
    QVERIFY(after.xmp.empty());
    JpegImage image;
    image.loadFromData(published, "published.jpg");
    // The plain fixture is 64 pixels wide. Decoding the copy shows that leaving the damaged block
    // out did not harm the picture.
    QCOMPARE(image.decodedBitmap().width(), 64);
}

QTEST_GUILESS_MAIN(TestPhotoMetadata)
#include "tst_photometadata.moc"
