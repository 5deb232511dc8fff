/*
 * Works out which files of a gallery still stand from earlier runs, and keeps the record that says
 * so. The constructor loads the record and the journal of a run that never saved; shard records or
 * the gallery's own can then be merged into m_record. During the run, stands() tells whether an
 * image can be left alone, while keep(), put() and recordFile() enter names in m_produced. clean()
 * removes what is recorded but missing from that set, so it belongs after the last output. save()
 * comes after it, since it writes m_record as it then is and empties the journal.
 */
#include "engine/GalleryUpdate.h"

#include "common/Error.h"
#include "common/OutputFile.h"
#include "engine/Messages.h"
#include "engine/Options.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tovi {

namespace {

// The name "kind" with the value "large" becomes: kind, a null byte, 5:large and a line end.
void addPart(QByteArray& text, const QByteArray& name, const QByteArray& value)
{
    // Lengths first, so that no two different lists of values read alike.
    text += name + '\0' + QByteArray::number(value.size()) + ':' + value + '\n';
}


} // namespace

// Hashes the options that shape this kind of image, leaving out those at their first-start value.
// An option added to the table later therefore keeps old fingerprints valid until somebody changes
// it, while a new ImageMakingVersion makes every recorded image count as out of date.
QByteArray optionsFingerprint(const GallerySettings& s, OutputKind kind, const QByteArray& pictureHash)
{
    QByteArray text;
    addPart(text, "images", QByteArray::number(ImageMakingVersion));
    const auto shapes = [kind](const Shapes& shapes) {
        return kind == OutputKind::FullSize ? shapes.fullSize
            : kind == OutputKind::Large     ? shapes.large
                                            : shapes.thumbnails;
    };
    addPart(text, "kind", kind == OutputKind::FullSize ? "full-size" : kind == OutputKind::Large ? "large" : "thumbnail");
    for (const Option& option : optionTable()) {
        if (!shapes(option.shapes))
            continue;
        // The picture counts by its content: the same picture moved elsewhere stamps the same.
        if (qstrcmp(option.name, "overlayPicture") == 0)
            continue;
        const OptionValue value = option.field.get(s);
        // Where an option has a recordName, that goes into the hash instead of its name, so the
        // name can change without all images being made again.
        if (value != option.firstStart())
            addPart(text, option.recordName ? option.recordName : option.name, shownValue(value).toUtf8());
    }
    OverlayFont style = s.overlayFont; // face and size are rows of their own
    style.face = OverlayFont().face;
    style.points = OverlayFont().points;
    // With face and size set back to their defaults, this is true only when one of the style
    // values differs; then all five go in together.
    if (style != OverlayFont())
        addPart(text, "font style", QStringLiteral("%1 %2 %3 %4 %5")
                                        .arg(style.bold).arg(style.italic).arg(style.underline)
                                        .arg(style.strikeOut).arg(style.color, 8, 16, QLatin1Char('0'))
                                        .toUtf8());
    if (!pictureHash.isEmpty())
        addPart(text, "picture", pictureHash);
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(32);
}

