/*
 * Runs photo jobs one at a time and checks the images and facts that come back in memory. Each
 * test writes a photo into a temporary folder, builds a PhotoJob from gallery settings with
 * PhotoJob::of, passes it to makePhotoImages and examines the returned PhotoImages. The
 * table-driven tests take their rows from the matching _data slot, and a row states both what
 * changes and what must result. The last tests start from a photo full of personal tags and look
 * for those tags in the results, first through Exiv2 and then through the external exiftool.
 */
#include "common/Error.h"
#include "engine/PhotoJob.h"
#include "imaging/JpegImage.h"
#include "imaging/PhotoMetadata.h"
#include "support/MetadataFixtures.h"
#include "support/Photos.h"
#include "support/TestFiles.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace tovi;

namespace {

using Step = PhotoImages::Step;

// What a row changes in the job, given its folder; the photo a.jpg is written first.
struct JobChange {
    // Runs after PhotoJob::of and before makePhotoImages, so a row can override what the settings
    // gave the job, or write further files into the folder. The folder string ends in a slash.
    std::function<void(PhotoJob&, const QString& folder)> apply;
};

// What the job must have made. Sizes are of the decoded bytes; "copy" for the full-size
// image means the photo's own bytes, for the thumbnail the full-size image's bytes.
struct Made {
    Step reached = Step::Done;
    QString error; // a part of the error's text
    // A size left at the default QSize() is invalid and means that the image must not have been
    // made.
    QSize fullSize;
    QSize thumbnail;
    bool fullIsCopy = false;
    bool thumbIsCopy = false;
};

// The sizes and copy flags stay at their defaults, since makesImages returns before it looks at
// them when a job is expected to fail.
Made failedAt(Step step, const QString& error)
{
    Made made;
    made.reached = step;
    made.error = error;
    return made;
}

QSize decodedSize(const QByteArray& bytes)
{
    return decodableJpegSize(bytes);
}

// The photo with its scan pointing at Huffman tables that were never defined: its header
// reads, its pixels do not.
QByteArray undecodable(QByteArray bytes)
{
    // FF DA opens the start-of-scan header: two marker bytes, two length bytes, then the component
    // count at offset 4. The input must be a JPEG that has such a header.
    const qsizetype scan = bytes.indexOf("\xFF\xDA");
    const int components = static_cast<unsigned char>(bytes[scan + 4]);
    // Each component takes two bytes, its id and its table selector, so with three components the
    // selectors lie at offsets 6, 8 and 10. 0x33 selects DC table 3 and AC table 3.
    for (int c = 0; c < components; ++c)
        bytes[scan + 6 + 2 * c] = '\x33';
    return bytes;
}

} // namespace

// Test columns travel as QVariant, which needs these types declared as meta-types. The macro has
// to stand at global scope, hence after the anonymous namespace is closed.
Q_DECLARE_METATYPE(JobChange)
Q_DECLARE_METATYPE(Made)
Q_DECLARE_METATYPE(tovi::PhotoImages::Step)

// The photo job on its own: plain inputs in, bytes and facts out, no run around it.
class TestPhotoJob : public QObject {
    Q_OBJECT
private slots:
    void makesImages_data();
    void makesImages();
    void equalJobsMakeEqualBytes();
    void largeImages_data();
    void largeImages();
    void publishedImagesCarryNoPersonalData_data();
    void publishedImagesCarryNoPersonalData();
    void exiftoolFindsNoPersonalData();
};

