#include "engine/GalleryBuilder.h"

#include "common/Error.h"
#include "common/OutputFile.h"
#include "engine/Destination.h"
#include "engine/DestinationLock.h"
#include "engine/GalleryPlan.h"
#include "engine/Messages.h"
#include "engine/PhotoDetails.h"
#include "engine/RunLog.h"
#include "engine/SameFile.h"
#include "engine/ThumbnailTable.h"
#include "imaging/PhotoMetadata.h"
#include "imaging/PixelMemory.h"
#include "pages/PageStyle.h"
#include "pages/PageNames.h"
#include "pages/PageTexts.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <sys/stat.h>

namespace tovi {

namespace {

// Thrown at a safe point when the host asks the run to stop; caught only by run().
struct StopRequest {};

QString number(int value)
{
    return QString::number(value);
}

// From an album's folder to the gallery's.
QString rootOf(const QString& albumPath)
{
    return QStringLiteral("../").repeated(static_cast<int>(albumPath.count(QLatin1Char('/'))));
}

QString photosText(int count)
{
    return count == 1 ? QStringLiteral("1 photo") : QStringLiteral("%1 photos").arg(count);
}

QString subAlbumsText(int count)
{
    return count == 1 ? QStringLiteral("1 sub-album") : QStringLiteral("%1 sub-albums").arg(count);
}

// A photo's name as people read it: as found, without its ending.
QString shownNameOf(const QString& foundName)
{
    const qsizetype dot = foundName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? foundName.left(dot) : foundName;
}

// Runs step; running out of memory in it ends the run with an Error naming the file at
// hand, instead of a bare "out of memory" that leaves the user guessing which photo it was.
template <typename Step>
void namingFileWhenOutOfMemory(const QString& path, Step&& step)
{
    try {
        step();
    } catch (const std::bad_alloc&) {
        throw Error(msg::OutOfMemory.arg(path));
    }
}

// One photo as the run meets it, under the options read before its image: the names of
// its images (the affixes may have changed since the plan), what of them stands, and the
// job that makes the rest.
struct PhotoStep {
    QString folder; // the album's, from the destination
    QString imageName; // in the album's folder
    QString thumbName;
    QString largeName; // "" without large images
    OutputOrigin fullOrigin;
    OutputOrigin thumbOrigin;
    OutputOrigin largeOrigin;
    bool fullSizeStands = false;
    bool thumbnailStands = false;
    bool largeStands = false; // or none is made of the photo
    std::optional<QSize> recordedSize; // of the photo, when the record's still holds
    PhotoJob job;

    bool allStands() const { return fullSizeStands && thumbnailStands && largeStands && recordedSize; }
};

// One run's state, from the first check to the last log line; made by run() and gone
// with it, so no run starts with what another left.
class GalleryRun {
public:
    GalleryRun(Host& host, DecodeAhead decodeAhead, int& decodes)
        : m_host(host), m_log(host), m_decodeAhead(decodeAhead), m_decodes(decodes)
    {
        m_decodes = 0;
    }

    RunOutcome run();

private:
    bool checksPass();
    bool namesPass();
    void takeSourceIdentities();
    void writeHeader();
    void writeBesidePages();
    void startPhotos();
    void makeAlbum(int album);
    void orderSubAlbums(int album);
    void dateAndCover(int album);
    void makeTable(int album);
    void addAlbumCell(int album);
    QList<Crumb> trailOf(int album, bool linkItself) const;
    PhotoStep stepFor(int i) const;
    void makePhoto(int i);
    void photoMade(int i, QSize size, const std::optional<QDateTime>& taken);
    void keepStandingImages(int i, const PhotoStep& step);
    void makeImages(int i, const PhotoStep& makingStep);
    PhotoImages takeImages(int i, const PhotoStep& step);
    void logFullSize(const PhotoStep& step, const PhotoImages& images);
    void putFullSize(const PhotoStep& step, const PhotoImages& images);
    void putLarge(const PhotoStep& step, const PhotoImages& images);
    QSize putThumbnail(int i, const PhotoStep& step, const PhotoImages& images);
    std::optional<QString> commentFor(int i, const QString& caption);
    QString writeImagePage(int i, QSize fittedSize, QSize savedSize, const PhotoStep& step, QSize largeSize,
                           const PhotoImages& told);
    void addCell(int i, const PhotoStep& step, QSize thumbSize, QSize fittedSize, QSize savedFull,
                 QSize largeSize, const QString& comment, const QString& details);
    void photoStepDone();
    void finishRun();
    void closingSteps(bool aborted);
    void stopIfRequested();
    void release();

    Host& m_host;
    RunLog m_log;
    DecodeAhead m_decodeAhead;
    // Decodes of jobs made on the run's thread; the queue counts its workers' own.
    int& m_decodes;