GalleryUpdate::GalleryUpdate(const QString& destinationDir, bool onlyWhenChanged,
                             const QString& recordName)
    : m_destinationDir(destinationDir), m_recordName(recordName), m_onlyWhenChanged(onlyWhenChanged),
      m_read(readGalleryRecord(destinationDir, recordName))
{
    const FolderIdentity here = FolderIdentity::of(destinationDir);
    if (m_read.state == RecordRead::Read) {
        m_record = m_read.record;
        // The moment the record was last written. standsAsRecorded() goes by a file's stamp alone
        // only when the file last changed before it.
        m_recordTime = entryStampOf(destinationDir + recordName).modified;
        // Copied from another gallery, or written before records named their folder: none
        // of the files it names is known to be this gallery's. The comments stay, the
        // photographer's work; the photos are measured again.
        if (m_record.folder != here || m_record.galleryId.isEmpty()) {
            m_foreignReason = m_record.galleryId.isEmpty() ? msg::RecordOfOlderVersion : msg::RecordOfOtherFolder;
            m_record.outputs.clear();
            for (RecordedPhoto& photo : m_record.photos)
                photo.source = SourceIdentity{};
            // The id belongs to the gallery the record came from. Left in place, two galleries
            // would share one; emptied, it is replaced just below.
            m_record.galleryId.clear();
        }
    }
    // Set before any journal or shard record is taken in, as takeJournal() and the others compare
    // their folder with this one.
    m_record.folder = here;
    if (m_record.galleryId.isEmpty())
        m_record.galleryId = newGalleryId();

    const QString journalName = recordName + JournalEnding;
    m_journal = std::make_unique<WriteJournal>(destinationDir, journalName, here);
    const JournalRead journal = readJournal(destinationDir, journalName);
    m_journalState = journal.state;
    m_journalReason = journal.reason;
    // takeJournal() would pass over such a journal without a word; this case gives the log a
    // reason. A journal of another folder that holds no entries is not worth reporting and goes on
    // to the next branch, which takes nothing.
    if (journal.state == JournalRead::Read && !journal.entries.isEmpty() && journal.folder != here) {
        m_journalState = JournalRead::Unusable;
        m_journalReason = msg::RecordOfOtherFolder;
    } else if (journal.state == JournalRead::Read) {
        const QList<JournalEntry> taken = takeJournal(journal);
        // A set, so that a file noted twice counts once in the message.
        QSet<QString> names;
        for (const JournalEntry& entry : taken)
            names.insert(entry.name);
        m_journalTaken = names.size();
        // What was taken in is only in memory until save(), so the notes are handed to this run's
        // journal too.
        m_journal->carry(taken);
    }
}

GalleryUpdate::~GalleryUpdate() = default;

// Enters in m_record those notes that the destination bears out, and returns them. They are gone
// through in the order written and each insert replaces the one before, so the newest note of a
// name wins. A note whose file never reached its place, or was replaced since, is dropped.
QList<JournalEntry> GalleryUpdate::takeJournal(const JournalRead& journal)
{
    QList<JournalEntry> taken;
    if (journal.state != JournalRead::Read || journal.folder != m_record.folder)
        return taken;
    // Stamps taken now: one changed from this tick on is looked at again.
    const qint64 now = fileClockNow();
    for (const JournalEntry& entry : journal.entries) {
        const QString path = m_destinationDir + entry.name;
        if (entry.output.kind == OutputKind::Folder) {
            // lstat() looks at the entry itself, so a link that leads to a folder is not taken for
            // a folder the program made.
            struct stat status;
            if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
                continue;
            m_record.outputs.insert(entry.name, entry.output);
            taken << entry;
            continue;
        }
        // The file the run was about to put in place, not another one of the same bytes.
        const FileStamp stamp = entryStampOf(path);
        if (!stamp.regular || stamp.inode != entry.output.file.inode || contentHashOfFile(path) != entry.output.hash)
            continue;
        RecordedOutput output = entry.output;
        output.file = stamp;
        m_record.outputs.insert(entry.name, output);
        // These files may be newer than the record, so each gets its own time limit in place of
        // m_recordTime. It was read before the files were hashed: a change made meanwhile falls on
        // or after it and is noticed by standsAsRecorded().
        m_takenRecordTimes.insert(entry.name, now);
        taken << entry;
    }
    return taken;
}