void TestPhotoJob::makesImages_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<JobChange>("change");
    QTest::addColumn<Made>("made");

    const auto none = JobChange{[](PhotoJob&, const QString&) {}};
    // The width decides both sizes: 479 * 600 / 641 is 448.4, giving 448, and 479 * 200 / 641 is
    // 149.4, giving 149.
    QTest::newRow("reduced into both boxes")
        << QSize(641, 479) << none << Made{Step::Done, {}, QSize(600, 448), QSize(200, 149)};
    QTest::newRow("kept at its size: the photo's bytes")
        << QSize(641, 479) << JobChange{[](PhotoJob& job, const QString&) { job.steps.resize = false; }}
        << Made{Step::Done, {}, QSize(641, 479), QSize(200, 149), true};
    QTest::newRow("smaller than both boxes: copies all the way down")
        << QSize(35, 39) << none << Made{Step::Done, {}, QSize(35, 39), QSize(35, 39), true, true};
    // Stamping changes pixels, so the full-size image can't be the photo's bytes although its size
    // stays the same. The thumbnail still fits its box and copies the stamped image.
    QTest::newRow("a stamp re-encodes even a copy")
        << QSize(35, 39)
        << JobChange{[](PhotoJob& job, const QString&) {
               job.stampText = true;
               job.overlayText = QStringLiteral("©");
           }}
        << Made{Step::Done, {}, QSize(35, 39), QSize(35, 39), false, true};
    QTest::newRow("full-size image standing: not encoded for a reduced thumbnail")
        << QSize(641, 479) << JobChange{[](PhotoJob& job, const QString&) { job.wantFullSize = false; }}
        << Made{Step::Done, {}, QSize(), QSize(200, 149)};
    // Here the thumbnail is a copy of the full-size bytes, so these must exist even though the job
    // doesn't want them for themselves. In the row before, the thumbnail is reduced and the
    // full-size bytes stay empty.
    QTest::newRow("full-size image standing: still made for a thumbnail that copies it")
        << QSize(35, 39) << JobChange{[](PhotoJob& job, const QString&) { job.wantFullSize = false; }}
        << Made{Step::Done, {}, QSize(35, 39), QSize(35, 39), true, true};
    QTest::newRow("thumbnail standing: none made")
        << QSize(641, 479) << JobChange{[](PhotoJob& job, const QString&) { job.wantThumbnail = false; }}
        << Made{Step::Done, {}, QSize(600, 448), QSize()};
    QTest::newRow("no image pages: the thumbnail from the photo")
        << QSize(641, 479) << JobChange{[](PhotoJob& job, const QString&) { job.steps.imagePages = false; }}
        << Made{Step::Done, {}, QSize(), QSize(200, 149)};

    QTest::newRow("a photo that is gone: stopped reading")
        << QSize(35, 39)
        << JobChange{[](PhotoJob& job, const QString& folder) { job.photoPath = folder + "gone.jpg"; }}
        << failedAt(Step::Reading, "Cannot open file");
    QTest::newRow("an empty photo: stopped reading")
        << QSize(35, 39)
        << JobChange{[](PhotoJob& job, const QString& folder) {
               job.photoPath = folder + "empty.jpg";
               writeFileBytes(job.photoPath, {});
           }}
        << failedAt(Step::Reading, "holds no picture: the file is empty");
    QTest::newRow("a photo that does not decode: stopped at the full-size image")
        << QSize(35, 39)
        << JobChange{[](PhotoJob& job, const QString& folder) {
               job.photoPath = folder + "bad.jpg";
               writeFileBytes(job.photoPath, undecodable(fileBytes(folder + "a.jpg")));
               // The stamp calls for decoded pixels. At 35 x 39 the photo fits its box and would
               // otherwise pass as a plain copy, without the broken scan mattering.
               job.stampText = true;
               job.overlayText = QStringLiteral("x");
           }}
        << failedAt(Step::FullSize, "JPEG error");
    QTest::newRow("a photo that does not decode, thumbnails only: stopped at the thumbnail")
        << QSize(35, 39)
        << JobChange{[](PhotoJob& job, const QString& folder) {
               job.photoPath = folder + "bad.jpg";
               writeFileBytes(job.photoPath, undecodable(fileBytes(folder + "a.jpg")));
               job.steps.imagePages = false;
               // A 20 x 20 box is smaller than the photo, so the thumbnail has to be reduced, and
               // that needs the pixels.
               job.steps.thumbWidth = job.steps.thumbHeight = 20;
           }}
        << failedAt(Step::Thumbnail, "JPEG error");
    QTest::newRow("an overlay picture that is gone: stopped at the full-size image")
        << QSize(641, 479)
        << JobChange{[](PhotoJob& job, const QString& folder) {
               job.stampPicture = true;
               job.overlayPicture = folder + "gone.gif";
           }}
        << failedAt(Step::FullSize, "gone.gif");
}