    // The options as the run holds them: those of each moment taken when it comes.
    GallerySettings m_settings;
    std::unique_ptr<PageStyle> m_style;
    GalleryPlan m_plan;
    std::unique_ptr<Destination> m_destination;
    std::unique_ptr<ThumbnailTable> m_table;
    QList<SourceIdentity> m_sources; // each photo before anything read it
    QList<qint64> m_modified;        // and its modification time, for a photo that tells no date
    // The albums in the order they are made: each after those below it, so that its pages
    // know their dates and covers.
    QList<int> m_albumTurns;
    int m_photoTurn = 0;       // photos reached so far
    QList<qint64> m_photoTimes; // with albums: see photoTime; 0 until made or when unknown
    QList<QSize> m_photoSizes;  // with albums: as read, once made
    QList<QSize> m_thumbSizes;  // with albums: the thumbnail's, once made
    QList<int> m_queued;             // each photo's place in the queue; -1 when not there
    QList<PhotoJob> m_queuedJobs;
    std::unique_ptr<PhotoQueue> m_photos;
    bool m_askComments = true;
    QList<SourceImage> m_images;      // of the source folder alone, without albums
    QList<FoundAlbum> m_foundAlbums;  // with them
    QList<SourceImage> m_absent;      // photo names that lead to no file this time
    int m_photosMade = 0; // photos whose images this run made, not found standing
    QDateTime m_startTime;
    QDateTime m_finishTime;
    // One decoded photo's memory serves the next one instead of going back to the system.
    SpareBlocks m_keepDecodeMemory;
    SourceEntries m_sourceEntries; // no output may be put in place over one
    DestinationLock m_destinationLock;
};

} // namespace

GalleryBuilder::GalleryBuilder(Host& host, DecodeAhead decodeAhead)
    : m_host(host), m_decodeAhead(decodeAhead)
{
}

RunOutcome GalleryBuilder::run()
{
    return GalleryRun(m_host, m_decodeAhead, m_decodes).run();
}

RunOutcome GalleryRun::run()
{
    m_host.setCreateEnabled(false);
    m_host.showLog();

    m_settings = m_host.settings(ReadMoment::RunStart);
    m_settings.columns = std::max(m_settings.columns, 1);
    m_settings.rows = std::max(m_settings.rows, 1);
    m_settings.passwordProtect = m_settings.passwordProtect && m_settings.indexPageName == DefaultAspName;
    // The viewer shows the full-size images, which only image pages bring.
    m_style = m_settings.pageStyle == PageStyleChoice::Modern
        ? modernPageStyle(m_settings.photoViewer && m_settings.imagePages, m_settings.albums,
                          m_settings.photoDetails && m_settings.imagePages)
        : classicPageStyle();

    bool completed = false;
    try {
        if (checksPass()) {
            m_destination = std::make_unique<Destination>(
                m_settings, [this](const QString& line) { m_log.addLogLine(line); });
            takeSourceIdentities();
            writeHeader();
            startPhotos();
            for (const int album : std::as_const(m_albumTurns))
                makeAlbum(album);
            finishRun();
            completed = true;
        }
    } catch (const StopRequest&) {
        // Unlike after an error, the page being written keeps its old version.
        if (m_table)
            m_table->discard();
        release();
        if (m_destination)
            m_destination->saveAfterFailure();
        m_log.addLogLine(msg::Stopped);
        closingSteps(false);
        return RunOutcome::Stopped;
    } catch (...) {
        release();
        if (m_destination)
            m_destination->saveAfterFailure();
        closingSteps(false);
        throw;
    }
    release();
    closingSteps(!completed);
    const QString firstPage = m_settings.destinationFolder + m_settings.indexPageName;
    if (completed)
        m_host.runCompleted({static_cast<int>(m_plan.photos.size()), m_plan.pageCount,
                             m_startTime.msecsTo(m_finishTime), firstPage});

    takeOptionsAt(ReadMoment::RunEnd, m_host.settings(ReadMoment::RunEnd), m_settings);
    if (completed && m_settings.openIndexAfterRun)
        m_host.openFile(firstPage);
    return completed ? RunOutcome::Completed : RunOutcome::Aborted;
}

// Workers stopped, the unfinished page closed and the photos' memory given back before
// the closing steps, which may wait on the user.
void GalleryRun::release()
{
    if (m_photos)
        m_decodes += m_photos->decodeCount();
    m_photos.reset();
    m_table.reset();
}

bool GalleryRun::checksPass()
{
    GallerySettings& s = m_settings;
    if (s.stampPicture && (s.overlayPicture.isEmpty() || !QFileInfo(s.overlayPicture).isFile())) {
        m_log.addLogLine(msg::OverlayNotFound);
        s.stampPicture = false;
        if (!m_host.askYesNo(msg::OverlayNotFoundQuestion, msg::OverlayNotFoundCaption))
            return false;
    }
    if (!QFileInfo(s.destinationFolder).isDir()) {
        m_host.showMessage(msg::DestinationMissing);
        return false;
    }
    if (sameFolder(s.sourceFolder, s.destinationFolder)) {
        m_host.showMessage(msg::DestinationIsSource);
        return false;
    }
    // Held to the closing steps. A folder that takes no lock is written without one.
    switch (m_destinationLock.take(s.destinationFolder)) {
    case DestinationLock::Result::Busy:
        m_host.showMessage(msg::DestinationBusy);
        return false;
    case DestinationLock::Result::Unreadable:
        m_host.showMessage(msg::DestinationUnreadable);
        return false;
    case DestinationLock::Result::Taken:
    case DestinationLock::Result::Unsupported:
        break;
    }
    if (isBlankText(s.title)) {
        if (!m_host.askYesNo(msg::TitleBlankQuestion, msg::TitleBlankCaption)) {
            m_log.addLogLine(msg::TitleBlankAborted);
            return false;
        }
    } else if (m_host.titleUsed() && !s.onlyRedoChanged) { // running again is what updating is for
        if (!m_host.askYesNo(msg::TitleUsedQuestion.arg(s.title), msg::TitleUsedCaption)) {
            m_log.addLogLine(msg::TitleUsedAborted);
            return false;
        }
    }
    int photoCount = 0;
    if (s.albums) {
        AlbumListing listing = listAlbums(s.sourceFolder, s.takeJpegEnding, s.destinationFolder);
        for (const QString& name : listing.macFiles)
            m_log.addLogLine(msg::MacFileSkipped.arg(name));
        for (const SourceImage& image : listing.notFiles)
            m_log.addLogLine(msg::NotAPhotoFile.arg(image.foundName, image.notFileReason));
        for (const QString& line : listing.logLines)
            m_log.addLogLine(line);
        m_foundAlbums = std::move(listing.albums);
        m_absent = std::move(listing.notFiles);
        photoCount = m_foundAlbums.first().photosBelow;
    } else {
        SourceListing listing = listSourceImages(s.sourceFolder, s.takeJpegEnding, s.destinationFolder);
        for (const QString& line : leftOutLines(listing))
            m_log.addLogLine(line);
        m_images = std::move(listing.images);
        m_absent = std::move(listing.notFiles);
        photoCount = static_cast<int>(m_images.size());
    }
    if (photoCount == 0) {
        m_host.showMessage(msg::NoImages);
        return false;
    }
    return namesPass();
}

// Plans the gallery and checks that every file of it can be written without losing one.
bool GalleryRun::namesPass()
{
    QStringList styleFiles;
    for (const StyleFile& file : m_style->styleFiles())
        styleFiles << file.name;
    if (m_settings.albums) {
        QStringList coverLines;
        m_plan = planAlbums(m_foundAlbums, m_settings, styleFiles, coverLines);
        for (const QString& line : coverLines)
            m_log.addLogLine(line);
    } else {
        m_plan = planGallery(m_images, m_settings, styleFiles);
    }
    for (const SourceImage& image : m_absent)
        m_plan.absentPhotos << planPhoto(image, m_settings);
    if (const QString clash = findNameClash(m_plan, m_settings); !clash.isEmpty()) {
        m_host.showMessage(clash);
        return false;
    }
    // Everything the run reads while it writes: the photos and the overlay picture.
    QStringList sources;
    for (int i = 0; i < m_plan.photos.size(); ++i)
        sources << m_plan.photoPath(i);
    if (m_settings.stampPicture)
        sources << m_settings.overlayPicture;
    m_sourceEntries = SourceEntries(sources);
    if (const QString unwritable = findUnwritableFile(m_plan, m_sourceEntries); !unwritable.isEmpty()) {
        m_host.showMessage(unwritable);
        return false;
    }
    return true;
}

// Each photo's identity before anything reads it. A photo changed within the clock's
// current tick could change again unseen under the same stamp: it is made again next
// time too.
void GalleryRun::takeSourceIdentities()
{
    const qint64 now = fileClockNow();
    for (int i = 0; i < m_plan.photos.size(); ++i) {
        const FileStamp stamp = targetStampOf(m_plan.photoPath(i));
        const SourceIdentity source = SourceIdentity::from(stamp);
        m_sources << (source.changed < now ? source : SourceIdentity{});
        m_modified << stamp.modified;
    }
}

void GalleryRun::writeHeader()
{
    GallerySettings& s = m_settings;
    m_startTime = m_host.now();
    m_log.addLogLine(msg::Rule);
    m_log.addLogLine(msg::Started.arg(dateTimeText(m_startTime)));
    m_log.addLogLine(msg::SourcePath.arg(s.sourceFolder));
    m_log.addLogLine(msg::DestinationPath.arg(s.destinationFolder));
    m_log.addLogLine(msg::TitleLine.arg(s.title));
    m_host.setTitleUsed(true);
    // Only under the lock: without it, another run's files in progress look the same.
    if (m_destinationLock.held()) {
        if (const int removed = removeLeftoverTemporaryFiles(s.destinationFolder); removed > 0)
            m_log.addLogLine(msg::RemovedLeftovers.arg(removed));
    }

    takeOptionsAt(ReadMoment::AfterHeader, m_host.settings(ReadMoment::AfterHeader), s);
    writeBesidePages();

    const int count = static_cast<int>(m_plan.photos.size());
    m_log.addLogLine(msg::FilesToParse.arg(count));
    m_log.addLogLine(msg::PagesToCreate.arg(m_plan.pageCount));
    m_log.addLogLine(msg::Separator);
    if (const QString state = m_destination->recordState(); !state.isEmpty())
        m_log.addLogLine(state);
    if (const QString state = m_destination->journalState(); !state.isEmpty())
        m_log.addLogLine(state);
    if (const int shards = m_destination->takeShardRecords(); shards > 0)
        m_log.addLogLine(msg::ShardsTaken.arg(shards));
    m_host.setProgressMaximum(ProgressStepsPerPhoto * count);
    m_host.setProgressPosition(0);
}

namespace {

// A style file standing at path that Tovi did not write: the user's own. Tovi's start with
// the line the file it would write starts with, whichever version wrote them; a link or
// anything else that is no plain file is the user's.
bool standsAsOthers(const QString& path, const QByteArray& bytes)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    if (!S_ISREG(status.st_mode))
        return true;
    const QByteArray firstLine = bytes.left(bytes.indexOf('\n') + 1);
    QFile file(path);
    return !file.open(QIODevice::ReadOnly) || file.read(firstLine.size()) != firstLine;
}

} // namespace