// Merges what the shard runs left into m_record and returns how many of them had something to
// give.
int GalleryUpdate::takeShardRecords(const std::function<void(const QString&)>& log)
{
    // A shard run killed before it first saved its record left only its journal, or only
    // its lock when it wrote nothing.
    QStringList names;
    const QStringList entries = QDir(m_destinationDir).entryList({RecordName + QStringLiteral(".shard-*")},
                                                                QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        QString name = entry;
        // ".tovi-gallery.shard-2-of-4", the same with ".journal" and the same with ".lock" all
        // come down to the first name, which is listed once.
        for (const QString& ending : {JournalEnding, ShardLockEnding}) {
            if (name.endsWith(ending))
                name.chop(ending.size());
        }
        if (isShardRecordName(name) && !names.contains(name))
            names << name;
    }
    std::sort(names.begin(), names.end());
    int taken = 0;
    for (const QString& name : names) {
        const RecordRead shard = readGalleryRecord(m_destinationDir, name);
        // Listed before it is judged, so that removeShardRecords() also deletes the files of a
        // shard that could not be used.
        m_shardRecords << name;
        // An unusable or foreign record takes its journal down with it. A missing one does not
        // stop here, since the journal may hold all that the shard run wrote.
        if (shard.state == RecordRead::Unusable
            || (shard.state == RecordRead::Read && shard.record.folder != m_record.folder)) {
            log(msg::ShardRecordUnusable.arg(name, shard.state == RecordRead::Read ? msg::RecordOfOtherFolder
                                                                                   : shard.reason));
            continue;
        }
        // The shard's entries are newer than the gallery's, and its journal's newer still.
        if (shard.state == RecordRead::Read)
            takeImages(shard.record, entryStampOf(m_destinationDir + name).modified, [](const QString&) { return true; });
        const bool noted = !takeJournal(readJournal(m_destinationDir, name + JournalEnding)).isEmpty();
        if (shard.state == RecordRead::Read || noted)
            ++taken;
    }
    return taken;
}

// Gives a run that has no record of its own yet the gallery's entries for the photos it is to
// handle, so that it need not make them again. m_record may already hold entries from this run's
// journal; those are newer, hence KeepOwn::Yes.
void GalleryUpdate::startFromGalleryRecord(const QSet<QString>& photos)
{
    if (m_read.state != RecordRead::Missing)
        return;
    const RecordRead gallery = readGalleryRecord(m_destinationDir);
    if (gallery.state == RecordRead::Read && gallery.record.folder == m_record.folder)
        takeImages(gallery.record, entryStampOf(m_destinationDir + RecordName).modified,
                   [&](const QString& photo) { return photos.contains(photo); }, KeepOwn::Yes);
}

void GalleryUpdate::takeImages(const GalleryRecord& other, qint64 time,
                               const std::function<bool(const QString&)>& wanted, KeepOwn keepOwn)
{
    for (auto it = other.outputs.constBegin(); it != other.outputs.constEnd(); ++it) {
        // Pages are made from many photos and are never taken over. A folder's entry has an empty
        // photo name, so it comes along only if wanted("") says yes. KeepOwn guards outputs alone:
        // the photos below are replaced either way.
        if (it->kind == OutputKind::Page || !wanted(it->photo)
            || (keepOwn == KeepOwn::Yes && m_record.outputs.contains(it.key())))
            continue;
        m_record.outputs.insert(it.key(), *it);
        // m_recordTime tells nothing about entries from another record; each keeps the time its
        // own record was written.
        m_takenRecordTimes.insert(it.key(), time);
    }
    for (auto it = other.photos.constBegin(); it != other.photos.constEnd(); ++it) {
        if (!wanted(it.key()))
            continue;
        // Creates the entry when there is none, in which case the comment kept is none and the
        // other record's comment is still dropped.
        RecordedPhoto& photo = m_record.photos[it.key()];
        const std::optional<QString> comment = photo.comment; // this record's to keep
        photo = *it;
        photo.comment = comment;
    }
}

// Belongs after save(): until then, what was taken from these files is nowhere else on disk.
void GalleryUpdate::removeShardRecords()
{
    for (const QString& name : std::as_const(m_shardRecords)) {
        QFile::remove(m_destinationDir + name);
        QFile::remove(m_destinationDir + name + JournalEnding);
        QFile::remove(m_destinationDir + name + ShardLockEnding);
    }
    m_shardRecords.clear();
}

// An empty text means there is nothing to log: no journal, or one from which no note was taken.
QString GalleryUpdate::journalState() const
{
    if (m_journalState == JournalRead::Unusable)
        return msg::JournalUnusable.arg(m_journalReason);
    if (m_journalTaken > 0)
        return msg::JournalTaken.arg(m_journalTaken);
    return QString();
}