void TestPhotoJob::makesImages()
{
    QFETCH(QSize, photo);
    QFETCH(JobChange, change);
    QFETCH(Made, made);

    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    writePhoto(folder + "a.jpg", photo.width(), photo.height(), 3);
    // No web folder is made here: the test reads its results from the returned PhotoImages, not
    // from these paths.
    PhotoJob job = PhotoJob::of(folder + "a.jpg", folder + "web/a.jpg", folder + "web/a_tn.jpg",
                                GallerySettings());
    change.apply(job, folder);

    const PhotoImages images = makePhotoImages(job);
    QCOMPARE(images.reached, made.reached);
    if (made.reached != Step::Done) {
        // makePhotoImages hands a failure back in its result instead of throwing it. rethrowAt
        // then raises the stored error for the step that was reached, and errorOf turns it into
        // text to search.
        QVERIFY(images.error);
        const QString thrown = errorOf([&] { images.rethrowAt(made.reached); });
        QVERIFY2(thrown.contains(made.error), qPrintable(thrown));
        return;
    }
    QVERIFY(!images.error);
    QCOMPARE(images.sourceSize, photo);
    QCOMPARE(decodedSize(images.fullSizeBytes), made.fullSize);
    QCOMPARE(decodedSize(images.thumbnailBytes), made.thumbnail);
    QCOMPARE(images.thumbnailSize, made.thumbnail.isValid() ? made.thumbnail : QSize());
    // Three cases: a copy must equal the photo byte for byte, a re-encoded image must differ from
    // it, and an image that wasn't made was already settled by the size check. job.photoPath is
    // read because a row may have changed it.
    if (made.fullIsCopy)
        QCOMPARE(images.fullSizeBytes, fileBytes(job.photoPath));
    else if (!images.fullSizeBytes.isEmpty())
        QVERIFY(images.fullSizeBytes != fileBytes(job.photoPath));
    // Checked in both directions: a row that doesn't expect a copy fails if the bytes are equal.
    // Two empty images would count as equal too, so a row making neither would have to set
    // thumbIsCopy.
    QCOMPARE(images.thumbnailBytes == images.fullSizeBytes, made.thumbIsCopy);
}

// A job is a function of its inputs: the same job twice gives the same bytes, as a job
// run on a worker must give what the run would have made.
void TestPhotoJob::equalJobsMakeEqualBytes()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    writePhoto(folder + "a.jpg", 641, 479, 5);
    GallerySettings settings;
    settings.stampText = true;
    settings.overlayText = QStringLiteral("© Tovi");
    settings.reduction = ReductionChoice::Fast;
    const PhotoJob job = PhotoJob::of(folder + "a.jpg", folder + "a_big.jpg", folder + "a_tn.jpg", settings);
    const PhotoImages first = makePhotoImages(job);
    const PhotoImages second = makePhotoImages(job);
    // Must come before the byte comparisons: two jobs that failed alike could return equal, empty
    // bytes.
    QCOMPARE(first.reached, Step::Done);
    QCOMPARE(second.fullSizeBytes, first.fullSizeBytes);
    QCOMPARE(second.thumbnailBytes, first.thumbnailBytes);
    // The full-size image and the thumbnail share a single decode of the photo.
    QCOMPARE(first.decodes, 1);
}

void TestPhotoJob::largeImages_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("box");
    // Carried as an int, so ReductionChoice needs no meta-type declaration; largeImages casts it
    // back.
    QTest::addColumn<int>("reduction");
    QTest::addColumn<bool>("stamp");
    QTest::addColumn<QSize>("large"); // as made; empty for none
    QTest::addColumn<bool>("copy");   // the photo's own bytes
    // Decodes of the photo for the whole job, not for the large image alone.
    QTest::addColumn<int>("decodes");
    // The full-size box is 60 x 60 throughout.
    const int classic = int(ReductionChoice::Classic);
    const int fast = int(ReductionChoice::Fast);
    // The tighter side sets the scale: 200 / 400 is 0.5 and 200 / 300 is 0.67, so 400 x 300
    // becomes 200 x 150.
    QTest::newRow("reduced into its box") << QSize(400, 300) << QSize(200, 200) << classic << false
                                          << QSize(200, 150) << false << 1;
    QTest::newRow("never enlarged: a copy") << QSize(160, 120) << QSize(200, 200) << classic << false
                                            << QSize(160, 120) << true << 1;
    QTest::newRow("a copy stamped like the full-size image") << QSize(160, 120) << QSize(200, 200) << classic
                                                             << true << QSize(160, 120) << false << 1;
    // The photo already fits the 60 x 60 box, so the full-size image is 60 x 45 too and a large
    // one would add nothing.
    QTest::newRow("no larger than the full-size image: none") << QSize(60, 45) << QSize(200, 200) << classic
                                                              << false << QSize() << false << 1;
    // The large image would be 50 wide beside a full-size image of 60 x 45.
    QTest::newRow("a box below the full-size image: none") << QSize(400, 300) << QSize(50, 50) << classic
                                                           << false << QSize() << false << 1;
    // This row and the next differ only in the large box: with 400 x 400 the large image costs a
    // second decode, with 100 x 100 it shares the one used for the full-size image.
    QTest::newRow("fast: a decode of its own") << QSize(800, 600) << QSize(400, 400) << fast << false
                                               << QSize(400, 300) << false << 2;
    QTest::newRow("fast: one decode serves both") << QSize(800, 600) << QSize(100, 100) << fast << false
                                                  << QSize(100, 75) << false << 1;
}

