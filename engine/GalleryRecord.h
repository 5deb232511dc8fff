#pragma once

#include "common/FileState.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>
#include <optional>

namespace tovi {

// The hidden file in the destination that says what the program wrote there and the
// comments given, kept while "Only redo what changed", "Remove files of photos no longer
// in the folder" or comments are on.
inline const QString RecordName = QStringLiteral(".tovi-gallery");

// A photo as the file system shows it. Content written back under an old modification
// time still moves the status-change time, so equal identities mean an untouched photo.
// An invalid identity (of a photo changed while it was looked at) matches nothing.
struct SourceIdentity {
    qint64 size = -1;
    qint64 modified = 0;
    qint64 changed = 0;

    bool isValid() const { return size >= 0; }
    bool operator==(const SourceIdentity&) const = default;
    // The file a link leads to; invalid when there is none.
    static SourceIdentity of(const QString& path);
    // As stamped; invalid for a stamp of nothing.
    static SourceIdentity from(const FileStamp& stamp);
};

// A folder is one the program made for an album; it holds no stamp nor hash.
enum class OutputKind { FullSize, Thumbnail, Page, Folder, Large };

// One file the program wrote into the destination.
struct RecordedOutput {
    OutputKind kind = OutputKind::Page;
    QString photo;         // the listed name of the photo it was made of; "" for a page
    SourceIdentity source; // that photo when it was made
    QByteArray options;    // the fingerprint of the options that shaped it; "" for a page
    FileStamp file;        // as it stood once put in place: size, times, inode
    QByteArray hash;       // contentHash of its bytes

    bool operator==(const RecordedOutput&) const = default;
};

// What the run learnt of a photo, for when it is not read again.
struct RecordedPhoto {
    SourceIdentity source; // the photo when it was measured
    QSize size;            // as the run read it
    bool upright = false;  // whether size is turned by the Exif orientation
    std::optional<QString> comment; // given in an earlier run; none once cleared
    // When it was taken (see takenReading), read by a run with albums; invalid when the
    // photo says none; none when not read.
    std::optional<QDateTime> taken;

    bool operator==(const RecordedPhoto&) const = default;
};

// A folder as the file system knows it, whatever path leads to it.
struct FolderIdentity {
    quint64 device = 0;
    quint64 inode = 0;

    bool isValid() const { return inode != 0; }
    bool operator==(const FolderIdentity&) const = default;
    // The folder a path leads to; invalid when there is none.
    static FolderIdentity of(const QString& path);
};

struct GalleryRecord {
    QMap<QString, RecordedOutput> outputs; // by name from the destination
    QMap<QString, RecordedPhoto> photos;   // by listed name
    // The destination the record was written in: a record copied into another folder is
    // known as foreign there. Invalid in a record written before records named it.
    FolderIdentity folder;
    // Made at random when a gallery's record is first written in its folder: 32 hex
    // digits; "" in a record written before.
    QByteArray galleryId;

    bool operator==(const GalleryRecord&) const = default;

    // The same record always gives the same bytes.
    QByteArray toBytes() const;
};

// What reading the record in a destination gave.
struct RecordRead {
    enum State { Read, Missing, Unusable } state = Missing;
    QString reason; // why it is unusable, for the log
    GalleryRecord record;
    QByteArray bytes; // as read, so that an unchanged record is not written again
};

// The record a shard run leaves beside the gallery's, saying what it made of its share of
// the photos; the next update run takes it into the gallery's record.
QString shardRecordName(int shard, int shardCount);
// Whether name is such a record's: ".tovi-gallery.shard-K-of-N".
// The lock a shard run holds while it writes is the record's name with this ending.
inline const QString ShardLockEnding = QStringLiteral(".lock");
bool isShardRecordName(const QString& name);

// Reads destinationDir + name, never through a link and never trusting a name
// that would lead out of the destination. Never throws.
RecordRead readGalleryRecord(const QString& destinationDir, const QString& name = RecordName);
// The same from the record's bytes.
RecordRead parseGalleryRecord(QByteArray bytes);

// Beside each record, the journal of the run that writes it: every output is noted there
// before it is put in place, so that a run killed before it saves its record leaves word of
// what it wrote. The next run that keeps the same record takes the notes in; the journal
// goes once the record is saved.
inline const QString JournalEnding = QStringLiteral(".journal");

// One output as noted: its kind, photo, source and options as the record keeps them, the
// content hash and the inode of the file that was to be renamed into place (file.inode
// only; the rest of the stamp is taken when the note is taken in). A folder holds only
// its kind.
struct JournalEntry {
    QString name;
    RecordedOutput output;

    bool operator==(const JournalEntry&) const = default;
};

struct JournalRead {
    enum State { Read, Missing, Unusable } state = Missing;
    QString reason;        // why it is unusable, for the log
    FolderIdentity folder; // the destination it was written in
    QList<JournalEntry> entries; // in the order noted; a later one of a name is newer
};

// The first line of a journal written in folder.
QByteArray journalHeader(const FolderIdentity& folder);
// The line of one entry, its line end included.
QByteArray journalLine(const JournalEntry& entry);
// Reads destinationDir + name, as readGalleryRecord reads a record. Never throws.
JournalRead readJournal(const QString& destinationDir, const QString& name);
// The same from its bytes. A last line without its end was cut short as it was written
// (its output was never put in place) and is left out; any other line that is not an entry
// as written, naming a file out of the destination above all, makes the journal unusable.
JournalRead parseJournal(const QByteArray& bytes);

// A new gallery id: 128 random bits in hex.
QByteArray newGalleryId();

// A name the record may hold: a plain file name in the destination or in folders below it,
// never leading out of it.
bool isRecordableName(const QString& name);

} // namespace tovi