// Empty when the record is in use. A foreign record was read without trouble, so its state is Read
// and only m_foreignReason tells it apart. The second half of each message names the consequence:
// every photo is made, or nothing is removed.
QString GalleryUpdate::recordState() const
{
    const QString follows = m_onlyWhenChanged ? msg::EveryPhotoMade : msg::NothingRemoved;
    switch (m_read.state) {
    case RecordRead::Read:
        if (!m_foreignReason.isEmpty())
            return msg::RecordUnusable.arg(m_foreignReason, follows);
        break;
    case RecordRead::Missing:
        return msg::RecordMissing.arg(m_onlyWhenChanged ? msg::EveryPhotoMade : msg::NothingRemoved);
    case RecordRead::Unusable:
        return msg::RecordUnusable.arg(m_read.reason, m_onlyWhenChanged ? msg::EveryPhotoMade : msg::NothingRemoved);
    }
    return QString();
}

// Tells whether the file is still the one the program wrote, with the cheap tests first: a missing
// file, a link or another size is settled without reading any content.
bool GalleryUpdate::standsAsRecorded(const QString& name)
{
    const auto found = m_record.outputs.find(name);
    if (found == m_record.outputs.end())
        return false;
    const QString path = m_destinationDir + name;
    const FileStamp stamp = entryStampOf(path);
    if (!stamp.regular || stamp.size != found->file.size)
        return false;
    // Any write, rename over or change of times moves the status-change time, so an
    // untouched stamp is an untouched file; else the content decides.
    if (stamp == found->file && stamp.changed < m_takenRecordTimes.value(name, m_recordTime))
        return true;
    // Another file of the same bytes is not the one the program wrote, which may be gone.
    if (stamp.inode != found->file.inode)
        return false;
    if (contentHashOfFile(path) != found->hash)
        return false;
    // The times moved but the content did not; with the new stamp saved, the next run need not
    // hash the file again.
    found->file = stamp;
    return true;
}

bool GalleryUpdate::stands(const QString& name, OutputKind kind, const QString& photo,
                           const SourceIdentity& source, const QByteArray& options)
{
    const auto found = m_record.outputs.constFind(name);
    // The validity test is needed because two invalid identities compare equal: without it, a
    // photo that changed while it was looked at could match an entry recorded in the same state.
    if (found == m_record.outputs.constEnd() || found->kind != kind || found->photo != photo
        || !source.isValid() || found->source != source || found->options != options)
        return false;
    return standsAsRecorded(name);
}

// For a file that stands() accepted: its entry in m_record is right already, so only clean() has
// to learn that it is still wanted.
void GalleryUpdate::keep(const QString& name)
{
    m_produced.insert(name);
    ++m_kept;
}

// The name is no longer claimed as the program's own, yet counts as produced, so the file is
// neither recorded nor removed.
void GalleryUpdate::leaveToItsOwner(const QString& name)
{
    m_record.outputs.remove(name);
    m_produced.insert(name);
}

// Reads the stamp from disk, so the file must be in its final place by now.
void GalleryUpdate::recordFile(const QString& name, RecordedOutput output, const QByteArray& hash)
{
    output.file = entryStampOf(m_destinationDir + name);
    output.hash = hash;
    m_record.outputs.insert(name, output);
    m_produced.insert(name);
}

void GalleryUpdate::noteStanding(const QString& name, const RecordedOutput& output)
{
    const FileStamp stamp = entryStampOf(m_destinationDir + name);
    const auto found = m_record.outputs.constFind(name);
    // Nothing to note if the record on hand already says the same; a killed run would lose
    // nothing. Size and times are left out of the comparison because a note carries only the
    // inode.
    if (found != m_record.outputs.constEnd() && found->kind == output.kind && found->photo == output.photo
        && found->source == output.source && found->options == output.options && found->hash == output.hash
        && found->file.inode == stamp.inode)
        return;
    JournalEntry entry{name, output};
    entry.output.file = FileStamp{};
    entry.output.file.inode = stamp.inode;
    m_journal->note(entry);
}