// A large image comes of the photo as the full-size image does, in its own box and never
// enlarged; the full-size image and the thumbnail stay as they are without it.
void TestPhotoJob::largeImages()
{
    QFETCH(QSize, photo);
    QFETCH(QSize, box);
    QFETCH(int, reduction);
    QFETCH(bool, stamp);
    QFETCH(QSize, large);
    QFETCH(bool, copy);
    QFETCH(int, decodes);
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    writePhoto(folder + "a.jpg", photo.width(), photo.height(), 3);
    GallerySettings settings;
    settings.pageStyle = PageStyleChoice::Modern;
    settings.fullWidth = settings.fullHeight = 60;
    settings.largeWidth = box.width();
    settings.largeHeight = box.height();
    settings.reduction = static_cast<ReductionChoice>(reduction);
    settings.stampText = stamp;
    settings.overlayText = QStringLiteral("Tovi");
    const PhotoJob job = PhotoJob::of(folder + "a.jpg", folder + "a_big.jpg", folder + "a_tn.jpg", settings,
                                      folder + "a_large.jpg");
    const PhotoImages images = makePhotoImages(job);
    QCOMPARE(images.reached, Step::Done);
    QCOMPARE(images.largeSaved, large);
    QCOMPARE(decodedSize(images.largeBytes), large);
    // Rows without a large image pass with copy set to false, as empty bytes never equal the
    // photo's.
    QCOMPARE(images.largeBytes == fileBytes(job.photoPath), copy);
    QCOMPARE(images.decodes, decodes);

    // Only the wish for a large image is dropped and the rest of the job stays equal, so a
    // difference in the other two images could come only from making the large one.
    PhotoJob without = job;
    without.wantLarge = false;
    const PhotoImages alone = makePhotoImages(without);
    QVERIFY(alone.largeBytes.isEmpty());
    QCOMPARE(alone.fullSizeBytes, images.fullSizeBytes);
    QCOMPARE(alone.thumbnailBytes, images.thumbnailBytes);
    // Classic pages have none.
    settings.pageStyle = PageStyleChoice::Classic;
    QVERIFY(!PhotoJob::of(job.photoPath, job.fullSizePath, job.thumbnailPath, settings).steps.large);
}

namespace {

// Whether the bytes carry any of the personal data the tagged photo holds.
bool carriesPersonalData(const QByteArray& jpeg)
{
    // Exiv2 throws when it can't recognise an image, empty bytes included, so callers must pass an
    // image that was really made.
    const auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()),
                                                 static_cast<long>(jpeg.size()));
    // Exiv2 fills its Exif, XMP and IPTC containers only in this call; before it they are empty
    // and the photo would seem to have no tags.
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    for (const Exiv2::Exifdatum& d : exif) {
        if (d.groupName() == "GPSInfo" || d.key() == "Exif.Photo.BodySerialNumber"
            || d.key() == "Exif.Photo.LensSerialNumber" || d.key() == "Exif.Photo.CameraOwnerName"
            || d.key() == "Exif.Photo.MakerNote" || d.groupName() == "Thumbnail")
            return true;
    }
    // A single XMP or IPTC entry counts, whatever it says. MPF is looked for in the raw bytes, as
    // it belongs to none of the three containers.
    return !image->xmpData().empty() || !image->iptcData().empty() || jpeg.contains("MPF");
}

int exifOrientationOf(const QByteArray& jpeg)
{
    return readPhotoMetadata(jpeg).orientation;
}

} // namespace

void TestPhotoJob::publishedImagesCarryNoPersonalData_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<bool>("resize");
    QTest::addColumn<bool>("fullPersonal");
    QTest::addColumn<int>("fullOrientation");
    // The photo is 64 x 48; a 100 x 100 thumbnail box leaves the thumbnail a copy, and
    // beside a reduced full-size image the large image is a copy too.
    QTest::newRow("off, byte copy") << false << false << false << 6;
    QTest::newRow("on, byte copy") << true << false << true << 6;
    QTest::newRow("off, re-encoded") << false << true << false << 1;
    QTest::newRow("on, re-encoded") << true << true << false << 1;
}

