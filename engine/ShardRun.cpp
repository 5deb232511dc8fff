/*
 * Makes one share of a gallery's photos into a destination that other shares may be filling at the
 * same time. The run checks the folders and takes its locks, then plans the whole gallery and
 * picks its own photos from that plan by hash. Album folders are made next, and shardWork splits
 * the share into photos whose outputs stand and photos that need a job. A queue works through the
 * jobs in order, and each result goes into the share's record, which is what a later run goes by.
 * The checks must all pass before anything is recorded.
 */
#include "engine/ShardRun.h"

#include "common/Error.h"
#include "engine/Albums.h"
#include "engine/Destination.h"
#include "engine/DestinationLock.h"
#include "engine/GalleryPlan.h"
#include "engine/GalleryUpdate.h"
#include "engine/Messages.h"
#include "engine/RunLog.h"
#include "engine/SameFile.h"
#include "imaging/PixelMemory.h"
#include "pages/PageStyle.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>
#include <memory>
#include <optional>
#include <new>
#include <sys/stat.h>

namespace tovi {

namespace {

// The record is saved after this many photos, so that a run killed on the way leaves
// little to make again.
constexpr int PhotosBetweenSaves = 25;

// One photo of the share and what is to be made of it.
struct ShardPhoto {
    int photo = 0; // in the plan
    // Left empty when the file changed too recently for its time to be relied on; see shardWork.
    SourceIdentity source;
    // This name and the two below are relative to the destination and include the album folder.
    QString imageName;
    QString thumbName;
    QString largeName; // "" without large images
    bool wantFullSize = false;
    bool wantThumbnail = false;
    bool wantLarge = false; // when one is made for the photo's size
};

// Rethrows the stored exception so that the catch clauses can sort it by type. images.error must
// be set, as rethrowing a null pointer is undefined. bad_alloc has to come before std::exception,
// its base class, or its own text would never be used; anything else falls through to the last
// line.
QString failureOf(const PhotoImages& images)
{
    try {
        std::rethrow_exception(images.error);
    } catch (const Error& e) {
        return e.message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("not enough memory");
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

// The whole gallery's plan, so that the names and their checks are the gallery's own; none
// when a check ends the run.
std::optional<GalleryPlan> checkedPlan(Host& host, const GallerySettings& s, const QString& dest)
{
    const std::unique_ptr<PageStyle> style = s.pageStyle == PageStyleChoice::Modern
        ? modernPageStyle(s.photoViewer && s.imagePages, s.albums, s.photoDetails && s.imagePages)
        : classicPageStyle();
    QStringList styleFiles;
    for (const StyleFile& file : style->styleFiles())
        styleFiles << file.name;
    GalleryPlan plan;
    if (s.albums) {
        const AlbumListing listing = listAlbums(s.sourceFolder, s.takeJpegEnding, dest);
        QStringList coverLines;
        // With no photos in the first album or below it, the plan stays empty and ends in the
        // NoImages message below.
        if (!listing.albums.isEmpty() && listing.albums.first().photosBelow > 0)
            plan = planAlbums(listing.albums, s, styleFiles, coverLines);
    } else {
        plan = planGallery(listSourceImages(s.sourceFolder, s.takeJpegEnding, dest).images, s, styleFiles);
    }
    if (plan.photos.isEmpty()) {
        host.showMessage(msg::NoImages);
        return std::nullopt;
    }
    if (const QString clash = findNameClash(plan, s); !clash.isEmpty()) {
        host.showMessage(clash);
        return std::nullopt;
    }
    QStringList sources;
    for (int i = 0; i < plan.photos.size(); ++i)
        sources << plan.photoPath(i);
    // The overlay picture is read by the run too, so no output may take its place either.
    if (s.stampPicture)
        sources << s.overlayPicture;
    const SourceEntries sourceEntries(sources);
    if (const QString unwritable = findUnwritableFile(plan, sourceEntries); !unwritable.isEmpty()) {
        host.showMessage(unwritable);
        return std::nullopt;
    }

    return plan;
}

// The photos of the share to make, and their jobs, in the gallery's order; what stands
// is kept and counted.
struct ShardWork {
    // wanted[k] and jobs[k] are the same photo: the run takes result k from the queue and looks up
    // its names here, so the two lists must grow together.
    QList<ShardPhoto> wanted;
    QList<PhotoJob> jobs;
    // Counts photos, not output files.
    int standing = 0;
};

// Asks the record about each output of each photo in the share. A photo with nothing to make is
// marked as kept and counted; any other becomes a job that makes just the outputs it lacks.
ShardWork shardWork(const GalleryPlan& plan, const GallerySettings& s, const QSet<QString>& sharePhotos,
                    GalleryUpdate& record, const QByteArray& fullOptions, const QByteArray& thumbOptions,
                    const QByteArray& largeOptions)
{
    const ImageSteps steps = ImageSteps::from(s);
    const QString& dest = s.destinationFolder;
    // Read once, before any photo is looked at, so that a change made during the loop counts as
    // too recent.
    const qint64 now = fileClockNow();
    ShardWork work;
    for (int i = 0; i < plan.photos.size(); ++i) {
        const PlannedPhoto& photo = plan.photos[i];
        if (!sharePhotos.contains(photo.listedName))
            continue;
        ShardPhoto p;
        p.photo = i;
        p.source = SourceIdentity::of(plan.photoPath(i));
        // A file changed at or after that reading could change again and still show the same time,
        // so its identity proves nothing and is blanked.
        if (p.source.changed >= now)
            p.source = SourceIdentity{};
        // Names in the destination, within the photo's album folder.
        p.imageName = photo.folder + photo.imageName;
        p.thumbName = photo.folder + thumbnailName(photo.imageName, s);
        // When both names are equal, one file would serve as both, and only the thumbnail is asked
        // for.
        p.wantFullSize = s.imagePages && p.imageName != p.thumbName
            && !record.stands(p.imageName, OutputKind::FullSize, photo.listedName, p.source, fullOptions);
        p.wantThumbnail =
            !record.stands(p.thumbName, OutputKind::Thumbnail, photo.listedName, p.source, thumbOptions);
        const std::optional<QSize> size = record.recordedSize(photo.listedName, p.source, s.turnUpright);
        if (!photo.largeName.isEmpty()) {
            p.largeName = photo.folder + photo.largeName;
            // A recorded size can rule the large image out. Without one, only the record decides,
            // so a large image may be wanted here that the photo turns out too small for.
            p.wantLarge = !(size && !steps.makesLarge(size->width(), size->height()))
                && !record.stands(p.largeName, OutputKind::Large, photo.listedName, p.source, largeOptions);
        }
        // The size must be known as well. A photo whose outputs all stand but whose size is not
        // recorded still gets a job, with nothing to make, so that its size is measured.
        if (!p.wantFullSize && !p.wantThumbnail && !p.wantLarge && size) {
            record.keep(p.imageName);
            record.keep(p.thumbName);
            if (!p.largeName.isEmpty() && steps.makesLarge(size->width(), size->height()))
                record.keep(p.largeName);
            ++work.standing;
            continue;
        }
        // An absent large image is passed as an empty path; prefixing it with dest would name the
        // destination folder itself.
        PhotoJob job = PhotoJob::of(plan.photoPath(i), dest + p.imageName, dest + p.thumbName, s,
                                    p.largeName.isEmpty() ? QString() : dest + p.largeName);
        job.wantFullSize = p.wantFullSize;
        job.wantThumbnail = p.wantThumbnail;
        job.readDetails = false; // pages are the gathering run's
        job.readCaption = false;
        job.wantLarge = p.wantLarge;
        work.jobs << job;
        work.wanted << p;
    }
    return work;
}

} // namespace

// Reads the first eight bytes of the path's SHA-256 as a big-endian number, so that machines of
// either byte order agree, and takes the remainder: a value of 10 with 4 shares gives share 2.
// shardCount must be at least 1; results run from 0 to shardCount - 1.
int shardOf(const QString& relativePath, int shardCount)
{
    const QByteArray digest = QCryptographicHash::hash(relativePath.toUtf8(), QCryptographicHash::Sha256);
    const quint64 value = qFromBigEndian<quint64>(digest.constData());
    return static_cast<int>(value % static_cast<quint64>(shardCount));
}

ShardRun::ShardRun(Host& host, Shard shard, DecodeAhead decodeAhead)
    : m_host(host), m_shard(shard), m_decodeAhead(decodeAhead)
{
}

RunOutcome ShardRun::run()
{
    RunLog log(m_host);
    const GallerySettings s = m_host.settings(ReadMoment::RunStart);
    const QString dest = s.destinationFolder;
    const QString recordName = shardRecordName(m_shard.index, m_shard.count);
    if (!QFileInfo(dest).isDir()) {
        m_host.showMessage(msg::DestinationMissing);
        return RunOutcome::Aborted;
    }
    if (sameFolder(s.sourceFolder, dest)) {
        m_host.showMessage(msg::DestinationIsSource);
        return RunOutcome::Aborted;
    }
    DestinationLock folderLock;
    DestinationLock shareLock;
    const DestinationLock::Result folder = folderLock.take(dest, DestinationLock::Mode::Shared);
    if (folder == DestinationLock::Result::Unreadable) {
        m_host.showMessage(msg::DestinationUnreadable);
        return RunOutcome::Aborted;
    }
    // The share's own lock is not tried when the folder is already busy.
    if (folder == DestinationLock::Result::Busy
        || shareLock.takeFile(dest + recordName + ShardLockEnding) == DestinationLock::Result::Busy) {
        m_host.showMessage(msg::DestinationBusy);
        return RunOutcome::Aborted;
    }

    const std::optional<GalleryPlan> checked = checkedPlan(m_host, s, dest);
    if (!checked)
        return RunOutcome::Aborted;
    const GalleryPlan& plan = *checked;

    const QDateTime start = m_host.now();
    GalleryUpdate record(dest, true, recordName);
    const QByteArray pictureHash = overlayPictureHash(s);
    const QByteArray fullOptions = optionsFingerprint(s, OutputKind::FullSize, pictureHash);
    const QByteArray thumbOptions = optionsFingerprint(s, OutputKind::Thumbnail, pictureHash);
    const QByteArray largeOptions = optionsFingerprint(s, OutputKind::Large, pictureHash);
    const RecordRead gallery = readGalleryRecord(dest);
    // One differing full-size image is enough for the log line, and the run goes on regardless.
    for (const RecordedOutput& output : gallery.record.outputs) {
        if (output.kind == OutputKind::FullSize && output.options != fullOptions) {
            log.addLogLine(msg::ShardOtherOptions);
            break;
        }
    }

    QSet<QString> sharePhotos;
    for (const PlannedPhoto& photo : plan.photos) {
        // The share is chosen by the name as found, but the set holds listed names, because those
        // are what the record is asked by.
        if (shardOf(photo.foundName, m_shard.count) == m_shard.index)
            sharePhotos.insert(photo.listedName);
    }
    record.startFromGalleryRecord(sharePhotos);
    if (const QString state = record.journalState(); !state.isEmpty())
        log.addLogLine(state);

    // Album folders first, as the gallery's run makes them; shards may meet in making one.
    for (int album = 1; album < plan.albums.size(); ++album) {
        // Drops the closing slash, "2023/" becoming "2023". mkdir makes one level only, so a
        // parent album must come before its sub-albums in the plan.
        const QString name = plan.albums[album].path.chopped(1);
        const QByteArray path = QFile::encodeName(dest + name);
        struct stat status;
        const bool missing = ::lstat(path.constData(), &status) != 0;
        // Told to the record before the folder exists, while useFolder below reports how it went.
        if (missing)
            record.makingFolder(name);
        const bool made = missing && ::mkdir(path.constData(), 0777) == 0;
        // If another shard makes the folder between the two calls, mkdir fails but the second
        // lstat finds a directory and the run goes on. lstat does not follow links, so a link at
        // that name ends the run, even one to a folder.
        if (!made && (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode))) {
            m_host.showMessage(msg::FolderNotMadeIn.arg(dest + name, msg::NoFolderThere));
            return RunOutcome::Aborted;
        }
        record.useFolder(name, made);
    }

    // What stands needs no job; the rest is queued in the gallery's order.
    const ShardWork work = shardWork(plan, s, sharePhotos, record, fullOptions, thumbOptions, largeOptions);
    const QList<ShardPhoto>& wanted = work.wanted;
    const int standing = work.standing;
    // With 10 photos to make and 30 standing, the share is given as 40; the progress bar counts
    // only the 10.
    log.addLogLine(msg::ShardStarted.arg(m_shard.index).arg(m_shard.count)
                       .arg(wanted.size() + standing).arg(plan.photos.size()).arg(standing));
    m_host.setProgressMaximum(static_cast<int>(wanted.size()));
    m_host.setProgressPosition(0);

    int made = 0;
    int failed = 0;
    bool stopped = false;
    {
        // One decoded photo's memory serves the next one instead of going back to the system.
        const SpareBlocks keepDecodeMemory;
        // Declared after the spare blocks, so it is destroyed before them, and both are gone
        // before the final save.
        PhotoQueue queue(work.jobs, m_decodeAhead);
        for (int k = 0; k < wanted.size(); ++k) {
            if (m_host.stopRequested()) {
                stopped = true;
                break;
            }
            const ShardPhoto& p = wanted[k];
            const PlannedPhoto& photo = plan.photos[p.photo];
            const PhotoImages images = queue.take(k);
            if (images.error) {
                log.addLogLine(msg::ShardPhotoFailed.arg(photo.foundName, failureOf(images)));
                ++failed;
            } else {
                record.measured(photo.listedName, p.source, images.sourceSize, s.turnUpright,
                                s.albums ? std::optional(images.dateTaken) : std::nullopt);
                if (p.wantFullSize)
                    record.put(p.imageName, OutputKind::FullSize, photo.listedName, p.source, fullOptions,
                               images.fullSizeBytes);
                if (p.wantThumbnail)
                    record.put(p.thumbName, OutputKind::Thumbnail, photo.listedName, p.source, thumbOptions,
                               images.thumbnailBytes);
                // Goes by what was made, not by wantLarge, which may have been set before the
                // photo's size was known.
                if (images.largeSaved.isValid() && !images.largeSaved.isEmpty())
                    record.put(p.largeName, OutputKind::Large, photo.listedName, p.source, largeOptions,
                               images.largeBytes);
                log.addLogLine(msg::Processing.arg(photo.listedName, QString::number(images.sourceSize.width()),
                                                   QString::number(images.sourceSize.height())));
                ++made;
            }
            // Failed photos count too: saves fall after the 25th, 50th and so on.
            if ((k + 1) % PhotosBetweenSaves == 0)
                record.save();
            m_host.stepProgress();
            m_host.processPendingMessages();
        }
    }
    // Reached after a stop as well, so the photos finished since the last save are not lost to the
    // next run.
    record.save();
    if (stopped) {
        log.addLogLine(msg::Stopped);
        return RunOutcome::Stopped;
    }
    log.addLogLine(msg::ShardSummary.arg(m_shard.index).arg(m_shard.count).arg(made).arg(standing).arg(failed)
                       .arg(QString::number(start.msecsTo(m_host.now()) / 1000.0, 'f', 2)));
    return RunOutcome::Completed;
}

} // namespace tovi
