#pragma once

#include "engine/Options.h"
#include "engine/ImageComment.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace tovi {

// The run steps the progress bar twice per photo: once its images are saved, once its
// cell is written.
inline constexpr int ProgressStepsPerPhoto = 2;

// What a completed run made, for a front end that sums it up.
struct RunSummary {
    int photos = 0;
    int indexPages = 0;
    qint64 elapsedMs = 0;
    QString indexPage; // the first index page's path
};

// Everything a gallery run may ask of whoever started it. The window and
// tovi-cli each implement it; tests use a scripted fake.
struct Host {
    virtual ~Host() = default;

    // The options as the controls hold them now. Reading has no side effects.
    virtual GallerySettings settings(ReadMoment moment) = 0;

    virtual void setCreateEnabled(bool enabled) = 0;
    virtual void showLog() = 0;
    // One finished line of the run log ("" for an empty line).
    virtual void appendLogLine(const QString& line) = 0;

    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgressPosition(int position) = 0;
    virtual void stepProgress() = 0;

    virtual bool titleUsed() = 0;
    virtual void setTitleUsed(bool used) = 0;

    // A modal Yes/No question with a warning icon; true for Yes.
    virtual bool askYesNo(const QString& text, const QString& caption) = 0;
    // A modal OK message captioned "Tovi".
    virtual void showMessage(const QString& text) = 0;
    virtual ImageComment askImageComment(const CommentQuestion& question) = 0;
    // A comment given for the image before the run (tovi-cli's --comments), which takes
    // the place of one an earlier run remembered; asks nobody. A blank one clears it.
    virtual std::optional<QString> commentGiven(const QString& /*imageName*/) { return std::nullopt; }

    virtual void processPendingMessages() = 0;
    virtual void beep() = 0;
    // Opens a file with the desktop's default program; the result is not examined.
    virtual void openFile(const QString& path) = 0;

    virtual QDateTime now() = 0;

    // After a completed run's closing steps, before the first index page is opened. The
    // window's log says all of it already.
    virtual void runCompleted(const RunSummary&) {}

    // True once the user asked the run to stop (tovi-cli on SIGINT or SIGTERM). The run
    // asks between its steps and then ends without putting its unfinished page in place.
    virtual bool stopRequested() { return false; }
};

} // namespace tovi