void TestPhotoJob::publishedImagesCarryNoPersonalData()
{
    QFETCH(bool, keep);
    QFETCH(bool, resize);
    QFETCH(bool, fullPersonal);
    QFETCH(int, fullOrientation);
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    const QByteArray photo = fixtures::fullyTaggedPhoto();
    writeFileBytes(folder + "a.jpg", photo);
    GallerySettings settings;
    settings.keepPrivateData = keep;
    settings.resizeFull = resize;
    // Matters only to the rows that resize, where 64 x 48 shrinks to fit 20 x 20. The others keep
    // the photo's size whatever the box.
    settings.fullWidth = settings.fullHeight = 20;
    settings.thumbWidth = settings.thumbHeight = 100;
    settings.turnUpright = false;
    settings.pageStyle = PageStyleChoice::Modern;
    const PhotoJob job = PhotoJob::of(folder + "a.jpg", folder + "a_big.jpg", folder + "a_tn.jpg", settings,
                                      folder + "a_large.jpg");
    const PhotoImages images = makePhotoImages(job);
    QCOMPARE(images.reached, Step::Done);
    QCOMPARE(images.metadataProblem, QString());
    // Proves that the photo has personal data and that the helper sees it; otherwise finding none
    // in the results would mean nothing.
    QVERIFY(carriesPersonalData(photo));
    QCOMPARE(carriesPersonalData(images.fullSizeBytes), fullPersonal);
    QCOMPARE(exifOrientationOf(images.fullSizeBytes), fullOrientation);
    if (keep && !resize)
        QCOMPARE(images.fullSizeBytes, photo);
    // Without resizing, the full-size image is already 64 x 48, so no large image is made and
    // there are no bytes to examine below.
    QCOMPARE(images.largeSaved, resize ? QSize(64, 48) : QSize());
    if (resize) {
        QCOMPARE(carriesPersonalData(images.largeBytes), keep);
        // With the setting on, the large image is the photo byte for byte. With it off, the tags
        // are taken out, so the bytes must differ.
        QCOMPARE(images.largeBytes == photo, keep);
    }
    // The thumbnail, a copy of the photo or of the reduced image, never carries any.
    QVERIFY(!carriesPersonalData(images.thumbnailBytes));
    QCOMPARE(exifOrientationOf(images.thumbnailBytes), fullOrientation);
}

// exiftool, a reader of its own, sees none of it in either published image.
void TestPhotoJob::exiftoolFindsNoPersonalData()
{
    const QString exiftool = QStandardPaths::findExecutable("exiftool");
    if (exiftool.isEmpty())
        QSKIP("exiftool is not installed (scripts/setup.sh --tests)");
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    writeFileBytes(folder + "a.jpg", fixtures::fullyTaggedPhoto());
    GallerySettings settings;
    // Both images are then byte copies, where tags have to be removed on purpose instead of being
    // lost in re-encoding. keepPrivateData is left alone, so this also checks that its default is
    // to strip.
    settings.resizeFull = false;
    settings.thumbWidth = settings.thumbHeight = 100;
    const PhotoImages images = makePhotoImages(
        PhotoJob::of(folder + "a.jpg", folder + "big.jpg", folder + "tn.jpg", settings));
    writeFileBytes(folder + "big.jpg", images.fullSizeBytes);
    writeFileBytes(folder + "tn.jpg", images.thumbnailBytes);
    const auto tagsOf = [&](const QString& file) {
        QProcess tool;
        // -a lists duplicate tags as well, -G1 prints the group in brackets, which the "[XMP" and
        // "[IPTC" searches rely on, and -s prints tag names such as GPSLatitude in place of
        // descriptions.
        tool.start(exiftool, {"-a", "-G1", "-s", file});
        tool.waitForFinished(30000);
        return QString::fromUtf8(tool.readAllStandardOutput());
    };
    const QString before = tagsOf(folder + "a.jpg");
    // Each kind of data must show up in the untouched photo first, or its absence afterwards would
    // prove nothing.
    for (const QString& word : {"GPSLatitude", "SerialNumber", "OwnerName", "MakerNote", "[XMP", "[IPTC",
                                "Jane Faceperson", "ThumbnailImage", "MPF", "Comment"})
        QVERIFY2(before.contains(word), qPrintable(word));
    for (const QString& file : {"big.jpg", "tn.jpg"}) {
        const QString after = tagsOf(folder + file);
        // Orientation has to survive. It also shows that exiftool ran and read the file, since
        // empty output would pass all the searches below.
        QVERIFY2(after.contains("Orientation"), qPrintable(after));
        for (const QString& word : {"GPS", "SerialNumber", "OwnerName", "MakerNote", "[XMP", "[IPTC",
                                    "Jane Faceperson", "ThumbnailImage", "MPF", "Comment"})
            QVERIFY2(!after.contains(word), qPrintable(file + ": " + word + "\n" + after));
    }
}

// Supplies main(). The moc file is included after it because the Q_OBJECT class is declared in
// this source file and not in a header.
QTEST_MAIN(TestPhotoJob)
#include "tst_photojob.moc"