// The album folders, the password include beside each album's pages and the page style's
// files, whole files that pages link to.
void GalleryRun::writeBesidePages()
{
    for (int album = 1; album < m_plan.albums.size(); ++album)
        m_destination->makeFolder(m_plan.albums[album].path.chopped(1));
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        PageFile f(m_destination->pageWriting(Destination::Telling::Written));
        f.open(m_settings.destinationFolder + name);
        f.write(bytes);
        f.close();
    };
    if (m_settings.passwordProtect) {
        for (const PlannedAlbum& album : m_plan.albums)
            write(album.path + PasswordIncludeName, m_style->passwordInclude(m_settings.password));
    }
    for (const StyleFile& file : m_style->styleFiles()) {
        if (standsAsOthers(m_settings.destinationFolder + file.name, file.bytes))
            m_destination->leaveToItsOwner(file.name);
        else
            write(file.name, file.bytes);
    }
}

// One album: its sub-albums' cells first, then its photos.
void GalleryRun::makeAlbum(int a)
{
    orderSubAlbums(a);
    const PlannedAlbum& album = m_plan.albums[a];
    if (m_plan.albumsOn)
        m_log.addLogLine(msg::AlbumStart.arg(m_plan.albumName(a), photosText(album.photoCount),
                                             subAlbumsText(static_cast<int>(album.subAlbums.size()))));
    makeTable(a);
    for (const int sub : album.subAlbums)
        addAlbumCell(sub);
    for (int i = album.firstPhoto; i < album.firstPhoto + album.photoCount; ++i) {
        stopIfRequested();
        namingFileWhenOutOfMemory(m_plan.photoPath(i), [&] { makePhoto(i); });
    }
    stopIfRequested();
    m_table->finish();
    if (m_plan.albumsOn)
        dateAndCover(a);
}

