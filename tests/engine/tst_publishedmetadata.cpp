#include "engine/GalleryBuilder.h"
#include "support/GalleryFixture.h"
#include "support/MetadataFixtures.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace tovi;

namespace {

// What a visitor could learn of the photographer from a file.
const char* const PersonalTags[] = {"GPS", "SerialNumber", "OwnerName", "MakerNote", "[XMP", "[IPTC",
                                    "Jane Faceperson", "ThumbnailImage", "MPF", "Owner's comment"};

// exiftool's tags of each file of a gallery, hidden ones (the record) left out.
QMap<QString, QString> tagsOfEveryFile(const QString& exiftool, const QString& dest)
{
    QMap<QString, QString> tags;
    QDirIterator it(dest, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QProcess tool;
        tool.start(exiftool, {"-a", "-G1", "-s", path});
        tool.waitForFinished(30000);
        tags.insert(QDir(dest).relativeFilePath(path), QString::fromUtf8(tool.readAllStandardOutput()));
    }
    return tags;
}

} // namespace

// The whole destination read by exiftool, an independent reader: what each setting lets
// a published gallery carry.
class TestPublishedMetadata : public QObject, private GalleryFixture {
    Q_OBJECT
private slots:
    void init() { makeFolders(QStringLiteral("Published")); }
    void everyFileOfTheGallery_data();
    void everyFileOfTheGallery();
};

void TestPublishedMetadata::everyFileOfTheGallery_data()
{
    QTest::addColumn<bool>("keepPrivate");
    QTest::addColumn<bool>("reduced");
    QTest::addColumn<QStringList>("personal"); // the files that carry all of it
    QTest::newRow("private data off") << false << false << QStringList();
    QTest::newRow("private data kept: the copy carries all") << true << false << QStringList{"a.jpg"};
    // The large image of a photo within its box is a copy too.
    QTest::newRow("private data kept, reduced: the large copy carries all")
        << true << true << QStringList{"a_large.jpg"};
    QTest::newRow("private data off, reduced") << false << true << QStringList();
}

void TestPublishedMetadata::everyFileOfTheGallery()
{
    QFETCH(bool, keepPrivate);
    QFETCH(bool, reduced);
    QFETCH(QStringList, personal);
    const QString exiftool = QStandardPaths::findExecutable("exiftool");
    if (exiftool.isEmpty())
        QSKIP("exiftool is not installed (scripts/setup.sh --tests)");
    writeFileBytes(m_source + "a.jpg", fixtures::fullyTaggedPhoto());
    m_host.options.keepPrivateData = keepPrivate;
    if (reduced)
        m_host.options.fullWidth = m_host.options.fullHeight = 40;
    // Pages that tell all they may of the photo, in both styles' files.
    m_host.options.photoDetails = true;
    m_host.options.captionsFromPhotos = true;
    m_host.options.pageStyle = PageStyleChoice::Modern;
    QCOMPARE(GalleryBuilder(m_host).run(), RunOutcome::Completed);

    const QMap<QString, QString> tags = tagsOfEveryFile(exiftool, m_dest);
    QVERIFY(tags.contains("a.jpg") && tags.contains("a_tn.jpg") && tags.contains("a.html"));
    for (auto it = tags.begin(); it != tags.end(); ++it) {
        for (const char* tag : PersonalTags) {
            QVERIFY2(it.value().contains(QLatin1String(tag)) == personal.contains(it.key()),
                     qPrintable(it.key() + ": " + tag + "\n" + it.value()));
        }
    }
    // The pages hold no coordinates, and say what they may.
    for (auto it = tags.begin(); it != tags.end(); ++it) {
        if (!it.key().endsWith(".html"))
            continue;
        const QByteArray bytes = fileBytes(m_dest + it.key());
        for (const char* word : {"GPS", "52/1", "52,31", "31.2N", "13,24", "deg", "Faceperson", "SERIAL", "Owen"})
            QVERIFY2(!bytes.contains(word), qPrintable(it.key() + ": " + word));
    }
    const QByteArray page = fileBytes(m_dest + "a.html");
    QVERIFY(page.contains("C-30 &#183; CL 35mm F1.4"));
    QVERIFY(page.contains("<figcaption>Sunset over the bay</figcaption>"));
}

QTEST_GUILESS_MAIN(TestPublishedMetadata)
#include "tst_publishedmetadata.moc"
