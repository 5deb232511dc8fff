/*
 * Puts a run's output in the destination, by direct writes or through a GalleryUpdate that exists
 * only when keepsRecord allows it. Without one, put writes straight to the folder and questions
 * about the record get empty answers. m_onlyWhenChanged, m_cleans and m_tellsUpdates each imply
 * m_update, so methods that test one of them skip the null check. A run asks stands, calls put or
 * keep, then ends with clean and save, or with saveAfterFailure.
 */
#include "engine/Destination.h"

#include "common/Error.h"
#include "common/OutputFile.h"
#include "engine/GalleryUpdate.h"
#include "engine/Messages.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <QDir>
#include <QFileInfo>

namespace tovi {

bool Destination::keepsRecord(const GallerySettings& s)
{
    // An option that sets one of those three flags has to be listed here too, or their methods
    // would follow a null m_update.
    return s.onlyRedoChanged || s.removeOldFiles || s.imageComments;
}

qsizetype Destination::foreignEntries(const QString& folder, const QString& indexPage)
{
    const QDir dir(folder);
    // An empty indexPage is ruled out before the lookup: filePath would name the folder itself,
    // which exists, and the folder would pass for a gallery.
    if (!dir.exists() || QFileInfo::exists(dir.filePath(RecordName))
        || (!indexPage.isEmpty() && QFileInfo::exists(dir.filePath(indexPage))))
        return 0;
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size();
}

Destination::Destination(const GallerySettings& s, std::function<void(const QString&)> log)
    : m_folder(s.destinationFolder), m_onlyWhenChanged(s.onlyRedoChanged),
      m_cleans(s.removeOldFiles), m_tellsUpdates(s.onlyRedoChanged || s.removeOldFiles),
      m_log(std::move(log))
{
    if (!keepsRecord(s))
        return;
    m_update = std::make_unique<GalleryUpdate>(m_folder, s.onlyRedoChanged);
    m_pictureHash = overlayPictureHash(s);
}

QByteArray overlayPictureHash(const GallerySettings& s)
{
    if (!s.stampPicture)
        return QByteArray();
    // Read within the same bound as its load; one the load will refuse is not read here.
    try {
        return contentHash(readInputFile(s.overlayPicture));
    } catch (const Error&) {
        return QByteArray();
    }
}

// Defined here because unique_ptr needs the complete GalleryUpdate to delete it, and the header
// only declares that class.
Destination::~Destination() = default;

QString Destination::recordState() const
{
    return m_tellsUpdates ? m_update->recordState() : QString();
}

QString Destination::journalState() const
{
    return m_update ? m_update->journalState() : QString();
}

QByteArray Destination::optionsOf(const GallerySettings& settings, OutputKind kind) const
{
    return m_update ? optionsFingerprint(settings, kind, m_pictureHash) : QByteArray();
}

bool Destination::stands(const QString& name, const OutputOrigin& origin)
{
    return m_onlyWhenChanged
        && m_update->stands(name, origin.kind, origin.photo, origin.source, origin.options);
}

bool Destination::put(const QString& name, const QByteArray& bytes, const OutputOrigin& origin)
{
    if (!m_update) {
        writeOutputFile(m_folder + name, bytes);
        return true;
    }
    return m_update->put(name, origin.kind, origin.photo, origin.source, origin.options, bytes);
}

void Destination::keep(const QString& name)
{
    if (m_update)
        m_update->keep(name);
}

void Destination::makeFolder(const QString& name)
{
    const QString path = m_folder + name;
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status;
    bool made = false;
    // lstat does not follow links, so a link to a folder fails S_ISDIR and throws; stat would let
    // it pass.
    if (::lstat(encoded.constData(), &status) == 0) {
        if (!S_ISDIR(status.st_mode))
            throw Error(msg::FolderNotMadeIn.arg(path, msg::NoFolderThere));
    } else {
        // Told before mkdir, so that a run cut short between the two has already passed the name
        // on.
        if (m_update)
            m_update->makingFolder(name);
        if (::mkdir(encoded.constData(), 0777) != 0)
            throw Error(msg::FolderNotMadeIn.arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        made = true;
    }
    if (m_update)
        m_update->useFolder(name, made);
}

void Destination::leaveToItsOwner(const QString& name)
{
    if (m_update)
        m_update->leaveToItsOwner(name);
    m_log(msg::NotTovisFile.arg(name));
}

PageWriting Destination::pageWriting(Telling telling)
{
    if (!m_update)
        return {};
    PageWriting writing = m_update->pageWriting();
    if (!m_onlyWhenChanged)
        return writing;
    // told takes the old callback before closed is replaced, and runs before the log line. The
    // lambda holds this, so the Destination must outlive the PageWriting.
    writing.closed = [this, told = writing.closed, telling](
                         const QString& path, const QByteArray& hash, qint64 size, bool written) {
        told(path, hash, size, written);
        // Logs one fate only: under LeftAlone, written false gives false == false and a line,
        // written true gives none. With folder "/g/", "/g/a/p.html" is logged as "a/p.html".
        if (written == (telling == Telling::Written))
            m_log((written ? msg::Wrote : msg::LeftInPlace).arg(path.mid(m_folder.size())));
    };
    return writing;
}

std::optional<QSize> Destination::recordedSize(const QString& photo, const SourceIdentity& source,
                                               bool upright) const
{
    // Other runs get no size even when a record is kept, so their photos are made again; measured
    // still records for them.
    return m_onlyWhenChanged ? m_update->recordedSize(photo, source, upright) : std::nullopt;
}

void Destination::measured(const QString& photo, const SourceIdentity& source, QSize size, bool upright,
                           const std::optional<QDateTime>& taken)
{
    if (m_update)
        m_update->measured(photo, source, size, upright, taken);
}

std::optional<QDateTime> Destination::recordedTaken(const QString& photo, const SourceIdentity& source) const
{
    return m_onlyWhenChanged ? m_update->recordedTaken(photo, source) : std::nullopt;
}

std::optional<QString> Destination::comment(const QString& photo) const
{
    return m_update ? m_update->comment(photo) : std::nullopt;
}

void Destination::setComment(const QString& photo, const std::optional<QString>& comment)
{
    if (m_update)
        m_update->setComment(photo, comment);
}

void Destination::clean(const QStringList& listedPhotos, const QStringList& spared,
                        const SourceEntries& sources)
{
    if (m_cleans)
        m_update->clean(listedPhotos, spared, sources, m_log);
}

int Destination::takeShardRecords()
{
    if (m_onlyWhenChanged)
        m_shardsTaken = m_update->takeShardRecords(m_log);
    return m_shardsTaken;
}

void Destination::save()
{
    if (!m_update)
        return;
    // Saved first: if this throws, the shard records are still there for a later run to take in.
    m_update->save();
    m_update->removeShardRecords();
}

void Destination::saveAfterFailure() noexcept
{
    // The shard records stay until a run that took them in completes.
    try {
        // Called while another error may be in flight; one escaping from here would end the
        // program, as the method is noexcept.
        if (m_update)
            m_update->save();
    } catch (...) {
    }
}

QString Destination::summaryLine(qint64 elapsedMs) const
{
    if (!m_tellsUpdates)
        return QString();
    // Dividing by 1000.0 keeps the fraction: 1234 ms gives "1.23".
    return msg::UpdateSummary.arg(m_update->made()).arg(m_update->kept()).arg(m_update->removed())
        .arg(QString::number(elapsedMs / 1000.0, 'f', 2));
}

} // namespace tovi
