#pragma once

#include "engine/GallerySettings.h"
#include "engine/Host.h"
#include "engine/PhotoQueue.h"
#include "engine/SourceImages.h"

#include <QString>

namespace tovi {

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

    // Runs to the end. An error ends the run after its closing steps and is then
    // rethrown as Error; files written so far stay.
    RunOutcome run();

    // How many photos the last run decoded, however it ended; lets tests and benchmarks
    // check that each photo is decoded once.
    int decodeCount() const { return m_decodes; }

private:
    Host& m_host;
    DecodeAhead m_decodeAhead;
    int m_decodes = 0;
};

} // namespace tovi
