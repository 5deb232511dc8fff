#pragma once

#include "engine/DestinationLock.h"
#include "engine/GallerySettings.h"
#include "engine/Host.h"
#include "engine/PhotoQueue.h"
#include "engine/RunLog.h"
#include "engine/SameFile.h"
#include "engine/SourceImages.h"
#include "pages/PageFile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

namespace tovi {

class JpegImage;

enum class RunOutcome {
    Completed,
    Aborted, // a check or a No answer ended the run before any file was written
    Stopped, // the user stopped it between two steps; finished files stay
};

// How many index pages count images make: one unless split, and then enough pages
// of columns x rows.
int pageCountFor(int count, int columns, int rows, bool multiPages);

// The message for the first file name the run would write twice: for two different
// kinds of file (an image page over an index page, a page over a JPEG...), or for two
// photos (findSourceClash); empty when there is none. A thumbnail may replace its own
// full-size image.
QString findNameClash(const QList<SourceImage>& images, const GallerySettings& settings,
                      int pageCount);

// The "Create Gallery" command: checks, questions, per-image work, pages and log,
// talking to its front end only through Host. Each run() reads the options anew:
// most when it starts, the per-image ones before every image, bLoadIndex at the end.
class GalleryBuilder {
public:
    // Decoding ahead changes nothing that can be seen but the time a run takes.
    explicit GalleryBuilder(Host& host, DecodeAhead decodeAhead = DecodeAhead::onEveryCore());
    ~GalleryBuilder();

    // Runs to the end. An error ends the run after its closing steps and is then
    // rethrown as Error; files written so far stay.
    RunOutcome run();

private:
    bool checksPass();
    void writeHeader();
    void processImage(int i);
    void openPageIfDue();
    void closeRowAndPage(int fullWidth, int fullHeight, const QString& imageName,
                         const QString& thumbName);
    void finishTable();
    void closingSteps(bool aborted);
    void stopIfRequested();

    Host& m_host;
    RunLog m_log;
    DecodeAhead m_decodeAhead;

    // One run's state.
    GallerySettings m_settings;
    QList<SourceImage> m_images;
    int m_pageCount = 1;
    int m_pageNo = 1;
    int m_cellsInRow = 0;
    int m_rowsOnPage = 0;
    int m_imagesOnPage = 0;
    bool m_pageClosed = false;
    bool m_askComments = true;
    QDateTime m_startTime;
    std::unique_ptr<PageFile> m_pageFile;
    std::unique_ptr<JpegImage> m_fullImage;
    std::unique_ptr<PhotoQueue> m_photos;
    SourceEntries m_sources; // no output may be put in place over one
    DestinationLock m_destinationLock;
};

} // namespace tovi
