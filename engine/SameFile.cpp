/*
 * Recognises folders and directory entries by device and inode number, however their paths are
 * spelled. SourceEntries files each source under its own entry and under those its symbolic links
 * lead through; sourceAt then tells which source, if any, a name in a folder would hit.
 */
#include "engine/SameFile.h"

#include <QFile>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace tovi {

namespace {

// As many links in a row as the system itself follows.
constexpr int MaxLinks = 40;

// Names the entry, not the file behind it, e.g. "2049:131/a.jpg": two hard links to one file have
// different keys.
QByteArray entryKey(const struct stat& folder, const QByteArray& name)
{
    return QByteArray::number(static_cast<qulonglong>(folder.st_dev)) + ':'
        + QByteArray::number(static_cast<qulonglong>(folder.st_ino)) + '/' + name;
}

} // namespace

bool sameFolder(const QString& a, const QString& b)
{
    struct stat first;
    struct stat second;
    // stat follows links, and a path that cannot be read equals nothing, not even itself.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

SourceEntries::SourceEntries(const QStringList& paths)
{
    for (const QString& source : paths) {
        QByteArray path = QFile::encodeName(source);
        for (int link = 0; link <= MaxLinks; ++link) {
            const qsizetype slash = path.lastIndexOf('/');
            const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
            struct stat folderStatus;
            if (::stat(folder.constData(), &folderStatus) != 0)
                break;
            // Filed before the entry is examined, so a link's missing target is recorded as well.
            m_entries.insert(entryKey(folderStatus, path.mid(slash + 1)), source);
            struct stat status;
            if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
                break;
            char target[PATH_MAX];
            const ssize_t length = ::readlink(path.constData(), target, sizeof target);
            // readlink adds no terminator, and a full buffer may hold a target cut short.
            if (length <= 0 || length == static_cast<ssize_t>(sizeof target))
                break;
            const QByteArray next(target, length);
            // A relative target counts from the link's folder: "../q/b.jpg" in "/p" becomes
            // "/p/../q/b.jpg".
            path = next.startsWith('/') ? next : folder + '/' + next;
        }
    }
}

QString SourceEntries::sourceAt(const QString& folder, const QString& name) const
{
    // A name in a sub-folder is looked up in that folder.
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    // folder must end in a slash: "/g/" and "sub/a.jpg" give "/g/sub/".
    const QString parent = slash < 0 ? folder : folder + name.left(slash + 1);
    struct stat folderStatus;
    if (m_entries.isEmpty() || ::stat(QFile::encodeName(parent).constData(), &folderStatus) != 0)
        return QString();
    return m_entries.value(entryKey(folderStatus, QFile::encodeName(name.mid(slash + 1))));
}

} // namespace tovi