// By the date of the earliest photo in each, once they are made; name order otherwise and
// between albums of the same date.
void GalleryRun::orderSubAlbums(int a)
{
    PlannedAlbum& album = m_plan.albums[a];
    if (album.order != AlbumOrder::Date && album.order != AlbumOrder::DateReverse)
        return;
    const bool newestFirst = album.order == AlbumOrder::DateReverse;
    std::stable_sort(album.subAlbums.begin(), album.subAlbums.end(), [&](int x, int y) {
        const qint64 first = m_plan.albums[x].firstTime;
        const qint64 second = m_plan.albums[y].firstTime;
        return newestFirst ? first > second : first < second;
    });
}

// An album's dates and cover, once its photos and those below are made: without a cover
// named, its first landscape photo, else its first photo, else its first sub-album's cover.
void GalleryRun::dateAndCover(int a)
{
    PlannedAlbum& album = m_plan.albums[a];
    const auto take = [&album](qint64 first, qint64 last) {
        if (first == 0)
            return;
        album.firstTime = album.firstTime == 0 ? first : std::min(album.firstTime, first);
        album.lastTime = std::max(album.lastTime, last);
    };
    const int end = album.firstPhoto + album.photoCount;
    for (int i = album.firstPhoto; i < end; ++i)
        take(m_photoTimes[i], m_photoTimes[i]);
    for (const int sub : std::as_const(album.subAlbums))
        take(m_plan.albums[sub].firstTime, m_plan.albums[sub].lastTime);
    if (album.cover >= 0)
        return;
    for (int i = album.firstPhoto; i < end && album.cover < 0; ++i) {
        if (m_photoSizes[i].width() > m_photoSizes[i].height())
            album.cover = i;
    }
    if (album.cover < 0 && album.photoCount > 0)
        album.cover = album.firstPhoto;
    if (album.cover < 0 && !album.subAlbums.isEmpty())
        album.cover = m_plan.albums[album.subAlbums.first()].cover;
}

void GalleryRun::makeTable(int a)
{
    const GallerySettings& s = m_settings;
    const PlannedAlbum& album = m_plan.albums[a];
    TableLayout layout;
    layout.folder = s.destinationFolder + album.path;
    layout.firstPageName = s.indexPageName;
    layout.title = album.title;
    layout.subtitle = a == 0 ? s.subtitle : album.description;
    layout.pageCount = album.pageCount;
    layout.imageCount = album.cells();
    layout.photoCount = album.photoCount;
    layout.columns = std::min(s.columns, layout.imageCount);
    layout.rows = s.rows;
    layout.passwordProtect = s.passwordProtect;
    layout.root = rootOf(album.path);
    layout.trail = trailOf(a, false);
    m_table = std::make_unique<ThumbnailTable>(
        *m_style, layout, m_destination->pageWriting(Destination::Telling::LeftAlone),
        [this](const QString& line) { m_log.addLogLine(line); });
}

