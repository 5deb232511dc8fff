/*
 * Writes and reads the two JSON files that tell what was put into a destination folder: the
 * record, one indented document, and the journal, a header line followed by one compact line per
 * entry. Writing and reading are paired by hand, so a key or a number order changed on one side
 * must change on the other. Reading goes from file checks to parsing to per-entry helpers that
 * return nullopt, and one entry that does not check makes the whole file unusable, with a reason.
 * Both formats share the kind words, the number lists and the name rules.
 */
#include "engine/GalleryRecord.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <sys/stat.h>

namespace tovi {

namespace {

// Compared exactly when a record or a journal is read, so files already written would be turned
// away as NotTovis if this text changed.
const QString Program = QStringLiteral("Tovi");
// Raised when the record's form changes; a record of another form is made anew.
constexpr int RecordForm = 1;
// Far above the record of any real gallery.
constexpr qint64 MaxRecordBytes = qint64(64) * 1024 * 1024;

// The reasons that follow are shared by the record's and the journal's parser, and reach the
// caller in the reason field of the result.
const QString NotTovis = QStringLiteral("it is not a record that Tovi wrote");
const QString OtherForm = QStringLiteral("it was written by another version of Tovi");
const QString Damaged = QStringLiteral("it is damaged");
// A clock reading, without a zone.
const QString TakenForm = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// These words are stored in records and journals: rewording one makes files that already hold it
// unusable. Page leaves the switch and returns below it, so that every path ends in a return while
// the switch needs no default, and a compiler can still warn of a kind not handled.
QString kindName(OutputKind kind)
{
    switch (kind) {
    case OutputKind::FullSize:
        return QStringLiteral("full-size");
    case OutputKind::Thumbnail:
        return QStringLiteral("thumbnail");
    case OutputKind::Folder:
        return QStringLiteral("folder");
    case OutputKind::Large:
        return QStringLiteral("large");
    case OutputKind::Page:
        break;
    }
    return QStringLiteral("page");
}

// The inverse of kindName, found by trying each kind in the list. A new kind has to be added here
// too, or its entries are written but make the file unusable when read. A missing key arrives as
// an empty string, which matches no kind.
std::optional<OutputKind> kindNamed(const QString& name)
{
    for (OutputKind kind : {OutputKind::FullSize, OutputKind::Thumbnail, OutputKind::Page, OutputKind::Folder,
                            OutputKind::Large})
        if (kindName(kind) == name)
            return kind;
    return std::nullopt;
}

// Numbers of 64 bits go as text: JSON readers keep only 53 bits of a number.
QString numbers(std::initializer_list<qint64> values)
{
    QStringList parts;
    for (qint64 value : values)
        parts << QString::number(value);
    return parts.join(QLatin1Char(' '));
}

// Takes back what numbers wrote, and only with exactly count parts: with count 2, "5 7" gives 5
// and 7, while "5", "5 7 9" or a plain JSON number give nullopt. Empty parts are kept by the
// split, so a doubled space adds a part and is refused as well.
std::optional<QList<qint64>> numbersIn(const QJsonValue& value, int count)
{
    if (!value.isString())
        return std::nullopt;
    const QStringList parts = value.toString().split(QLatin1Char(' '));
    if (parts.size() != count)
        return std::nullopt;
    QList<qint64> result;
    for (const QString& part : parts) {
        bool ok = false;
        result << part.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    return result;
}

// The order size, modified, changed is relied on by identityIn, which tells the numbers apart by
// position alone.
QString identityText(const SourceIdentity& source)
{
    return numbers({source.size, source.modified, source.changed});
}

// A size of -1 is the lowest accepted: "-1 0 0" reads, "-2 0 0" does not. The two times may have
// any value.
std::optional<SourceIdentity> identityIn(const QJsonValue& value)
{
    const auto n = numbersIn(value, 3);
    if (!n || (*n)[0] < -1)
        return std::nullopt;
    return SourceIdentity{(*n)[0], (*n)[1], (*n)[2]};
}

// A negative length means any length. Empty text then passes, since there is no character to fail,
// so callers that need some digits test for emptiness themselves. Capitals are refused; toHex
// writes small letters.
bool isHex(const QString& text, qsizetype length)
{
    if (length >= 0 && text.size() != length)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    });
}

// What an entry must hold grows with its kind: a folder has its kind alone, a page adds the file's
// numbers and hash, and images made of a photo add the photo, its identity and the options. Each
// stage returns as soon as its kind is complete, so toBytes must write the same fields for the
// same kinds.
std::optional<RecordedOutput> outputIn(const QJsonObject& o)
{
    RecordedOutput output;
    const auto kind = kindNamed(o.value(QLatin1String("kind")).toString());
    // An unknown kind is an empty optional, which equals no kind, so it passes by here and is
    // refused with the checks below.
    if (kind == OutputKind::Folder) {
        output.kind = *kind;
        return output;
    }
    const auto file = numbersIn(o.value(QLatin1String("file")), 4);
    const QString hash = o.value(QLatin1String("sha256")).toString();
    if (!kind || !file || (*file)[0] < 0 || !isHex(hash, 64))
        return std::nullopt;
    output.kind = *kind;
    // The inode was cast to a signed number for writing and is cast back here, so one above the
    // signed range is stored as a negative number and still returns unchanged. That is why only
    // the size is tested for being negative.
    output.file = FileStamp{true, true, (*file)[0], (*file)[1], (*file)[2], static_cast<quint64>((*file)[3])};
    output.hash = hash.toLatin1();
    if (output.kind == OutputKind::Page)
        return output;
    const auto source = identityIn(o.value(QLatin1String("source")));
    const QString options = o.value(QLatin1String("options")).toString();
    output.photo = o.value(QLatin1String("photo")).toString();
    if (!source || output.photo.isEmpty() || !QStringView(output.photo).isValidUtf16() || !isHex(options, -1) || options.isEmpty())
        return std::nullopt;
    output.source = *source;
    output.options = options.toLatin1();
    return output;
}

std::optional<RecordedPhoto> photoIn(const QJsonObject& o)
{
    RecordedPhoto photo;
    const auto source = identityIn(o.value(QLatin1String("source")));
    const QJsonValue sizeValue = o.value(QLatin1String("size"));
    // A missing size is read as 1 x 1 merely to get through the range checks below; photo.size
    // itself is then left unset.
    const auto size = sizeValue.isUndefined() ? std::optional<QList<qint64>>({1, 1}) : numbersIn(sizeValue, 2);
    const QJsonValue upright = o.value(QLatin1String("upright"));
    const QJsonValue comment = o.value(QLatin1String("comment"));
    // Only a photo never measured (known by its comment alone) goes without a size.
    if (!source || !size || (sizeValue.isUndefined() && source->isValid()) || (*size)[0] <= 0
        || (*size)[1] <= 0 || (*size)[0] > INT_MAX || (*size)[1] > INT_MAX || !upright.isBool() || !(comment.isUndefined() || comment.isString()))
        return std::nullopt;
    photo.source = *source;
    // The bounds checked above keep these casts from cutting a number short: 4294967297 would
    // otherwise become a width of 1.
    if (!sizeValue.isUndefined())
        photo.size = QSize(static_cast<int>((*size)[0]), static_cast<int>((*size)[1]));
    photo.upright = upright.toBool();
    // A missing comment leaves the optional empty, while an empty one sets it to "", so the two
    // stay distinct through writing and reading.
    if (comment.isString()) {
        photo.comment = comment.toString();
        if (!QStringView(*photo.comment).isValidUtf16())
            return std::nullopt;
    }
    // A date that does not read is read again from the photo.
    if (const QJsonValue taken = o.value(QLatin1String("taken")); taken.isString()) {
        // Three cases are kept apart: no text or an unreadable one leaves taken unset, an empty
        // text sets it to an invalid date, meaning that none is known, and a readable one sets it.
        // The digits are taken over into UTC as they stand, so no time zone shifts them.
        const QString text = taken.toString();
        const QDateTime read = QDateTime::fromString(text, TakenForm);
        if (text.isEmpty())
            photo.taken = QDateTime();
        else if (read.isValid())
            photo.taken = QDateTime(read.date(), read.time(), Qt::UTC);
    }
    return photo;
}

// Starts from a fresh result, so entries parsed before the failure never reach the caller.
RecordRead unusable(const QString& reason)
{
    RecordRead read;
    read.state = RecordRead::Unusable;
    read.reason = reason;
    return read;
}

} // namespace