// Returns whether the file was written. With m_onlyWhenChanged, a file that already holds these
// bytes is left untouched, so its times stay as they were, but its entry is still brought up to
// date with the new source and options.
bool GalleryUpdate::put(const QString& name, OutputKind kind, const QString& photo,
                        const SourceIdentity& source, const QByteArray& options, const QByteArray& bytes)
{
    const QString path = m_destinationDir + name;
    const bool write = !m_onlyWhenChanged || !holdsExactly(path, bytes);
    RecordedOutput output;
    output.kind = kind;
    output.photo = photo;
    output.source = source;
    output.options = options;
    output.hash = contentHash(bytes);
    if (write) {
        // Forgotten first: a run ended while it writes leaves no entry for a file it changed.
        m_record.outputs.remove(name);
        OutputFile file(path);
        file.write(bytes);
        // Noted before it is in place: a run killed from then on leaves word of it.
        JournalEntry entry{name, output};
        // Renaming keeps the inode, so takeJournal() can later tell whether this very file reached
        // its place.
        entry.output.file.inode = file.inode();
        m_journal->note(entry);
        file.commit();
        ++m_made;
    } else {
        noteStanding(name, output);
        ++m_kept;
    }
    recordFile(name, output, output.hash);
    return write;
}

// The turning must match too: a photo of 6000 x 4000 turned a quarter is recorded as 4000 x 6000,
// the wrong shape for a run that does not turn.
std::optional<QSize> GalleryUpdate::recordedSize(const QString& photo, const SourceIdentity& source,
                                                 bool upright) const
{
    const auto found = m_record.photos.constFind(photo);
    if (found == m_record.photos.constEnd() || !source.isValid() || found->source != source
        || found->upright != upright)
        return std::nullopt;
    return found->size;
}

void GalleryUpdate::measured(const QString& photo, const SourceIdentity& source, QSize size, bool upright,
                             const std::optional<QDateTime>& taken)
{
    // Filled field by field so that a comment already in the entry survives the new measurement.
    RecordedPhoto& entry = m_record.photos[photo];
    entry.source = source;
    entry.size = size;
    entry.upright = upright;
    entry.taken = taken;
}

std::optional<QDateTime> GalleryUpdate::recordedTaken(const QString& photo, const SourceIdentity& source) const
{
    const auto found = m_record.photos.constFind(photo);
    if (found == m_record.photos.constEnd() || !source.isValid() || found->source != source)
        return std::nullopt;
    // Two kinds of nothing: no value means the time was never read, while an invalid time inside
    // the optional means the photo was read and has none.
    return found->taken;
}

std::optional<QString> GalleryUpdate::comment(const QString& photo) const
{
    const auto found = m_record.photos.constFind(photo);
    return found == m_record.photos.constEnd() ? std::nullopt : found->comment;
}

void GalleryUpdate::setComment(const QString& photo, const std::optional<QString>& comment)
{
    // Only a photo measured in this run is entered; its entry exists by now.
    const auto found = m_record.photos.find(photo);
    if (found != m_record.photos.end())
        found->comment = comment;
}

// Unlike setComment(), this also keeps a comment for a photo that was never measured, by making an
// entry for it.
void GalleryUpdate::rememberComment(const QString& photo, const std::optional<QString>& comment)
{
    const auto found = m_record.photos.find(photo);
    if (found != m_record.photos.end()) {
        found->comment = comment;
        // Without a comment or a measured size the entry says nothing more, so it goes; a measured
        // photo keeps its entry.
        if (!comment && !found->size.isValid())
            m_record.photos.erase(found);
    } else if (comment) {
        RecordedPhoto entry; // never measured: its identity matches no photo
        entry.comment = comment;
        m_record.photos.insert(photo, entry);
    }
}

// To be called before the folder is made. If the run ends in between, takeJournal() finds no
// folder there and drops the note.
void GalleryUpdate::makingFolder(const QString& name)
{
    JournalEntry entry;
    entry.name = name;
    entry.output.kind = OutputKind::Folder;
    m_journal->note(entry);
}

void GalleryUpdate::useFolder(const QString& name, bool made)
{
    m_produced.insert(name);
    const auto found = m_record.outputs.constFind(name);
    // Only a folder made now or recorded as made earlier is the program's. One that was there
    // already stays out of the record, so clean() never tries to remove it.
    if (made || (found != m_record.outputs.constEnd() && found->kind == OutputKind::Folder)) {
        RecordedOutput folder;
        folder.kind = OutputKind::Folder;
        m_record.outputs.insert(name, folder);
    } else {
        m_record.outputs.remove(name);
    }
}

