#pragma once

#include "engine/GalleryRecord.h"
#include "engine/GallerySettings.h"
#include "engine/SameFile.h"
#include "engine/WriteJournal.h"
#include "pages/PageFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace tovi {

// The program's version of how it makes images of photos and options. Raise it with any
// change that makes other image bytes of the same photo and options, so that update runs
// make every image again instead of keeping the old ones.
inline constexpr int ImageMakingVersion = 2;

// The fingerprint of the options that shape images of kind (full-size images or
// thumbnails): every option whose row says it shapes that kind and that differs from its
// first-start value (a new option left at its first-start value changes no image, and so
// no fingerprint), the overlay font's style and colour, and the overlay picture by its
// content hash (pictureHash; "" when no picture is stamped) rather than by its path.
QByteArray optionsFingerprint(const GallerySettings& settings, OutputKind kind,
                              const QByteArray& pictureHash);

// What a run that keeps the record knows of the destination and does to it: which
// images stand as they would be made, what it made and left in place, the comments given
// before, the record it leaves and the files it removes. One per run.
class GalleryUpdate {
public:
    // Reads the record in destinationDir: the gallery's, or a shard run's own (recordName).
    // onlyWhenChanged: write no file that already holds the bytes it would get ("Only redo
    // what changed").
    // The journal a run left beside it when it was killed is taken in (see takeJournal).
    GalleryUpdate(const QString& destinationDir, bool onlyWhenChanged,
                  const QString& recordName = RecordName);
    ~GalleryUpdate();

    // The log line when the record was missing or could not be used; "" when it was read.
    QString recordState() const;
    // The log line when a run that was cut short left a journal; "" when none did.
    QString journalState() const;

    // True when the file name stands as the record says the program wrote it, made of the
    // photo with the identity source under the options fingerprint: nothing to make. The
    // file itself is checked: one removed, replaced or edited since does not stand.
    bool stands(const QString& name, OutputKind kind, const QString& photo,
                const SourceIdentity& source, const QByteArray& options);
    // An image that stands, left as it is.
    void keep(const QString& name);
    // A file at name that is not the program's: neither written nor ever removed.
    void leaveToItsOwner(const QString& name);
    // Puts an image of photo in place unless it holds bytes already (when only what changed
    // is written); true when it was written. Errors throw.
    bool put(const QString& name, OutputKind kind, const QString& photo, const SourceIdentity& source,
             const QByteArray& options, const QByteArray& bytes);

    // The photo's size as last read, while the photo and the upright setting are unchanged.
    std::optional<QSize> recordedSize(const QString& photo, const SourceIdentity& source,
                                      bool upright) const;
    // taken: when it was taken, as read with albums (see RecordedPhoto::taken); none when not read.
    void measured(const QString& photo, const SourceIdentity& source, QSize size, bool upright,
                  const std::optional<QDateTime>& taken = std::nullopt);
    // When the photo was taken as last read, while the photo is unchanged; none when not read.
    std::optional<QDateTime> recordedTaken(const QString& photo, const SourceIdentity& source) const;
    // The comment given for the photo in an earlier run or this one.
    std::optional<QString> comment(const QString& photo) const;
    // None clears it.
    void setComment(const QString& photo, const std::optional<QString>& comment);
    // The same for a photo no run may have measured yet, as the window edits it before a
    // run: such a photo is entered, and forgotten again once it has no comment.
    void rememberComment(const QString& photo, const std::optional<QString>& comment);

    // Before the run makes the album folder name: noted, so that the folder is known as the
    // program's even if the run is killed before it saves the record. Errors throw.
    void makingFolder(const QString& name);
    // The album folder name is the run's; made says whether the run just made it. One the
    // program made is recorded, so that cleaning can remove it.
    void useFolder(const QString& name, bool made);

    // How the run's pages are put in place: compared first when only what changed is
    // written, and recorded either way.
    PageWriting pageWriting();

    // After a completed run: removes each file the record lists that this run did not make
    // and that is as the program wrote it, naming it through log; a file changed since is
    // left and named too. The record then forgets both, and the photos no longer listed.
    // An old output that a photo of the run is read through stays, whatever the record says.
    // The files named in spared stay as they are, and so does what the record says of them.
    // Then each folder the program made that this run did not use is removed when empty.
    void clean(const QStringList& listedPhotos, const QStringList& spared, const SourceEntries& sources,
               const std::function<void(const QString&)>& log);

    // Writes the record, unless it would hold what it holds already, and then removes the
    // journal. Errors throw.
    void save();

    // Takes the records that shard runs left in the destination into this one, so that the
    // images they made stand like any other; a damaged one is named through log and left
    // out, and its photos are made again. Returns how many were taken.
    int takeShardRecords(const std::function<void(const QString&)>& log);
    // Once the record that took them in is saved: removes the shard records, their
    // journals and their locks.
    void removeShardRecords();
    // A shard run's record that is missing (taken in by the gallery's) starts from what the
    // gallery's record says of the photos of its share, so that nothing is made twice.
    void startFromGalleryRecord(const QSet<QString>& photos);

    int made() const { return m_made; }
    int kept() const { return m_kept; }
    int removed() const { return m_removed; }

private:
    // The record's entry for name when the file stands as it says; updates its stamp
    // when only the stamp moved.
    bool standsAsRecorded(const QString& name);
    // Takes the image entries of another record read at time, of the photos that wanted says;
    // with KeepOwn::Yes, not over the entries this one holds (newer: taken from its journal).
    enum class KeepOwn { No, Yes };
    void takeImages(const GalleryRecord& other, qint64 time, const std::function<bool(const QString&)>& wanted,
                    KeepOwn keepOwn = KeepOwn::No);
    void recordFile(const QString& name, RecordedOutput output, const QByteArray& hash);
    // An output the run found holding its bytes already: noted unless the record says so.
    void noteStanding(const QString& name, const RecordedOutput& output);
    // Takes into the record each output a journal notes that stands at its name as noted
    // (the same inode, the same content): the program's, written by a run that was killed
    // before it saved the record. Returns those taken.
    QList<JournalEntry> takeJournal(const JournalRead& journal);
    void removeFolders(QStringList folders, const std::function<void(const QString&)>& log);

    QString m_destinationDir;
    QString m_recordName;
    bool m_onlyWhenChanged;
    RecordRead m_read;
    QString m_foreignReason; // why a record read is not this gallery's; "" when it is
    // When the record was written: a file whose stamp is not older may have been changed
    // within the same tick of the file system's clock, so its content decides.
    qint64 m_recordTime = 0;
    // The same for files another record was taken in for: its own time.
    QHash<QString, qint64> m_takenRecordTimes;
    QStringList m_shardRecords; // taken in, to remove once saved
    GalleryRecord m_record; // what the record will say
    QSet<QString> m_produced; // files of this run, made or left
    std::unique_ptr<WriteJournal> m_journal;
    JournalRead::State m_journalState = JournalRead::Missing; // of the one found
    QString m_journalReason; // why the one found cannot be used
    qsizetype m_journalTaken = 0;
    int m_made = 0;
    int m_kept = 0;
    int m_removed = 0;
};

} // namespace tovi