// Queues the job of every photo that has an image to make, with the options as they
// stand now; a photo whose options change before its turn is made again then.
void GalleryRun::addAlbumCell(int sub)
{
    const PlannedAlbum& album = m_plan.albums[sub];
    const PlannedAlbum& parent = m_plan.albums[album.parent];
    m_table->openPageIfDue();
    AlbumCellFacts cell;
    const QString folder = album.path.mid(parent.path.size());
    cell.link = folder + m_settings.indexPageName;
    if (album.cover >= 0) {
        const PlannedPhoto& cover = m_plan.photos[album.cover];
        cell.thumbName = cover.folder.mid(parent.path.size()) + thumbnailName(cover.imageName, m_settings);
        cell.thumbSize = m_thumbSizes[album.cover];
    }
    cell.title = album.title;
    cell.photoCount = album.photosBelow;
    cell.firstTime = album.firstTime;
    cell.lastTime = album.lastTime;
    m_table->addAlbumCell(cell);
}

// The albums from the top down to album, each linked from album's folder; album itself
// links to its first index page when linkItself (from its image pages). None for the top.
QList<Crumb> GalleryRun::trailOf(int a, bool linkItself) const
{
    QList<Crumb> trail;
    if (a == 0)
        return trail;
    const int depth = static_cast<int>(m_plan.albums[a].path.count(QLatin1Char('/')));
    for (int up = a; up >= 0; up = m_plan.albums[up].parent) {
        const PlannedAlbum& album = m_plan.albums[up];
        const int steps = depth - static_cast<int>(album.path.count(QLatin1Char('/')));
        const bool own = up == a;
        QString link = own && !linkItself ? QString()
                                          : QStringLiteral("../").repeated(steps) + m_settings.indexPageName;
        trail.prepend({album.title.isEmpty() ? UntitledGallery : album.title, link});
    }
    return trail;
}

void GalleryRun::startPhotos()
{
    const auto bottomUp = [this](auto& self, int a) -> void {
        for (const int sub : std::as_const(m_plan.albums[a].subAlbums))
            self(self, sub);
        m_albumTurns << a;
    };
    bottomUp(bottomUp, 0);
    const qsizetype count = m_plan.photos.size();
    m_queued = QList<int>(count, -1);
    m_photoTimes = QList<qint64>(count, 0);
    m_photoSizes = QList<QSize>(count);
    m_thumbSizes = QList<QSize>(count);
    // Queued in the order the run takes them.
    for (const int a : std::as_const(m_albumTurns)) {
        const PlannedAlbum& album = m_plan.albums[a];
        for (int i = album.firstPhoto; i < album.firstPhoto + album.photoCount; ++i) {
            const PhotoStep step = stepFor(i);
            // Standing images still want what their page tells of the photo read, which a
            // job does.
            if (!step.allStands() || step.job.onlyMetadata) {
                m_queued[i] = static_cast<int>(m_queuedJobs.size());
                m_queuedJobs << step.job;
            }
        }
    }
    m_photos = std::make_unique<PhotoQueue>(m_queuedJobs, m_decodeAhead);
}

PhotoStep GalleryRun::stepFor(int i) const
{
    const GallerySettings& s = m_settings;
    const PlannedPhoto& photo = m_plan.photos[i];
    PhotoStep step;
    step.folder = photo.folder;
    step.imageName = photo.imageName;
    step.thumbName = thumbnailName(photo.imageName, s);
    step.fullOrigin = {OutputKind::FullSize, photo.listedName, m_sources[i],
                       m_destination->optionsOf(s, OutputKind::FullSize)};
    step.thumbOrigin = {OutputKind::Thumbnail, photo.listedName, m_sources[i],
                        m_destination->optionsOf(s, OutputKind::Thumbnail)};
    step.largeName = photo.largeName;
    if (!step.largeName.isEmpty())
        step.largeOrigin = {OutputKind::Large, photo.listedName, m_sources[i],
                            m_destination->optionsOf(s, OutputKind::Large)};
    // A thumbnail named as its full-size image replaces it: only the thumbnail stays.
    step.fullSizeStands = !s.imagePages || step.imageName == step.thumbName
        || m_destination->stands(step.folder + step.imageName, step.fullOrigin);
    step.thumbnailStands = m_destination->stands(step.folder + step.thumbName, step.thumbOrigin);
    step.recordedSize = m_destination->recordedSize(photo.listedName, m_sources[i], s.turnUpright);
    const ImageSteps steps = ImageSteps::from(s);
    step.largeStands = step.largeName.isEmpty()
        || (step.recordedSize && !steps.makesLarge(step.recordedSize->width(), step.recordedSize->height()))
        || m_destination->stands(step.folder + step.largeName, step.largeOrigin);
    step.job = PhotoJob::of(m_plan.photoPath(i), s.destinationFolder + step.folder + step.imageName,
                            s.destinationFolder + step.folder + step.thumbName, s,
                            step.largeName.isEmpty() ? QString() : s.destinationFolder + step.folder + step.largeName);
    step.job.wantFullSize = !step.fullSizeStands;
    step.job.wantThumbnail = !step.thumbnailStands;
    step.job.wantLarge = !step.largeStands;
    step.job.onlyMetadata = (step.job.readDetails || step.job.readCaption) && step.allStands();
    return step;
}

// One photo: its images made or found standing, its page, its cell.
void GalleryRun::makePhoto(int i)
{
    ++m_photoTurn;
    m_table->openPageIfDue();
    takeOptionsAt(ReadMoment::BeforeImage, m_host.settings(ReadMoment::BeforeImage), m_settings);
    const PhotoStep step = stepFor(i);
    if (step.allStands())
        keepStandingImages(i, step);
    else
        makeImages(i, step);
}

