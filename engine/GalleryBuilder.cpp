#include "engine/GalleryBuilder.h"

#include "common/Error.h"
#include "common/FileState.h"
#include "common/OutputFile.h"
#include "engine/GalleryUpdate.h"
#include "engine/Messages.h"
#include "engine/OutputNames.h"
#include "engine/DestinationLock.h"
#include "engine/OutputPlan.h"
#include "engine/RunLog.h"
#include "engine/SameFile.h"
#include "imaging/JpegImage.h"
#include "imaging/Overlays.h"
#include "imaging/PixelMemory.h"
#include "imaging/Resampler.h"
#include "pages/ImagePage.h"
#include "pages/IndexPage.h"
#include "pages/ModernPages.h"
#include "pages/PageFile.h"
#include "pages/PageNames.h"
#include "pages/PasswordInclude.h"

#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <optional>

namespace tovi {

namespace {

// Thrown at a safe point when the host asks the run to stop; caught only by run().
struct StopRequest {};

QString number(int value)
{
    return QString::number(value);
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

// Everything the run reads while it writes: the photos and the overlay picture.
QStringList sourcesRead(const QList<SourceImage>& images, const GallerySettings& s)
{
    QStringList paths;
    for (const SourceImage& image : images)
        paths << s.sourceFolder + image.foundName;
    if (s.stampPicture)
        paths << s.overlayPicture;
    return paths;
}

} // namespace

int pageCountFor(int count, int columns, int rows, bool multiPages)
{
    if (!multiPages)
        return 1;
    const qint64 perPage = static_cast<qint64>(std::min(columns, count)) * rows;
    return static_cast<int>((count + perPage - 1) / perPage);
}

QString findNameClash(const QList<SourceImage>& images, const GallerySettings& s, int pageCount)
{
    if (const QString clash = findSourceClash(images, s); !clash.isEmpty())
        return clash;
    QHash<QString, QString> pages; // file name -> what writes it
    for (int k = 1; k <= pageCount; ++k)
        pages.insert(indexPageName(s.indexPageName, k), msg::IndexPageOwner.arg(k));
    if (s.passwordProtect)
        pages.insert(QStringLiteral("_include.asp"), msg::IncludeOwner);
    const auto clash = [](const QString& name, const QString& first, const QString& second) {
        return msg::NameClash.arg(name, first, second);
    };
    if (s.onlyRedoChanged || s.removeOldFiles) {
        if (const auto found = pages.constFind(RecordName); found != pages.constEnd())
            return clash(RecordName, *found, msg::RecordOwner);
        pages.insert(RecordName, msg::RecordOwner);
    }
    if (s.pageStyle == PageStyleChoice::Modern) {
        for (const char* file : {ModernStyleSheetName, ModernScriptName}) {
            const QString name = QLatin1String(file);
            if (pages.contains(name))
                return clash(name, pages.value(name), msg::PageStyleOwner);
            pages.insert(name, msg::PageStyleOwner);
        }
    }

    if (s.imagePages) {
        for (const SourceImage& image : images) {
            const QString imageName = normalizedFileName(image.listedName);
            const QString page = pageNameOf(imageName, s.indexPageName);
            const QString owner = msg::ImagePageOwner.arg(imageName);
            const auto found = pages.constFind(page);
            if (found != pages.constEnd() && *found != owner)
                return clash(page, *found, owner);
            pages.insert(page, owner);
        }
    }
    for (const SourceImage& image : images) {
        const QString imageName = normalizedFileName(image.listedName);
        const QString thumbName = thumbNameOf(imageName, s.thumbPrefix, s.thumbSuffix);
        if (s.imagePages && pages.contains(imageName))
            return clash(imageName, pages.value(imageName), msg::FullSizeOwner.arg(imageName));
        if (pages.contains(thumbName))
            return clash(thumbName, pages.value(thumbName), msg::ThumbnailOwner.arg(imageName));
    }
    return QString();
}

namespace {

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
    // What stands of one photo's images, as the record and the files say.
    struct Standing {
        bool fullSize = false;
        bool thumbnail = false;
        std::optional<QSize> size; // of the photo, as last read
        QByteArray fullOptions;    // the fingerprints the images would be made under
        QByteArray thumbOptions;

        bool all() const { return fullSize && thumbnail && size; }
    };