// Hands the page writer two callbacks: putting notes a page just before it takes its place, closed
// records it once it is there. Both hold this object's pointer, so the result must not outlive it.
// They cut the destination off the front by length: with "/g/", the path "/g/a/index.html" gives
// "a/index.html", so paths have to start with it.
PageWriting GalleryUpdate::pageWriting()
{
    PageWriting writing;
    writing.onlyWhenChanged = m_onlyWhenChanged;
    writing.closed = [this](const QString& path, const QByteArray& hash, qint64, bool written) {
        const QString name = path.mid(m_destinationDir.size());
        RecordedOutput page;
        page.hash = hash;
        if (written) {
            ++m_made;
        } else {
            // An unwritten page never came through putting, so its note is made here if the record
            // lacks it.
            noteStanding(name, page);
            ++m_kept;
        }
        recordFile(name, page, hash);
    };
    writing.putting = [this](const QString& path, const QByteArray& hash, quint64 inode) {
        JournalEntry entry;
        entry.name = path.mid(m_destinationDir.size());
        entry.output.hash = hash;
        entry.output.file.inode = inode;
        m_journal->note(entry);
    };
    return writing;
}

void GalleryUpdate::clean(const QStringList& listedPhotos, const QStringList& spared,
                          const SourceEntries& sources, const std::function<void(const QString&)>& log)
{
    // A copy of the names, since entries are removed from the map as the loop goes on.
    const QStringList names = m_record.outputs.keys();
    QStringList folders;
    for (const QString& name : names) {
        if (m_produced.contains(name) || spared.contains(name))
            continue;
        if (m_record.outputs.value(name).kind == OutputKind::Folder) {
            folders << name;
            continue;
        }
        const QString path = m_destinationDir + name;
        // A photo of the source is never removed, even where the record lists its name. Next, a
        // file still as recorded is deleted and a changed one is kept; in all these cases the
        // entry is then forgotten. A file already gone is forgotten without a word.
        if (const QString source = sources.sourceAt(m_destinationDir, name); !source.isEmpty()) {
            log(msg::KeptSource.arg(name, source));
        } else if (standsAsRecorded(name)) {
            // Throwing here leaves the entry in m_record, as it is only removed further down.
            if (::unlink(QFile::encodeName(path).constData()) != 0)
                throw Error(QStringLiteral("Cannot remove file \"%1\". %2")
                                .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
            log(msg::Removed.arg(name));
            ++m_removed;
        } else if (entryStampOf(path).exists) {
            log(msg::KeptChanged.arg(name));
        }
        m_record.outputs.remove(name);
    }
    // Folders wait until the files are gone, because only an empty one can be removed.
    removeFolders(folders, log);
    const QSet<QString> listed(listedPhotos.begin(), listedPhotos.end());
    // A photo no longer listed loses its size, its time and its comment alike.
    for (auto it = m_record.photos.begin(); it != m_record.photos.end();) {
        if (listed.contains(it.key()))
            ++it;
        else
            it = m_record.photos.erase(it);
    }
}

// Folders below others first. One that holds anything, or is no longer a folder, stays
// and is forgotten: the program no longer knows it as its own.
void GalleryUpdate::removeFolders(QStringList folders, const std::function<void(const QString&)>& log)
{
    // Descending order puts "a/b" ahead of "a", since a name sorts after its own beginning.
    std::sort(folders.begin(), folders.end(), std::greater<>());
    for (const QString& name : folders) {
        const QByteArray path = QFile::encodeName(m_destinationDir + name);
        struct stat status;
        m_record.outputs.remove(name);
        if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            continue;
        // rmdir() refuses a folder that still holds something, which is what keeps other people's
        // files in place.
        if (::rmdir(path.constData()) == 0) {
            log(msg::RemovedFolder.arg(name));
            ++m_removed;
        }
    }
}

void GalleryUpdate::save()
{
    const QByteArray bytes = m_record.toBytes();
    // An unchanged record is not rewritten, so its modification time stays. The file is compared
    // as well, in case it was changed or deleted since it was read.
    if (bytes != m_read.bytes || !holdsExactly(m_destinationDir + m_recordName, bytes)) {
        writeOutputFile(m_destinationDir + m_recordName, bytes);
        m_read.bytes = bytes;
    }
    // Every note is in the record now.
    m_journal->clear();
}

} // namespace tovi