// What albums are dated and given covers by: the photo's size as read and when it was
// taken, as read now or before.
void GalleryRun::photoMade(int i, QSize size, const std::optional<QDateTime>& taken)
{
    m_photoSizes[i] = size;
    m_photoTimes[i] = photoTime(taken.value_or(QDateTime()), m_modified[i]);
}

void GalleryRun::photoStepDone()
{
    m_host.stepProgress();
    m_host.processPendingMessages();
}

// Nothing to make: the photo is not even decoded; a job read its details and caption when
// its page shows them.
void GalleryRun::keepStandingImages(int i, const PhotoStep& step)
{
    const GallerySettings& s = m_settings;
    // Details and captions are read whenever the page shows them (run-start options), by
    // whichever job was queued.
    PhotoImages told;
    if (m_queued[i] >= 0)
        told = m_photos->take(m_queued[i]);
    const ImageSteps steps = ImageSteps::from(s);
    const QSize size = *step.recordedSize;
    if (m_plan.albumsOn) {
        const QString& listed = m_plan.photos[i].listedName;
        std::optional<QDateTime> taken = m_destination->recordedTaken(listed, m_sources[i]);
        if (!taken) {
            // Recorded by a run without albums: read once, then recorded.
            taken = takenReading(photoDateTaken(m_plan.photoPath(i)));
            m_destination->measured(listed, m_sources[i], size, s.turnUpright, taken);
        }
        photoMade(i, size, taken);
    }
    const QSize fitted = steps.fullSize(size.width(), size.height());
    // The sizes the images were saved at, as a job makes them.
    const QSize savedFull =
        s.imagePages && s.resizeFull && steps.resizesFull(size.width(), size.height()) ? fitted : size;
    const QSize thumbSize = steps.resizesThumb(size.width(), size.height())
        ? steps.thumbSize(size.width(), size.height())
        : savedFull;
    m_log.addLogLine(msg::UpToDate.arg(m_plan.photos[i].listedName, number(size.width()),
                                       number(size.height())));
    if (s.imagePages && step.imageName != step.thumbName)
        m_destination->keep(step.folder + step.imageName);
    m_destination->keep(step.folder + step.thumbName);
    const bool large = !step.largeName.isEmpty() && steps.makesLarge(size.width(), size.height());
    if (large)
        m_destination->keep(step.folder + step.largeName);
    const QSize largeSize = large ? steps.largeSize(size.width(), size.height()) : QSize();
    const QString comment =
        s.imagePages ? writeImagePage(i, fitted, savedFull, step, largeSize, told) : QString();
    photoStepDone();
    addCell(i, step, thumbSize, fitted, savedFull, largeSize, comment, told.details);
    photoStepDone();
}

// The job's images put in place in the order the user sees them: the full-size image, its
// page, the thumbnail, the cell. An error the job met is raised at its step.
void GalleryRun::makeImages(int i, const PhotoStep& makingStep)
{
    const GallerySettings& s = m_settings;
    const PlannedPhoto& photo = m_plan.photos[i];
    const PhotoImages images = takeImages(i, makingStep);
    images.rethrowAt(PhotoImages::Step::Reading);
    ++m_photosMade;
    // Recorded as the photo that was read, which a link retargeted since the plan makes
    // another than the one looked at then.
    const SourceIdentity read = SourceIdentity::from(images.photoRead);
    PhotoStep step = makingStep;
    step.fullOrigin.source = read;
    step.thumbOrigin.source = read;
    step.largeOrigin.source = read;
    const QSize source = images.sourceSize;
    m_log.addLogLine(msg::Processing.arg(photo.listedName, number(source.width()), number(source.height())));
    if (s.keepColourProfiles && images.profileLeftOut)
        m_log.addLogLine(msg::ProfileLeftOut.arg(photo.listedName));
    if (!images.metadataProblem.isEmpty())
        m_log.addLogLine(msg::MetadataLeftOut.arg(photo.listedName, images.metadataProblem));
    const std::optional<QDateTime> taken = m_plan.albumsOn ? std::optional(images.dateTaken) : std::nullopt;
    m_destination->measured(photo.listedName, read, source, s.turnUpright, taken);
    if (m_plan.albumsOn)
        photoMade(i, source, taken);

    const QSize fitted = step.job.steps.fullSize(source.width(), source.height());
    QString comment;
    QSize largeSize;
    if (!step.largeName.isEmpty() && step.job.steps.makesLarge(source.width(), source.height()))
        largeSize = step.job.steps.largeSize(source.width(), source.height());
    if (s.imagePages) {
        logFullSize(step, images);
        images.rethrowAt(PhotoImages::Step::FullSize);
        putFullSize(step, images);
        images.rethrowAt(PhotoImages::Step::Large);
        putLarge(step, images);
        stopIfRequested();
        comment = writeImagePage(i, fitted, images.fullSizeSaved, step, largeSize, images);
    }
    const QSize thumbSize = putThumbnail(i, step, images);
    photoStepDone();
    addCell(i, step, thumbSize, fitted, images.fullSizeSaved, largeSize, comment, images.details);
    photoStepDone();
}

PhotoImages GalleryRun::takeImages(int i, const PhotoStep& step)
{
    if (m_queued[i] >= 0) {
        PhotoImages made = m_photos->take(m_queued[i]);
        if (m_queuedJobs[m_queued[i]] == step.job)
            return made;
    }
    // Options changed since the photo was queued: it is made with the new ones.
    PhotoImages made = makePhotoImages(step.job);
    m_decodes += made.decodes;
    return made;
}

