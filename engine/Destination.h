#pragma once

#include "engine/GalleryRecord.h"
#include "engine/GallerySettings.h"
#include "engine/SameFile.h"
#include "pages/PageFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace tovi {

class GalleryUpdate;

// The content hash of the overlay picture that the options stamp; "" when none is stamped
// or it cannot be read.
QByteArray overlayPictureHash(const GallerySettings& settings);

// What an image is made of: its kind, the photo (by listed name) and that photo's
// identity, and the fingerprint of the options that shaped it.
struct OutputOrigin {
    OutputKind kind = OutputKind::Page;
    QString photo;
    SourceIdentity source;
    QByteArray options;
};

// The destination folder as a run writes it. Every file of the run is put in place or
// kept through it, each under a temporary name renamed over its target. With the record
// kept ("Only redo what changed" or "Remove files of photos no longer in the folder"), it
// records what it writes, leaves a file that already holds its bytes alone when only what
// changed is written, and cleans; without it, it writes every file as Tovi always did and
// knows of nothing standing. Which of these happens is its business, not the run's.
class Destination {
public:
    // Which of a page's fates the log is told of when only what changed is written.
    enum class Telling {
        Written,  // "Wrote NAME"
        LeftAlone // "Left in place, unchanged: NAME", for pages the log announced already
    };

    // Whether a run under settings keeps the record: to redo only what changed, to clean,
    // or to remember comments.
    static bool keepsRecord(const GallerySettings& settings);

    // How many entries (files and folders, hidden ones too) folder holds when it looks like
    // no gallery: neither the record nor the index page indexPage is there. 0 when it
    // does, or when it is empty or missing.
    static qsizetype foreignEntries(const QString& folder, const QString& indexPage);

    // Reads the record in settings' destination folder when it is kept; log takes the lines
    // about files written and removed.
    Destination(const GallerySettings& settings, std::function<void(const QString&)> log);
    ~Destination();
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;

    const QString& folder() const { return m_folder; }
    // The log line when a kept record was missing or unusable; "" otherwise.
    QString recordState() const;
    // The log line when a run cut short left a journal of what it wrote; "" otherwise.
    QString journalState() const;

    // The fingerprint of the options that shape images of kind, as the record keeps it.
    QByteArray optionsOf(const GallerySettings& settings, OutputKind kind) const;
    // True when name stands as the record says it was made from origin: nothing to make.
    bool stands(const QString& name, const OutputOrigin& origin);
    // Puts an image in place; false when it was left alone, holding these bytes already.
    // Errors throw.
    bool put(const QString& name, const QByteArray& bytes, const OutputOrigin& origin);
    // An output that stands, left as it is.
    void keep(const QString& name);
    // Makes the album folder name unless it is there; one made by the program is recorded.
    // Anything else standing at its name (a link above all: files would go through it out
    // of the destination) throws.
    void makeFolder(const QString& name);
    // A file the run would write at name that the program did not write: left as it is,
    // and never taken for the program's. Logged.
    void leaveToItsOwner(const QString& name);
    // How a page, the style files or the password include are put in place.
    PageWriting pageWriting(Telling telling);

    // The photo's size as last read, while the photo and the upright option are unchanged.
    std::optional<QSize> recordedSize(const QString& photo, const SourceIdentity& source,
                                      bool upright) const;
    // taken: when it was taken, as read with albums (see RecordedPhoto::taken); none when not read.
    void measured(const QString& photo, const SourceIdentity& source, QSize size, bool upright,
                  const std::optional<QDateTime>& taken = std::nullopt);
    // When the photo was taken as last read, while the photo is unchanged; none when not read.
    std::optional<QDateTime> recordedTaken(const QString& photo, const SourceIdentity& source) const;
    // Whether a comment given before is used without asking again, as only what changed
    // is redone.
    bool reusesComments() const { return m_onlyWhenChanged; }
    // The comment given for the photo in an earlier run or this one.
    std::optional<QString> comment(const QString& photo) const;
    // None clears it.
    void setComment(const QString& photo, const std::optional<QString>& comment);

    // After a completed run with cleaning on: removes the files of photos no longer
    // listed, but for the names spared (see GalleryUpdate::clean).
    void clean(const QStringList& listedPhotos, const QStringList& spared, const SourceEntries& sources);
    // Writes the record when it is kept. Errors throw.
    void save();
    // After a stop or an error: the record names what the run wrote so far. When it cannot
    // be written the old one stays, which is safe: files it no longer matches are made again.
    void saveAfterFailure() noexcept;
    // When only what changed is redone: takes in the records of shard runs (see
    // GalleryUpdate::takeShardRecords), which the record then replaces once saved.
    // Returns how many were taken.
    int takeShardRecords();
    int shardsTaken() const { return m_shardsTaken; }
    // The closing line that sums up what was made, kept and removed; "" without a record.
    QString summaryLine(qint64 elapsedMs) const;

private:
    QString m_folder;
    bool m_onlyWhenChanged = false;
    bool m_cleans = false;
    bool m_tellsUpdates = false; // the record's state and the summary of what was kept
    std::function<void(const QString&)> m_log;
    std::unique_ptr<GalleryUpdate> m_update; // while the record is kept
    QByteArray m_pictureHash; // of the overlay picture, when one is stamped
    int m_shardsTaken = 0;
};

} // namespace tovi