    bool checksPass();
    void planUpdate();
    Standing standing(int i, const GallerySettings& s);
    PageWriting pageWriting(bool logWritten, bool logKept);
    void saveRecord() noexcept;
    JpegFile takePhoto(int i);
    QString writeImagePage(int i, int fullWidth, QSize savedSize);
    void writeHeader();
    void processImage(int i);
    void openPageIfDue();
    void closeRowAndPage(int fullWidth, int fullHeight, const QString& imageName,
                         const QString& thumbName, const ModernThumbnail& modern);
    void finishTable();
    void writeFoot();
    void closingSteps(bool aborted);
    void stopIfRequested();
    void release();

    Host& m_host;
    RunLog m_log;
    DecodeAhead m_decodeAhead;
    // Decodes on the run's thread; the queue counts its workers' own.
    int& m_decodes;

    // The options as the run holds them: those of each moment taken when it comes.
    GallerySettings m_settings;
    QList<SourceImage> m_images;
    int m_pageCount = 1;
    int m_pageNo = 1;
    int m_cellsInRow = 0;
    int m_rowsOnPage = 0;
    int m_imagesOnPage = 0;
    bool m_pageClosed = false;
    bool m_askComments = true;
    bool m_modern = false;
    QDateTime m_startTime;
    QDateTime m_finishTime;
    // One decoded photo's memory serves the next one instead of going back to the system.
    SpareBlocks m_keepDecodeMemory;
    // Kept only with "Only redo what changed" or "Remove files of photos no longer in
    // the folder" on; without it the run is as it always was. Pages closing tell it.
    std::unique_ptr<GalleryUpdate> m_update;
    QList<SourceIdentity> m_sources; // each photo before anything read it
    QList<int> m_queued;             // each photo's place in m_photos; -1 when not there
    QByteArray m_pictureHash;        // of the overlay picture, when one is stamped
    std::unique_ptr<PageFile> m_pageFile;
    std::unique_ptr<JpegImage> m_fullImage;
    std::unique_ptr<PhotoQueue> m_photos;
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

    bool completed = false;
    try {
        if (checksPass()) {
            planUpdate();
            QStringList paths;
            for (int i = 0; i < m_images.size(); ++i) {
                if (m_queued[i] >= 0)
                    paths << m_settings.sourceFolder + m_images[i].foundName;
            }
            m_photos = std::make_unique<PhotoQueue>(paths, m_decodeAhead, ImageSteps::from(m_settings));
            writeHeader();
            for (int i = 0; i < m_images.size(); ++i) {
                stopIfRequested();
                // paths holds only the photos queued for decoding, which an update skips some of.
                namingFileWhenOutOfMemory(m_settings.sourceFolder + m_images[i].foundName,
                                          [&] { processImage(i); });
            }
            stopIfRequested();
            finishTable();
            if (m_update && m_settings.removeOldFiles) {
                QStringList listed;
                for (const SourceImage& image : m_images)
                    listed << image.listedName;
                m_update->clean(listed, m_sourceEntries,
                                [this](const QString& line) { m_log.addLogLine(line); });
            }
            if (m_update)
                m_update->save();
            completed = true;
        }
    } catch (const StopRequest&) {
        // Unlike after an error, the page being written keeps its old version.
        if (m_pageFile)
            m_pageFile->discard();
        release();
        saveRecord();
        m_log.addLogLine(msg::Stopped);
        closingSteps(false);
        return RunOutcome::Stopped;
    } catch (...) {
        release();
        saveRecord();
        closingSteps(false);
        throw;
    }
    release();
    closingSteps(!completed);
    if (completed)
        m_host.runCompleted({static_cast<int>(m_images.size()), m_pageCount,
                             m_startTime.msecsTo(m_finishTime),
                             m_settings.destinationFolder + m_settings.indexPageName});