void GalleryRun::logFullSize(const PhotoStep& step, const PhotoImages& images)
{
    const QSize source = images.sourceSize;
    if (!step.job.steps.resize)
        m_log.addLogLine(msg::CopiedOriginal);
    else if (!step.job.steps.resizesFull(source.width(), source.height()))
        m_log.addLogLine(msg::NoFullResize);
    else if (images.fullResized) {
        const QSize fitted = step.job.steps.fullSize(source.width(), source.height());
        m_log.addLogLine(msg::ResizedFull.arg(step.folder + step.imageName, number(fitted.width()),
                                              number(fitted.height())));
    }
    if (images.pictureStamped)
        m_log.addLogLine(msg::AddedOverlayImage);
    if (images.textStamped)
        m_log.addLogLine(msg::AddedOverlayText);
}

void GalleryRun::putFullSize(const PhotoStep& step, const PhotoImages& images)
{
    const QString name = step.folder + step.imageName;
    if (!step.fullSizeStands) {
        if (!m_destination->put(name, images.fullSizeBytes, step.fullOrigin))
            m_log.addLogLine(msg::LeftInPlace.arg(name));
    } else if (step.imageName != step.thumbName) {
        // Made again for its thumbnail alone.
        m_destination->keep(name);
        m_log.addLogLine(msg::LeftInPlace.arg(name));
    }
}

// The large image, when the photo is larger than the full-size image; one that stands is
// kept.
void GalleryRun::putLarge(const PhotoStep& step, const PhotoImages& images)
{
    const QSize source = images.sourceSize;
    if (step.largeName.isEmpty() || !step.job.steps.makesLarge(source.width(), source.height()))
        return;
    const QString name = step.folder + step.largeName;
    if (step.largeStands) {
        m_destination->keep(name);
        m_log.addLogLine(msg::LeftInPlace.arg(name));
        return;
    }
    const bool written = m_destination->put(name, images.largeBytes, step.largeOrigin);
    m_log.addLogLine(written ? msg::SavedLarge.arg(name, number(images.largeSaved.width()),
                                                   number(images.largeSaved.height()))
                             : msg::LeftInPlace.arg(name));
}

// Returns the thumbnail's size as saved.
QSize GalleryRun::putThumbnail(int i, const PhotoStep& step, const PhotoImages& images)
{
    const ImageSteps& steps = step.job.steps;
    const QSize source = images.sourceSize;
    const QSize thumbSize = steps.thumbSize(source.width(), source.height());
    const QString name = step.folder + step.thumbName;
    if (step.thumbnailStands) {
        m_destination->keep(name);
        m_log.addLogLine(msg::LeftInPlace.arg(name));
        return steps.resizesThumb(source.width(), source.height()) ? thumbSize : images.fullSizeSaved;
    }
    if (!steps.resizesThumb(source.width(), source.height()))
        m_log.addLogLine(msg::NoThumbResize);
    images.rethrowAt(PhotoImages::Step::Thumbnail);
    stopIfRequested();
    // Affixes changed since the checks give names they did not see.
    const QString folder = m_settings.destinationFolder;
    if (const QString read = m_sourceEntries.sourceAt(folder, name); !read.isEmpty())
        throw Error(msg::OutputOverSource.arg(name, msg::ThumbnailOf.arg(m_plan.photos[i].foundName), read));
    const bool written = m_destination->put(name, images.thumbnailBytes, step.thumbOrigin);
    m_log.addLogLine(written ? msg::SavedThumb.arg(name, number(thumbSize.width()), number(thumbSize.height()))
                             : msg::LeftInPlace.arg(name));
    return images.thumbnailSize;
}

// The comment for photo i's page. One given before the run (a comments file) wins, and
// a blank one clears what was remembered. Else a comment given in an earlier run, or
// without one the photo's own caption when captions are taken from photos, is offered
// in the question, and stays when the user leaves it (Cancel, Cancel All); an update run
// uses a remembered one without asking. Only what the user gives is remembered: the
// caption is read anew each run. With comments off, the caption alone, if taken.
std::optional<QString> GalleryRun::commentFor(int i, const QString& caption)
{
    const GallerySettings& s = m_settings;
    const PlannedPhoto& photo = m_plan.photos[i];
    const std::optional<QString> photoCaption =
        s.captionsFromPhotos ? captionComment(caption) : std::nullopt;
    if (!s.imageComments)
        return photoCaption;
    if (std::optional<QString> given = m_host.commentGiven(photo.folder + photo.imageName)) {
        if (isBlankText(*given))
            given.reset();
        m_destination->setComment(photo.listedName, given);
        return given;
    }
    const std::optional<QString> remembered = m_destination->comment(photo.listedName);
    const std::optional<QString> offered = remembered ? remembered : photoCaption;
    if ((remembered && m_destination->reusesComments()) || !m_askComments)
        return offered;
    const ImageComment answer = m_host.askImageComment(
        {s.destinationFolder + photo.folder, photo.imageName, m_photoTurn, static_cast<int>(m_plan.photos.size()),
         offered, photo.folder});
    m_askComments = !answer.cancelAll;
    if (!answer.accepted)
        return offered;
    m_destination->setComment(photo.listedName, answer.comment);
    return answer.comment;
}

