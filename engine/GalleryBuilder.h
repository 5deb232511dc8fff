#pragma once

#include "engine/GallerySettings.h"
#include "engine/Host.h"
#include "engine/PhotoQueue.h"

#include <QString>

namespace tovi {

enum class RunOutcome {
    Completed,
    Aborted, // a check or a No answer ended the run before any file was written
    Stopped, // the user stopped it between two steps; finished files stay
};

// The "Create Gallery" command: checks, questions, per-image work, pages and log,
// talking to its front end only through Host. Each run() reads the options anew:
// most when it starts, the per-image ones before every image, openIndexAfterRun at the end.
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