    takeOptionsAt(ReadMoment::RunEnd, m_host.settings(ReadMoment::RunEnd), m_settings);
    if (completed && m_settings.openIndexAfterRun)
        m_host.openFile(m_settings.destinationFolder + m_settings.indexPageName);
    return completed ? RunOutcome::Completed : RunOutcome::Aborted;
}

// Workers stopped, the unfinished page closed and the photo's memory given back before
// the closing steps, which may wait on the user.
void GalleryRun::release()
{
    if (m_photos)
        m_decodes += m_photos->decodeCount();
    m_photos.reset();
    m_pageFile.reset();
    m_fullImage.reset();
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
    if (m_destinationLock.take(s.destinationFolder) == DestinationLock::Result::Busy) {
        m_host.showMessage(msg::DestinationBusy);
        return false;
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
    const SourceListing listing = listSourceImages(s.sourceFolder, s.takeJpegEnding, s.destinationFolder);
    for (const QString& line : leftOutLines(listing))
        m_log.addLogLine(line);
    m_images = listing.images;
    if (m_images.isEmpty()) {
        m_host.showMessage(msg::NoImages);
        return false;
    }
    const int pageCount = pageCountFor(static_cast<int>(m_images.size()), s.columns, s.rows, s.splitPages);
    const QString clash = findNameClash(m_images, s, pageCount);
    if (!clash.isEmpty()) {
        m_host.showMessage(clash);
        return false;
    }
    m_sourceEntries = SourceEntries(sourcesRead(m_images, s));
    const QString unwritable = findUnwritableFile(plannedFiles(m_images, s, pageCount), s.destinationFolder, m_sourceEntries);
    if (!unwritable.isEmpty()) {
        m_host.showMessage(unwritable);
        return false;
    }
    return true;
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
    if (s.passwordProtect)
        writePasswordInclude(s.destinationFolder, s.password,
                             m_update ? pageWriting(s.onlyRedoChanged, false) : PageWriting{});
    m_modern = s.pageStyle == PageStyleChoice::Modern;
    if (m_modern)
        writeModernPageFiles(s.destinationFolder,
                             m_update ? pageWriting(s.onlyRedoChanged, false) : PageWriting{});

    const int count = static_cast<int>(m_images.size());
    m_log.addLogLine(msg::FilesToParse.arg(count));
    m_pageCount = pageCountFor(count, s.columns, s.rows, s.splitPages);
    s.columns = std::min(s.columns, count);
    s.splitPages = m_pageCount > 1;
    m_log.addLogLine(msg::PagesToCreate.arg(m_pageCount));
    m_log.addLogLine(msg::Separator);
    if (m_update)
        if (const QString state = m_update->recordState(); !state.isEmpty())
            m_log.addLogLine(state);

    m_fullImage = std::make_unique<JpegImage>();
    m_fullImage->countDecodesIn(&m_decodes);
    if (s.fullQuality < QualityKeepsEncoderDefault)
        m_fullImage->setQuality(s.fullQuality);

    m_pageFile = std::make_unique<PageFile>(m_update ? pageWriting(false, s.onlyRedoChanged) : PageWriting{});
    m_host.setProgressMaximum(ProgressStepsPerPhoto * count);
    m_host.setProgressPosition(0);
}

void GalleryRun::openPageIfDue()
{
    if (m_rowsOnPage != 0 || m_cellsInRow != 0)
        return;
    const GallerySettings& s = m_settings;
    const auto writeHead = m_modern ? writeModernIndexPageHead : writeIndexPageHead;
    writeHead(*m_pageFile, s.destinationFolder + s.indexPageName, s.title, s.subtitle, m_pageCount,
              m_pageNo, s.columns, s.passwordProtect,
              [this](const QString& message) { m_log.addLogLine(message); });
    m_pageClosed = false;
    m_imagesOnPage = 0;
}

// With the record kept: reads it, takes each photo's identity before anything reads the
// photo, and leaves out of the photo queue the photos whose images all stand.
void GalleryRun::planUpdate()
{
    const GallerySettings& s = m_settings;
    if (s.onlyRedoChanged || s.removeOldFiles) {
        m_update = std::make_unique<GalleryUpdate>(s.destinationFolder, s.onlyRedoChanged);
        if (s.stampPicture) {
            // Read within the same bound as its load; one the load will refuse is not read here.
            try {
                m_pictureHash = contentHash(readInputFile(s.overlayPicture));
            } catch (const Error&) {
            }
        }
        // A photo changed within the clock's current tick could change again unseen
        // under the same stamp: it is made again next time too.
        const qint64 now = fileClockNow();
        for (const SourceImage& image : m_images) {
            const SourceIdentity source = SourceIdentity::of(s.sourceFolder + image.foundName);
            m_sources << (source.changed < now ? source : SourceIdentity{});
        }
    }
    int next = 0;
    for (int i = 0; i < m_images.size(); ++i)
        m_queued << (standing(i, s).all() ? -1 : next++);
}

GalleryRun::Standing GalleryRun::standing(int i, const GallerySettings& s)
{
    Standing result;
    if (!m_update)
        return result;
    const QString& listedName = m_images[i].listedName;
    const QString imageName = normalizedFileName(listedName);
    const QString thumbName = thumbNameOf(imageName, s.thumbPrefix, s.thumbSuffix);
    const SourceIdentity& source = m_sources[i];
    result.fullOptions = optionsFingerprint(s, OutputKind::FullSize, m_pictureHash);
    result.thumbOptions = optionsFingerprint(s, OutputKind::Thumbnail, m_pictureHash);
    if (!s.onlyRedoChanged)
        return result;
    // A thumbnail named as its full-size image replaces it: only the thumbnail stays.
    result.fullSize = !s.imagePages || imageName == thumbName
        || m_update->stands(imageName, OutputKind::FullSize, listedName, source, result.fullOptions);
    result.thumbnail = m_update->stands(thumbName, OutputKind::Thumbnail, listedName, source, result.thumbOptions);
    result.size = m_update->recordedSize(listedName, source, s.turnUpright);
    return result;
}

PageWriting GalleryRun::pageWriting(bool logWritten, bool logKept)
{
    PageWriting writing = m_update->pageWriting();
    writing.closed = [this, told = writing.closed, logWritten, logKept](
                         const QString& path, const QByteArray& hash, qint64 size, bool written) {
        told(path, hash, size, written);
        if (written ? logWritten : logKept)
            m_log.addLogLine((written ? msg::Wrote : msg::LeftInPlace).arg(QFileInfo(path).fileName()));
    };
    return writing;
}

// After a stop or an error: the record names what this run wrote so far. When it cannot
// be written the old one stays, which is safe: files it no longer matches are made again.
void GalleryRun::saveRecord() noexcept
{
    if (!m_update)
        return;
    try {
        m_update->save();
    } catch (...) {
    }
}

JpegFile GalleryRun::takePhoto(int i)
{
    if (m_queued[i] >= 0)
        return m_photos->take(m_queued[i]);
    return readJpegFile(m_settings.sourceFolder + m_images[i].foundName);
}

// savedSize is the full-size image's as saved, which modern pages state. Returns the
// comment a modern page shows, "" for none.
QString GalleryRun::writeImagePage(int i, int fullWidth, QSize savedSize)
{
    const GallerySettings& s = m_settings;
    const int count = static_cast<int>(m_images.size());
    const QString& listedName = m_images[i].listedName;
    const QString imageName = normalizedFileName(listedName);
    const QString prevName = i > 0 ? normalizedFileName(m_images[i - 1].listedName).toLower() : QString();
    const QString nextName =
        i < count - 1 ? normalizedFileName(m_images[i + 1].listedName).toLower() : QString();
    // A comment given before is not asked for again, not even after Cancel All.
    std::optional<QString> known;
    if (m_update && s.onlyRedoChanged && s.imageComments) {
        known = m_host.commentGiven(imageName);
        if (known)
            m_update->setComment(listedName, *known);
        else
            known = m_update->comment(listedName);
    }
    bool ask = known ? true : m_askComments;
    const CommentAsker asker = [&](const QString& dir, const QString& name, int no, int total) {
        ImageComment answer;
        if (known) {
            answer.accepted = true;
            answer.comment = *known;
            return answer;
        }
        answer = m_host.askImageComment(dir, name, no, total);
        if (m_update && answer.accepted)
            m_update->setComment(listedName, answer.comment);
        return answer;
    };
    const PageWriting writing = m_update ? pageWriting(s.onlyRedoChanged, false) : PageWriting{};
    QString comment;
    if (m_modern)
        comment = writeModernImagePage(s.title, s.destinationFolder, s.indexPageName, prevName,
                                       imageName, nextName, savedSize, i + 1, count, s.imageComments,
                                       s.passwordProtect, s.countInTitle, ask, asker, writing);
    else
        tovi::writeImagePage(s.title, s.destinationFolder, s.indexPageName, prevName, imageName, nextName,
                       fullWidth, i + 1, count, s.imageComments, s.passwordProtect, s.countInTitle,
                       ask, asker, writing);
    if (!known)
        m_askComments = ask;
    return comment;
}

void GalleryRun::processImage(int i)
{
    openPageIfDue();

    GallerySettings& s = m_settings;
    takeOptionsAt(ReadMoment::BeforeImage, m_host.settings(ReadMoment::BeforeImage), s);
    const QString& listedName = m_images[i].listedName;
    const QString sourcePath = s.sourceFolder + m_images[i].foundName;
    const ImageSteps steps = ImageSteps::from(s);
    const QString imageName = normalizedFileName(listedName);
    const QString thumbName = thumbNameOf(imageName, s.thumbPrefix, s.thumbSuffix);
    const Standing stands = standing(i, s);
    m_photos->setSteps(steps);

    if (stands.all()) {
        // Nothing to make: the photo is not even read.
        if (m_queued[i] >= 0)
            m_photos->take(m_queued[i]);
        const QSize size = *stands.size;
        const QSize fullSize = steps.fullSize(size.width(), size.height());
        // The sizes the images were saved at, as the steps below make them.
        const QSize savedFull =
            s.imagePages && s.resizeFull && steps.resizesFull(size.width(), size.height()) ? fullSize
                                                                                        : size;
        ModernThumbnail modern{imageName, thumbName,
                               steps.resizesThumb(size.width(), size.height())
                                   ? steps.thumbSize(size.width(), size.height())
                                   : savedFull,
                               fullSize, {}, m_imagesOnPage};
        m_log.addLogLine(msg::UpToDate.arg(listedName, number(size.width()), number(size.height())));
        if (s.imagePages && imageName != thumbName)
            m_update->keep(imageName);
        m_update->keep(thumbName);
        if (s.imagePages)
            modern.comment = writeImagePage(i, fullSize.width(), savedFull);
        m_host.stepProgress();
        m_host.processPendingMessages();
        closeRowAndPage(fullSize.width(), fullSize.height(), imageName, thumbName, modern);
        m_host.stepProgress();
        m_host.processPendingMessages();
        return;
    }

    JpegImage& full = *m_fullImage;
    full.setUpright(s.turnUpright);
    full.setKeepsColourProfile(s.keepColourProfiles);
    const Resampling resampling =
        s.reduction == ReductionChoice::Classic ? Resampling::FourTap : Resampling::Smooth;
    full.load(takePhoto(i));
    const int sourceWidth = full.width();
    const int sourceHeight = full.height();
    if (sourceWidth <= 0 || sourceHeight <= 0)
        throw Error(msg::EmptySource.arg(sourcePath));
    const int decodeScale = steps.decodeScale(sourceWidth, sourceHeight);
    full.setDecodeScale(decodeScale);
    m_log.addLogLine(msg::Processing.arg(listedName, number(sourceWidth), number(sourceHeight)));
    if (s.keepColourProfiles && full.colourProfileLeftOut())
        m_log.addLogLine(msg::ProfileLeftOut.arg(listedName));
    if (m_update)
        m_update->measured(listedName, m_sources[i], QSize(sourceWidth, sourceHeight), s.turnUpright);

    const QSize thumbSize = steps.thumbSize(sourceWidth, sourceHeight);
    const QSize fullSize = steps.fullSize(sourceWidth, sourceHeight);
    // Modern pages give each picture its size as saved.
    ModernThumbnail modern{imageName, thumbName, {}, fullSize, {}, m_imagesOnPage};

    if (s.imagePages) {
        if (s.resizeFull) {
            if (!steps.resizesFull(sourceWidth, sourceHeight)) {
                m_log.addLogLine(msg::NoFullResize);
            } else {
                resizeImage(fullSize.width(), fullSize.height(), full, resampling);
                m_log.addLogLine(msg::ResizedFull.arg(imageName, number(fullSize.width()),
                                                      number(fullSize.height())));
            }
        } else {
            m_log.addLogLine(msg::CopiedOriginal);
        }
        if (s.stampPicture) {
            addPictureOverlay(s.overlayPicture, full);
            m_log.addLogLine(msg::AddedOverlayImage);
        }
        if (s.stampText) {
            addTextOverlay(s.overlayText, s.overlayFont, full);
            m_log.addLogLine(msg::AddedOverlayText);
        }
        const QString fullPath = s.destinationFolder + imageName;
        if (!m_update) {
            full.saveToFile(fullPath);
        } else if (!stands.fullSize) {
            if (!m_update->put(imageName, OutputKind::FullSize, listedName, m_sources[i], stands.fullOptions,
                               full.encoded(fullPath)))
                m_log.addLogLine(msg::LeftInPlace.arg(imageName));
        } else if (imageName != thumbName) {
            // Made again for its thumbnail alone, which may be a copy of its bytes.
            if (!steps.resizesThumb(sourceWidth, sourceHeight))
                full.encoded(fullPath);
            m_update->keep(imageName);
            m_log.addLogLine(msg::LeftInPlace.arg(imageName));
        }
        stopIfRequested();
        modern.comment = writeImagePage(i, fullSize.width(), QSize(full.width(), full.height()));
    }

    if (stands.thumbnail) {
        modern.thumbSize = steps.resizesThumb(sourceWidth, sourceHeight)
            ? thumbSize
            : QSize(full.width(), full.height());
        m_update->keep(thumbName);
        m_log.addLogLine(msg::LeftInPlace.arg(thumbName));
    } else {
        bool written = true;
        {
            JpegImage thumb;
            thumb.countDecodesIn(&m_decodes);
            thumb.setQuality(s.thumbQuality);
            thumb.setUpright(s.turnUpright);
            thumb.setKeepsColourProfile(s.keepColourProfiles);
            thumb.setDecodeScale(decodeScale);
            thumb.assign(full);
            if (!steps.resizesThumb(sourceWidth, sourceHeight))
                m_log.addLogLine(msg::NoThumbResize);
            else
                resizeImage(thumbSize.width(), thumbSize.height(), thumb, resampling);
            stopIfRequested();
            // Affixes changed since the checks give names they did not see.
            if (const QString source = m_sourceEntries.sourceAt(s.destinationFolder, thumbName); !source.isEmpty())
                throw Error(msg::OutputOverSource.arg(thumbName, msg::ThumbnailOf.arg(m_images[i].foundName), source));
            const QString thumbPath = s.destinationFolder + thumbName;
            if (!m_update)
                thumb.saveToFile(thumbPath);
            else
                written = m_update->put(thumbName, OutputKind::Thumbnail, listedName, m_sources[i],
                                        stands.thumbOptions, thumb.encoded(thumbPath));
            modern.thumbSize = QSize(thumb.width(), thumb.height());
        }
        m_log.addLogLine(written ? msg::SavedThumb.arg(thumbName, number(thumbSize.width()),
                                                       number(thumbSize.height()))
                                 : msg::LeftInPlace.arg(thumbName));
    }
    m_host.stepProgress();
    m_host.processPendingMessages();

    closeRowAndPage(fullSize.width(), fullSize.height(), imageName, thumbName, modern);
    m_host.stepProgress();
    m_host.processPendingMessages();
}

void GalleryRun::closeRowAndPage(int fullWidth, int fullHeight, const QString& imageName,
                                     const QString& thumbName, const ModernThumbnail& modern)
{
    const GallerySettings& s = m_settings;
    if (m_modern)
        writeModernThumbnail(*m_pageFile, s.imagePages, s.indexPageName, s.columns, modern);
    else
        writeThumbnailCell(*m_pageFile, m_cellsInRow == 0, s.imagePages, s.indexPageName,
                           imageName, thumbName, fullWidth, fullHeight);
    ++m_cellsInRow;
    ++m_imagesOnPage;
    if (m_cellsInRow == s.columns) {
        if (!m_modern)
            m_pageFile->writeLine(QStringLiteral("</tr>"));
        ++m_rowsOnPage;
        m_cellsInRow = 0;
    }
    if (s.splitPages && m_rowsOnPage == s.rows) {
        m_rowsOnPage = 0;
        writeFoot();
        m_pageClosed = true;
        ++m_pageNo;
    }
}

void GalleryRun::finishTable()
{
    const GallerySettings& s = m_settings;
    if (m_cellsInRow > 0 && !m_modern)
        writeFillerCells(*m_pageFile, s.columns - m_cellsInRow);
    if (!m_pageClosed)
        writeFoot();
}

void GalleryRun::writeFoot()
{
    const GallerySettings& s = m_settings;
    const int count = static_cast<int>(m_images.size());
    if (m_modern)
        writeModernIndexPageFoot(*m_pageFile, s.indexPageName, m_pageCount, m_pageNo,
                                 m_imagesOnPage, count);
    else
        writeIndexPageFoot(*m_pageFile, s.indexPageName, m_pageCount, m_pageNo, s.columns,
                           m_imagesOnPage, count);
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
        if (m_update)
            m_log.addLogLine(msg::UpdateSummary.arg(m_update->made()).arg(m_update->kept()).arg(m_update->removed())
                                 .arg(QString::number(startTime.msecsTo(m_finishTime) / 1000.0, 'f', 2)));
        m_log.addLogLine(msg::Finished.arg(dateTimeText(m_finishTime)));
        m_log.addLogLine(msg::Elapsed.arg(elapsedText(startTime.msecsTo(m_finishTime))));
        m_log.addLogLine(msg::Rule);
    }
    m_log.addLogLine(QString());
    m_host.setCreateEnabled(true);
    m_host.beep();
}

} // namespace tovi