// Returns the comment the page shows, "" for none.
QString GalleryRun::writeImagePage(int i, QSize fittedSize, QSize savedSize, const PhotoStep& step,
                                   QSize largeSize, const PhotoImages& told)
{
    const GallerySettings& s = m_settings;
    const PlannedPhoto& photo = m_plan.photos[i];
    // Previous and Next stay inside the album.
    const PlannedAlbum& album = m_plan.albums[photo.album];
    const int first = album.firstPhoto;
    const int end = album.firstPhoto + album.photoCount;
    ImagePageFacts page;
    page.title = album.title;
    if (s.countInTitle)
        page.title += QStringLiteral(" (%1/%2)").arg(i - first + 1).arg(album.photoCount);
    page.indexPageName = s.indexPageName;
    page.previousName = i > first ? m_plan.photos[i - 1].imageName : QString();
    page.imageName = photo.imageName;
    page.nextName = i < end - 1 ? m_plan.photos[i + 1].imageName : QString();
    page.fittedSize = fittedSize;
    page.savedSize = savedSize;
    if (largeSize.isValid()) {
        page.largeName = step.largeName;
        page.largeSize = largeSize;
    }
    page.imageNo = i - first + 1;
    page.imageCount = album.photoCount;
    page.passwordProtect = s.passwordProtect;
    page.comment = commentFor(i, told.caption);
    page.root = rootOf(photo.folder);
    page.trail = trailOf(photo.album, true);
    page.shownName = shownNameOf(photo.foundName.mid(photo.folder.size()));
    page.details = told.details;
    // The photo's cell comes after the album's sub-albums.
    const int cell = static_cast<int>(album.subAlbums.size()) + i - first;
    const int perPage = std::min(s.columns, album.cells()) * s.rows;
    page.listingPageName = indexPageName(s.indexPageName, album.pageCount > 1 ? cell / perPage + 1 : 1);

    PageFile f(m_destination->pageWriting(Destination::Telling::Written));
    f.open(s.destinationFolder + photo.folder + photo.pageName);
    m_style->writeImagePage(f, page);
    f.close();
    return page.comment.value_or(QString());
}

void GalleryRun::addCell(int i, const PhotoStep& step, QSize thumbSize, QSize fittedSize,
                         QSize savedFull, QSize largeSize, const QString& comment, const QString& details)
{
    CellFacts cell;
    cell.imageName = step.imageName;
    cell.thumbName = step.thumbName;
    cell.pageName = m_plan.photos[i].pageName;
    cell.thumbSize = thumbSize;
    cell.fullSize = fittedSize;
    // A thumbnail named as its full-size image is all that stays of it.
    if (m_settings.imagePages)
        cell.savedFullSize = step.imageName == step.thumbName ? thumbSize : savedFull;
    if (largeSize.isValid()) {
        cell.largeName = step.largeName;
        cell.largeSize = largeSize;
    }
    cell.comment = comment;
    cell.details = details;
    const PlannedPhoto& photo = m_plan.photos[i];
    cell.shownName = shownNameOf(photo.foundName.mid(photo.folder.size()));
    cell.photoNo = i - m_plan.albums[photo.album].firstPhoto + 1; // within the album
    if (m_plan.albumsOn)
        m_thumbSizes[i] = thumbSize;
    m_table->addCell(cell);
}

void GalleryRun::finishRun()
{
    if (m_plan.albumsOn)
        m_log.addLogLine(msg::AlbumsMade.arg(m_plan.albums.size()).arg(m_plan.photos.size()));
    QStringList listed;
    for (const PlannedPhoto& photo : m_plan.photos)
        listed << photo.listedName;
    // Names the run did not write, but whose photo may come back.
    QStringList spared;
    for (const PlannedPhoto& photo : m_plan.absentPhotos) {
        listed << photo.listedName;
        spared << photo.folder + photo.imageName << photo.folder + photo.thumbName;
        if (!photo.pageName.isEmpty())
            spared << photo.folder + photo.pageName;
        if (!photo.largeName.isEmpty())
            spared << photo.folder + photo.largeName;
    }
    m_destination->clean(listed, spared, m_sourceEntries);
    if (m_destination->shardsTaken() > 0)
        m_log.addLogLine(msg::MadeAfterShards.arg(m_photosMade));
    m_destination->save();
}

void GalleryRun::stopIfRequested()
{
    if (m_host.stopRequested())
        throw StopRequest{};
}

void GalleryRun::closingSteps(bool aborted)
{
    m_destinationLock.release();
    if (!aborted) {
        m_finishTime = m_host.now();
        const QDateTime startTime = m_startTime.isValid() ? m_startTime : m_finishTime;
        if (m_destination) {
            if (const QString summary = m_destination->summaryLine(startTime.msecsTo(m_finishTime));
                !summary.isEmpty())
                m_log.addLogLine(summary);
        }
        m_log.addLogLine(msg::Finished.arg(dateTimeText(m_finishTime)));
        m_log.addLogLine(msg::Elapsed.arg(elapsedText(startTime.msecsTo(m_finishTime))));
        m_log.addLogLine(msg::Rule);
    }
    m_log.addLogLine(QString());
    m_host.setCreateEnabled(true);
    m_host.beep();
}

} // namespace tovi
