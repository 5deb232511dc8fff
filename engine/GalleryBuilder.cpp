#include "engine/GalleryBuilder.h"

#include "common/Error.h"
#include "engine/Messages.h"
#include "engine/OutputNames.h"
#include "engine/RunLog.h"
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

namespace tovi {

namespace {

// Thrown at a safe point when the host asks the run to stop; caught only by run().
struct StopRequest {};

QString number(int value)
{
    return QString::number(value);
}

bool sameFolder(const QString& a, const QString& b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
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
        pages.insert(indexPageName(s.IndexPageName, k), msg::IndexPageOwner.arg(k));
    if (s.bPassword)
        pages.insert(QStringLiteral("_include.asp"), msg::IncludeOwner);
    const auto clash = [](const QString& name, const QString& first, const QString& second) {
        return msg::NameClash.arg(name, first, second);
    };
    if (s.PageStyle == PageStyleChoice::Modern) {
        for (const char* file : {ModernStyleSheetName, ModernScriptName}) {
            const QString name = QLatin1String(file);
            if (pages.contains(name))
                return clash(name, pages.value(name), msg::PageStyleOwner);
            pages.insert(name, msg::PageStyleOwner);
        }
    }

    if (s.bImageHTML) {
        for (const SourceImage& image : images) {
            const QString imageName = NormalizeFileName(image.listedName);
            const QString page = pageNameOf(imageName, s.IndexPageName);
            const QString owner = msg::ImagePageOwner.arg(imageName);
            const auto found = pages.constFind(page);
            if (found != pages.constEnd() && *found != owner)
                return clash(page, *found, owner);
            pages.insert(page, owner);
        }
    }
    for (const SourceImage& image : images) {
        const QString imageName = NormalizeFileName(image.listedName);
        const QString thumbName = thumbNameOf(imageName, s.ThumbPrefix, s.ThumbSuffix);
        if (s.bImageHTML && pages.contains(imageName))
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
    bool checksPass();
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
    std::unique_ptr<PageFile> m_pageFile;
    std::unique_ptr<JpegImage> m_fullImage;
    std::unique_ptr<PhotoQueue> m_photos;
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
    m_settings.Columns = std::max(m_settings.Columns, 1);
    m_settings.Rows = std::max(m_settings.Rows, 1);
    m_settings.bPassword = m_settings.bPassword && m_settings.IndexPageName == DefaultAspName;

    bool completed = false;
    try {
        if (checksPass()) {
            QStringList paths;
            for (const SourceImage& image : m_images)
                paths << m_settings.SourceDir + image.foundName;
            m_photos = std::make_unique<PhotoQueue>(paths, m_decodeAhead, ImageSteps::from(m_settings));
            writeHeader();
            for (int i = 0; i < m_images.size(); ++i) {
                stopIfRequested();
                processImage(i);
            }
            stopIfRequested();
            finishTable();
            completed = true;
        }
    } catch (const StopRequest&) {
        // Unlike after an error, the page being written keeps its old version.
        if (m_pageFile)
            m_pageFile->discard();
        release();
        m_log.addLogLine(msg::Stopped);
        closingSteps(false);
        return RunOutcome::Stopped;
    } catch (...) {
        release();
        closingSteps(false);
        throw;
    }
    release();
    closingSteps(!completed);
    if (completed)
        m_host.runCompleted({static_cast<int>(m_images.size()), m_pageCount,
                             m_startTime.msecsTo(m_finishTime),
                             m_settings.DestinationDir + m_settings.IndexPageName});

    takeOptionsAt(ReadMoment::RunEnd, m_host.settings(ReadMoment::RunEnd), m_settings);
    if (completed && m_settings.bLoadIndex)
        m_host.openFile(m_settings.DestinationDir + m_settings.IndexPageName);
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
    if (s.bImageOverlay && (s.OverlayPicture.isEmpty() || !QFileInfo(s.OverlayPicture).isFile())) {
        m_log.addLogLine(msg::OverlayNotFound);
        s.bImageOverlay = false;
        if (!m_host.askYesNo(msg::OverlayNotFoundQuestion, msg::OverlayNotFoundCaption))
            return false;
    }
    if (!QFileInfo(s.DestinationDir).isDir()) {
        m_host.showMessage(msg::DestinationMissing);
        return false;
    }
    if (sameFolder(s.SourceDir, s.DestinationDir)) {
        m_host.showMessage(msg::DestinationIsSource);
        return false;
    }
    if (isBlankText(s.Title)) {
        if (!m_host.askYesNo(msg::TitleBlankQuestion, msg::TitleBlankCaption)) {
            m_log.addLogLine(msg::TitleBlankAborted);
            return false;
        }
    } else if (m_host.titleUsed()) {
        if (!m_host.askYesNo(msg::TitleUsedQuestion.arg(s.Title), msg::TitleUsedCaption)) {
            m_log.addLogLine(msg::TitleUsedAborted);
            return false;
        }
    }
    const SourceListing listing = listSourceImages(s.SourceDir, s.bJpegFiles, s.DestinationDir);
    for (const QString& line : leftOutLines(listing))
        m_log.addLogLine(line);
    m_images = listing.images;
    if (m_images.isEmpty()) {
        m_host.showMessage(msg::NoImages);
        return false;
    }
    const QString clash = findNameClash(
        m_images, s, pageCountFor(static_cast<int>(m_images.size()), s.Columns, s.Rows, s.bMultiPages));
    if (!clash.isEmpty()) {
        m_host.showMessage(clash);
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
    m_log.addLogLine(msg::SourcePath.arg(s.SourceDir));
    m_log.addLogLine(msg::DestinationPath.arg(s.DestinationDir));
    m_log.addLogLine(msg::TitleLine.arg(s.Title));
    m_host.setTitleUsed(true);

    takeOptionsAt(ReadMoment::AfterHeader, m_host.settings(ReadMoment::AfterHeader), s);
    if (s.bPassword)
        WritePasswordInclude(s.DestinationDir, s.Password);
    m_modern = s.PageStyle == PageStyleChoice::Modern;
    if (m_modern)
        WriteModernPageFiles(s.DestinationDir);

    const int count = static_cast<int>(m_images.size());
    m_log.addLogLine(msg::FilesToParse.arg(count));
    m_pageCount = pageCountFor(count, s.Columns, s.Rows, s.bMultiPages);
    s.Columns = std::min(s.Columns, count);
    s.bMultiPages = m_pageCount > 1;
    m_log.addLogLine(msg::PagesToCreate.arg(m_pageCount));
    m_log.addLogLine(msg::Separator);

    m_fullImage = std::make_unique<JpegImage>();
    m_fullImage->countDecodesIn(&m_decodes);
    if (s.FullQuality < QualityKeepsEncoderDefault)
        m_fullImage->setQuality(s.FullQuality);

    m_pageFile = std::make_unique<PageFile>();
    m_host.setProgressMaximum(ProgressStepsPerPhoto * count);
    m_host.setProgressPosition(0);
}

void GalleryRun::openPageIfDue()
{
    if (m_rowsOnPage != 0 || m_cellsInRow != 0)
        return;
    const GallerySettings& s = m_settings;
    const auto writeHead = m_modern ? WriteModernIndexPageHead : WriteIndexPageHead;
    writeHead(*m_pageFile, s.DestinationDir + s.IndexPageName, s.Title, s.Subtitle, m_pageCount,
              m_pageNo, s.Columns, s.bPassword,
              [this](const QString& message) { m_log.addLogLine(message); });
    m_pageClosed = false;
    m_imagesOnPage = 0;
}

void GalleryRun::processImage(int i)
{
    openPageIfDue();

    GallerySettings& s = m_settings;
    takeOptionsAt(ReadMoment::BeforeImage, m_host.settings(ReadMoment::BeforeImage), s);
    const int count = static_cast<int>(m_images.size());
    const QString& listedName = m_images[i].listedName;
    const QString sourcePath = s.SourceDir + m_images[i].foundName;
    const ImageSteps steps = ImageSteps::from(s);
    const QString imageName = NormalizeFileName(listedName);
    const QString thumbName = thumbNameOf(imageName, s.ThumbPrefix, s.ThumbSuffix);

    JpegImage& full = *m_fullImage;
    full.setUpright(s.bUpright);
    full.setKeepsColourProfile(s.bColourProfiles);
    const Resampling resampling =
        s.Reduction == ReductionChoice::Classic ? Resampling::FourTap : Resampling::Smooth;
    m_photos->setSteps(steps);
    full.load(m_photos->take(i));
    const int sourceWidth = full.width();
    const int sourceHeight = full.height();
    if (sourceWidth <= 0 || sourceHeight <= 0)
        throw Error(msg::EmptySource.arg(sourcePath));
    const int decodeScale = steps.decodeScale(sourceWidth, sourceHeight);
    full.setDecodeScale(decodeScale);
    m_log.addLogLine(msg::Processing.arg(listedName, number(sourceWidth), number(sourceHeight)));

    const QSize thumbSize = steps.thumbSize(sourceWidth, sourceHeight);
    const QSize fullSize = steps.fullSize(sourceWidth, sourceHeight);
    // Modern pages give each picture its size as saved.
    ModernThumbnail modern{imageName, thumbName, {}, fullSize, {}, m_imagesOnPage};

    if (s.bImageHTML) {
        if (s.bResize) {
            if (!steps.resizesFull(sourceWidth, sourceHeight)) {
                m_log.addLogLine(msg::NoFullResize);
            } else {
                ResizeImage(fullSize.width(), fullSize.height(), full, resampling);
                m_log.addLogLine(msg::ResizedFull.arg(imageName, number(fullSize.width()),
                                                      number(fullSize.height())));
            }
        } else {
            m_log.addLogLine(msg::CopiedOriginal);
        }
        if (s.bImageOverlay) {
            AddImageOverlay(s.OverlayPicture, full);
            m_log.addLogLine(msg::AddedOverlayImage);
        }
        if (s.bTextOverlay) {
            AddTextOverlay(s.OverlayText, s.overlayFont, full);
            m_log.addLogLine(msg::AddedOverlayText);
        }
        full.saveToFile(s.DestinationDir + imageName);
        stopIfRequested();

        const QString prevName = i > 0 ? NormalizeFileName(m_images[i - 1].listedName).toLower()
                                       : QString();
        const QString nextName =
            i < count - 1 ? NormalizeFileName(m_images[i + 1].listedName).toLower() : QString();
        const CommentAsker asker = [this](const QString& dir, const QString& name, int no,
                                          int total) {
            return m_host.askImageComment(dir, name, no, total);
        };
        if (m_modern)
            modern.comment = WriteModernImagePage(
                s.Title, s.DestinationDir, s.IndexPageName, prevName, imageName, nextName,
                QSize(full.width(), full.height()), i + 1, count, s.bComments, s.bPassword,
                s.bImageCountInTitle, m_askComments, asker);
        else
            WriteImagePage(s.Title, s.DestinationDir, s.IndexPageName, prevName, imageName,
                           nextName, fullSize.width(), i + 1, count, s.bComments, s.bPassword,
                           s.bImageCountInTitle, m_askComments, asker);
    }

    {
        JpegImage thumb;
        thumb.countDecodesIn(&m_decodes);
        thumb.setQuality(s.ThumbQuality);
        thumb.setUpright(s.bUpright);
        thumb.setKeepsColourProfile(s.bColourProfiles);
        thumb.setDecodeScale(decodeScale);
        thumb.assign(full);
        if (!steps.resizesThumb(sourceWidth, sourceHeight))
            m_log.addLogLine(msg::NoThumbResize);
        else
            ResizeImage(thumbSize.width(), thumbSize.height(), thumb, resampling);
        stopIfRequested();
        thumb.saveToFile(s.DestinationDir + thumbName);
        modern.thumbSize = QSize(thumb.width(), thumb.height());
    }
    m_log.addLogLine(
        msg::SavedThumb.arg(thumbName, number(thumbSize.width()), number(thumbSize.height())));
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
        WriteModernThumbnail(*m_pageFile, s.bImageHTML, s.IndexPageName, s.Columns, modern);
    else
        WriteThumbnailCell(*m_pageFile, m_cellsInRow == 0, s.bImageHTML, s.IndexPageName,
                           imageName, thumbName, fullWidth, fullHeight);
    ++m_cellsInRow;
    ++m_imagesOnPage;
    if (m_cellsInRow == s.Columns) {
        if (!m_modern)
            m_pageFile->writeLine(QStringLiteral("</tr>"));
        ++m_rowsOnPage;
        m_cellsInRow = 0;
    }
    if (s.bMultiPages && m_rowsOnPage == s.Rows) {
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
        WriteFillerCells(*m_pageFile, s.Columns - m_cellsInRow);
    if (!m_pageClosed)
        writeFoot();
}

void GalleryRun::writeFoot()
{
    const GallerySettings& s = m_settings;
    const int count = static_cast<int>(m_images.size());
    if (m_modern)
        WriteModernIndexPageFoot(*m_pageFile, s.IndexPageName, m_pageCount, m_pageNo,
                                 m_imagesOnPage, count);
    else
        WriteIndexPageFoot(*m_pageFile, s.IndexPageName, m_pageCount, m_pageNo, s.Columns,
                           m_imagesOnPage, count);
}

void GalleryRun::stopIfRequested()
{
    if (m_host.stopRequested())
        throw StopRequest{};
}

void GalleryRun::closingSteps(bool aborted)
{
    if (!aborted) {
        m_finishTime = m_host.now();
        const QDateTime startTime = m_startTime.isValid() ? m_startTime : m_finishTime;
        m_log.addLogLine(msg::Finished.arg(dateTimeText(m_finishTime)));
        m_log.addLogLine(msg::Elapsed.arg(elapsedText(startTime.msecsTo(m_finishTime))));
        m_log.addLogLine(msg::Rule);
    }
    m_log.addLogLine(QString());
    m_host.setCreateEnabled(true);
    m_host.beep();
}

} // namespace tovi
