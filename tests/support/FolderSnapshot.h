#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

// Everything under dir, except what lies under skip: each file's bytes, each link's
// target, each folder and special file by its kind, each file over 64 MiB by its size and
// times. Two equal snapshots mean nothing there was written, replaced, added or removed.
// Nothing is opened but regular files.
inline QMap<QString, QByteArray> folderSnapshot(const QString& dir, const QString& skip = QString())
{
    const qint64 LargeFile = qint64(64) << 20;
    const QString skipped = skip.isEmpty() ? QString() : QDir::cleanPath(skip) + QLatin1Char('/');
    QMap<QString, QByteArray> entries;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString path = entry.filePath();
        if (!skipped.isEmpty() && (path + QLatin1Char('/')).startsWith(skipped))
            continue;
        QByteArray content;
        if (entry.isSymLink()) {
            content = "link to " + QFile::encodeName(entry.symLinkTarget());
        } else if (entry.isDir()) {
            content = "folder";
        } else if (entry.isFile() && entry.size() > LargeFile) {
            // Padded test files run to gigabytes of sparse zeros; reading them would take longer
            // than the test. Any write changes the modification time.
            content = "large file of " + QByteArray::number(entry.size()) + " bytes modified at "
                + QByteArray::number(entry.lastModified().toMSecsSinceEpoch()) + " ms, inode changed at "
                + QByteArray::number(entry.metadataChangeTime().toMSecsSinceEpoch()) + " ms";
        } else if (entry.isFile()) {
            QFile file(path);
            content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
        } else {
            content = "special file";
        }
        entries.insert(QDir(dir).relativeFilePath(path), content);
    }
    return entries;
}
