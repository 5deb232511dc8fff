#pragma once

#include "engine/GallerySettings.h"
#include "engine/Host.h"
#include "engine/PhotoQueue.h"
#include "engine/RunLog.h"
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
};

// How many index pages count images make: one unless split, and then enough pages
// of columns x rows.
int pageCountFor(int count, int columns, int rows, bool multiPages);

// A source image as found on disk, and the lower-cased name the run lists it under.
struct SourceImage {
    QString foundName;
    QString listedName;
};

// The regular *.jpg files (any case, hidden ones too) of dir, listed under their
// lower-cased names in the locale's case-insensitive order; one entry per listed name.
QList<SourceImage> listSourceImages(const QString& dir);

// The message for the first file name the run would write for two different kinds of
// file (an image page over an index page, a page over a JPEG...), which would leave a
// broken gallery; empty when there is none. Sources that normalize alike may share
// their files, and so may a thumbnail and its own full-size image: the later one wins.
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
};

} // namespace tovi