// Since stat follows links, a link to a folder gives the identity of the folder it leads to. A
// path that cannot be read or is no folder gives the default identity.
FolderIdentity FolderIdentity::of(const QString& path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return {};
    return {static_cast<quint64>(status.st_dev), static_cast<quint64>(status.st_ino)};
}

// Four words of 32 bits are 16 bytes, thus 32 hex digits: the length parseGalleryRecord insists
// on. The numbers come from the system's generator, not from a seed.
QByteArray newGalleryId()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

SourceIdentity SourceIdentity::of(const QString& path)
{
    return from(targetStampOf(path));
}

SourceIdentity SourceIdentity::from(const FileStamp& stamp)
{
    if (!stamp.exists)
        return {};
    return {stamp.size, stamp.modified, stamp.changed};
}

// Accepts relative paths that stay below the destination: "a/b.jpg" passes, while "/a", "a/",
// "a//b" and "a/../b" fail on an empty, "." or ".." part. The record's own name is refused as a
// whole name, so a record cannot list itself as an output. Both parsers apply this to every
// output's name.
bool isRecordableName(const QString& name)
{
    if (name.isEmpty() || !QStringView(name).isValidUtf16() || name.contains(QChar(0)) || name == RecordName)
        return false;
    for (const QStringView part : QStringView(name).split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

// QJsonObject keeps its keys sorted, so the order of insertion here does not show in the bytes.
// Optional parts are left out rather than written empty, except a known lack of a date.
QByteArray GalleryRecord::toBytes() const
{
    QJsonObject outputsObject;
    for (auto it = outputs.constBegin(); it != outputs.constEnd(); ++it) {
        const RecordedOutput& output = *it;
        QJsonObject o;
        o.insert(QLatin1String("kind"), kindName(output.kind));
        if (output.kind == OutputKind::Folder) {
            outputsObject.insert(it.key(), o);
            continue;
        }
        o.insert(QLatin1String("file"), numbers({output.file.size, output.file.modified, output.file.changed,
                                                 static_cast<qint64>(output.file.inode)}));
        o.insert(QLatin1String("sha256"), QString::fromLatin1(output.hash));
        if (output.kind != OutputKind::Page) {
            o.insert(QLatin1String("photo"), output.photo);
            o.insert(QLatin1String("source"), identityText(output.source));
            o.insert(QLatin1String("options"), QString::fromLatin1(output.options));
        }
        outputsObject.insert(it.key(), o);
    }
    QJsonObject photosObject;
    for (auto it = photos.constBegin(); it != photos.constEnd(); ++it) {
        QJsonObject o;
        o.insert(QLatin1String("source"), identityText(it->source));
        // A photo known only by the comment given for it has not been measured.
        if (it->size.isValid())
            o.insert(QLatin1String("size"), numbers({it->size.width(), it->size.height()}));
        o.insert(QLatin1String("upright"), it->upright);
        if (it->comment)
            o.insert(QLatin1String("comment"), *it->comment);
        // A date that was looked for and not found is written as "", which photoIn tells from a
        // missing key.
        if (it->taken)
            o.insert(QLatin1String("taken"), it->taken->isValid() ? it->taken->toString(TakenForm) : QString());
        photosObject.insert(it.key(), o);
    }
    QJsonObject root;
    root.insert(QLatin1String("program"), Program);
    root.insert(QLatin1String("record"), RecordForm);
    root.insert(QLatin1String("about"),
                QStringLiteral("What Tovi wrote into this folder, so that a later run redoes only "
                               "what changed. Not needed on the web server."));
    // An identity that is not valid is left out, because the parser accepts a missing folder but
    // refuses one whose inode is 0.
    if (folder.isValid())
        root.insert(QLatin1String("folder"), numbers({static_cast<qint64>(folder.device),
                                                      static_cast<qint64>(folder.inode)}));
    if (!galleryId.isEmpty())
        root.insert(QLatin1String("gallery"), QString::fromLatin1(galleryId));
    root.insert(QLatin1String("outputs"), outputsObject);
    root.insert(QLatin1String("photos"), photosObject);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// The result must keep matching the pattern in isShardRecordName, which spells the name out.
QString shardRecordName(int shard, int shardCount)
{
    return RecordName + QStringLiteral(".shard-%1-of-%2").arg(shard).arg(shardCount);
}

// Shards count from 0, so with four of them "0-of-4" to "3-of-4" are names and "4-of-4" is not.
// Six digits at most keep both numbers within an int.
bool isShardRecordName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.tovi-gallery\\.shard-(\\d{1,6})-of-(\\d{1,6})$"));
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() && match.captured(1).toInt() < match.captured(2).toInt();
}

// The folder and the name are joined as they are, so destinationDir has to end in "/". A file that
// does not exist gives a default result, not an unusable one, so a first run can be told from a
// bad record.
RecordRead readGalleryRecord(const QString& destinationDir, const QString& name)
{
    const QString path = destinationDir + name;
    const FileStamp stamp = entryStampOf(path);
    if (!stamp.exists)
        return {};
    if (!stamp.regular)
        return unusable(QStringLiteral("it is not a regular file"));
    // The limit bounds what is loaded into memory before anything of the content has been checked.
    std::optional<QByteArray> bytes = readRegularFile(path, MaxRecordBytes);
    if (!bytes)
        return unusable(QStringLiteral("it cannot be read"));
    return parseGalleryRecord(std::move(*bytes));
}

// Checks go from the general to the particular, so the reason fits: not JSON is damaged, JSON
// without the program's name is not a record, and only then does the form count. Entries are read
// last, under a form known to match.
RecordRead parseGalleryRecord(QByteArray bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject root = document.object();
    if (error.error != QJsonParseError::NoError)
        return unusable(Damaged);
    if (!document.isObject() || root.value(QLatin1String("program")).toString() != Program)
        return unusable(NotTovis);
    // Compared as JSON values, so a missing key or the text "1" does not pass for the number 1.
    if (root.value(QLatin1String("record")) != QJsonValue(RecordForm))
        return unusable(OtherForm);

    RecordRead read;
    read.state = RecordRead::Read;
    const QJsonValue outputs = root.value(QLatin1String("outputs"));
    const QJsonValue photos = root.value(QLatin1String("photos"));
    if (!outputs.isObject() || !photos.isObject())
        return unusable(Damaged);
    // Both absent in a record written before they were kept.
    const QJsonValue folder = root.value(QLatin1String("folder"));
    if (!folder.isUndefined()) {
        const auto n = numbersIn(folder, 2);
        if (!n || (*n)[1] == 0)
            return unusable(Damaged);
        read.record.folder = {static_cast<quint64>((*n)[0]), static_cast<quint64>((*n)[1])};
    }
    const QJsonValue gallery = root.value(QLatin1String("gallery"));
    if (!gallery.isUndefined()) {
        if (!gallery.isString() || !isHex(gallery.toString(), 32))
            return unusable(Damaged);
        read.record.galleryId = gallery.toString().toLatin1();
    }
    const QJsonObject outputsObject = outputs.toObject();
    for (auto it = outputsObject.constBegin(); it != outputsObject.constEnd(); ++it) {
        const std::optional<RecordedOutput> output = it->isObject() ? outputIn(it->toObject()) : std::nullopt;
        if (!output || !isRecordableName(it.key()))
            return unusable(Damaged);
        read.record.outputs.insert(it.key(), *output);
    }
    const QJsonObject photosObject = photos.toObject();
    for (auto it = photosObject.constBegin(); it != photosObject.constEnd(); ++it) {
        const std::optional<RecordedPhoto> photo = it->isObject() ? photoIn(it->toObject()) : std::nullopt;
        if (!photo || it.key().isEmpty() || !QStringView(it.key()).isValidUtf16())
            return unusable(Damaged);
        read.record.photos.insert(it.key(), *photo);
    }
    // The bytes are handed over only once everything has been read, so a result that carries them
    // also carries the record parsed from them.
    read.bytes = std::move(bytes);
    return read;
}

} // namespace tovi

namespace tovi {

namespace {

// Counted apart from RecordForm, so either format can change without making files of the other
// unusable.
constexpr int JournalForm = 1;

// Follows the same stages by kind as outputIn, but of the file's numbers a line holds the inode
// alone; size and times keep their defaults. Code that uses an entry must not compare those with a
// file on disk.
std::optional<JournalEntry> journalEntryIn(const QByteArray& line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject o = document.object();
    JournalEntry entry;
    entry.name = o.value(QLatin1String("name")).toString();
    if (!isRecordableName(entry.name))
        return std::nullopt;
    const auto kind = kindNamed(o.value(QLatin1String("kind")).toString());
    if (!kind)
        return std::nullopt;
    RecordedOutput& output = entry.output;
    output.kind = *kind;
    if (output.kind == OutputKind::Folder)
        return entry;
    const auto inode = numbersIn(o.value(QLatin1String("inode")), 1);
    const QString hash = o.value(QLatin1String("sha256")).toString();
    if (!inode || (*inode)[0] <= 0 || !isHex(hash, 64))
        return std::nullopt;
    output.file.inode = static_cast<quint64>((*inode)[0]);
    output.hash = hash.toLatin1();
    if (output.kind == OutputKind::Page)
        return entry;
    const auto source = identityIn(o.value(QLatin1String("source")));
    const QString options = o.value(QLatin1String("options")).toString();
    output.photo = o.value(QLatin1String("photo")).toString();
    if (!source || output.photo.isEmpty() || !QStringView(output.photo).isValidUtf16() || !isHex(options, -1)
        || options.isEmpty())
        return std::nullopt;
    output.source = *source;
    output.options = options.toLatin1();
    return entry;
}

JournalRead unusableJournal(const QString& reason)
{
    JournalRead read;
    read.state = JournalRead::Unusable;
    read.reason = reason;
    return read;
}

} // namespace

// The folder is written without a test, unlike in toBytes, and parseJournal refuses an inode of 0.
// The caller therefore has to pass a valid identity, or the whole journal will be unusable.
QByteArray journalHeader(const FolderIdentity& folder)
{
    QJsonObject o;
    o.insert(QLatin1String("program"), Program);
    o.insert(QLatin1String("journal"), JournalForm);
    o.insert(QLatin1String("folder"),
             numbers({static_cast<qint64>(folder.device), static_cast<qint64>(folder.inode)}));
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

// The line end is part of the entry: parseJournal ignores a last line that lacks it, so the bytes
// have to be written together with it.
QByteArray journalLine(const JournalEntry& entry)
{
    const RecordedOutput& output = entry.output;
    QJsonObject o;
    o.insert(QLatin1String("name"), entry.name);
    o.insert(QLatin1String("kind"), kindName(output.kind));
    if (output.kind != OutputKind::Folder) {
        o.insert(QLatin1String("inode"), QString::number(output.file.inode));
        o.insert(QLatin1String("sha256"), QString::fromLatin1(output.hash));
    }
    if (output.kind != OutputKind::Folder && output.kind != OutputKind::Page) {
        o.insert(QLatin1String("photo"), output.photo);
        o.insert(QLatin1String("source"), identityText(output.source));
        o.insert(QLatin1String("options"), QString::fromLatin1(output.options));
    }
    // Compact JSON holds no line end: every one in a name is escaped.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

// Applies the same file checks and size limit as readGalleryRecord, and likewise needs
// destinationDir to end in "/".
JournalRead readJournal(const QString& destinationDir, const QString& name)
{
    const FileStamp stamp = entryStampOf(destinationDir + name);
    if (!stamp.exists)
        return {};
    if (!stamp.regular)
        return unusableJournal(QStringLiteral("it is not a regular file"));
    const std::optional<QByteArray> bytes = readRegularFile(destinationDir + name, MaxRecordBytes);
    if (!bytes)
        return unusableJournal(QStringLiteral("it cannot be read"));
    return parseJournal(*bytes);
}

JournalRead parseJournal(const QByteArray& bytes)
{
    // Only whole lines count: the last one may have been cut short as it was written.
    QList<QByteArray> lines = bytes.left(bytes.lastIndexOf('\n') + 1).split('\n');
    // Removes the empty piece after the final line end. There is one in either case, so the list
    // is never empty here.
    lines.removeLast();
    JournalRead read;
    read.state = JournalRead::Read;
    if (lines.isEmpty())
        return read; // killed while it wrote its first line: nothing was put in place yet
    QJsonParseError error;
    const QJsonDocument header = QJsonDocument::fromJson(lines.first(), &error);
    const QJsonObject root = header.object();
    if (error.error != QJsonParseError::NoError || !header.isObject()
        || root.value(QLatin1String("program")).toString() != Program)
        return unusableJournal(NotTovis);
    if (root.value(QLatin1String("journal")) != QJsonValue(JournalForm))
        return unusableJournal(OtherForm);
    const auto folder = numbersIn(root.value(QLatin1String("folder")), 2);
    if (!folder || (*folder)[1] == 0)
        return unusableJournal(Damaged);
    read.folder = {static_cast<quint64>((*folder)[0]), static_cast<quint64>((*folder)[1])};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const std::optional<JournalEntry> entry = journalEntryIn(lines[i]);
        if (!entry)
            return unusableJournal(Damaged);
        read.entries << *entry;
    }
    return read;
}

} // namespace tovi
