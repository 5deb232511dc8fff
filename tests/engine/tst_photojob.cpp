#include "common/Error.h"
#include "engine/PhotoJob.h"
#include "imaging/JpegImage.h"
#include "support/Photos.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace tovi;

namespace {

using Step = PhotoImages::Step;

// What a row changes in the job, given its folder; the photo a.jpg is written first.
struct JobChange {
    std::function<void(PhotoJob&, const QString& folder)> apply;
};

// What the job must have made. Sizes are of the decoded bytes; "copy" for the full-size
// image means the photo's own bytes, for the thumbnail the full-size image's bytes.
struct Made {
    Step reached = Step::Done;
    QString error; // a part of the error's text
    QSize fullSize;
    QSize thumbnail;
    bool fullIsCopy = false;
    bool thumbIsCopy = false;
};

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
    const qsizetype scan = bytes.indexOf("\xFF\xDA");
    const int components = static_cast<unsigned char>(bytes[scan + 4]);
    for (int c = 0; c < components; ++c)
        bytes[scan + 6 + 2 * c] = '\x33';
    return bytes;
}

} // namespace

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
};

void TestPhotoJob::makesImages_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<JobChange>("change");
    QTest::addColumn<Made>("made");

    const auto none = JobChange{[](PhotoJob&, const QString&) {}};
    QTest::newRow("reduced into both boxes")
        << QSize(641, 479) << none << Made{Step::Done, {}, QSize(600, 448), QSize(200, 149)};
    QTest::newRow("kept at its size: the photo's bytes")
        << QSize(641, 479) << JobChange{[](PhotoJob& job, const QString&) { job.steps.resize = false; }}
        << Made{Step::Done, {}, QSize(641, 479), QSize(200, 149), true};
    QTest::newRow("smaller than both boxes: copies all the way down")
        << QSize(35, 39) << none << Made{Step::Done, {}, QSize(35, 39), QSize(35, 39), true, true};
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
    PhotoJob job = PhotoJob::of(folder + "a.jpg", folder + "web/a.jpg", folder + "web/a_tn.jpg",
                                GallerySettings());
    change.apply(job, folder);

    const PhotoImages images = makePhotoImages(job);
    QCOMPARE(images.reached, made.reached);
    if (made.reached != Step::Done) {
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
    if (made.fullIsCopy)
        QCOMPARE(images.fullSizeBytes, fileBytes(job.photoPath));
    else if (!images.fullSizeBytes.isEmpty())
        QVERIFY(images.fullSizeBytes != fileBytes(job.photoPath));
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
    QCOMPARE(first.reached, Step::Done);
    QCOMPARE(second.fullSizeBytes, first.fullSizeBytes);
    QCOMPARE(second.thumbnailBytes, first.thumbnailBytes);
    QCOMPARE(first.decodes, 1);
}

QTEST_MAIN(TestPhotoJob)
#include "tst_photojob.moc"
