#pragma once

#include "common/FileState.h"

#include <QByteArray>
#include <QString>

namespace tovi {

// A file written under a new temporary name beside its target and renamed over the
// target when committed. Whatever stood at the target (a file with other hard links,
// a symbolic link, a named pipe) is replaced, never written through or opened, and a
// reader never meets half a file. Until commit() the target keeps its old content,
// whenever and however the process ends; a replaced target is synced to disk first.
// Errors are Error naming the target and the system's reason.
class OutputFile {
public:
    // Creates the temporary file; throws Cannot create file.
    explicit OutputFile(const QString& path);
    // Discards what was not committed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const QString& path() const { return m_path; }
    bool isOpen() const { return m_fd >= 0; }

    // Throws Cannot write file, e.g. "No space left on device"; the file stays open.
    void write(const QByteArray& bytes);
    // The temporary file's inode, which the target has once it is in place; 0 when it is
    // closed or unknown.
    quint64 inode() const;
    // Puts the file in place. Throws Cannot write file; the target is then unchanged.
    void commit();
    // The same, and hands over the file still open for writing at its end; the caller
    // closes it.
    int commitKeepingOpen();
    // Removes the temporary file; the target is unchanged. Never throws.
    void discard() noexcept;

private:
    // Puts the file in place; closes it unless keepOpen.
    void putInPlace(bool keepOpen);

    QString m_path;
    QByteArray m_temporary; // encoded name of the temporary file
    int m_fd = -1;
};

// Writes bytes to path as one OutputFile.
void writeOutputFile(const QString& path, const QByteArray& bytes);

// Removes the temporary files of output files that were never committed nor discarded (the
// process was killed, the power failed) from folder, those of earlier versions of the program
// too; returns how many. Only regular files with such a name go. Call only while no other
// process writes output files there: theirs look the same.
int removeLeftoverTemporaryFiles(const QString& folder);

// What reading an input file gave.
struct InputFile {
    enum State { Read, Missing, Unreadable } state = Missing;
    QByteArray bytes; // up to the limit asked for
    QString reason;   // why it could not be read: the system's words
    // The file read, by the status of the open file: what a link led to at that moment.
    // Does not exist when the file changed while it was read.
    FileStamp read;
};

// Reads up to limit bytes (all with a negative limit) of a regular file, a symbolic link
// followed. Anything else (a named pipe, a device, a folder) is Unreadable without
// waiting on it. Never throws.
InputFile tryReadInputFile(const QString& path, qint64 limit = -1);

// Far above any real photo or overlay picture; a file padded past it (a few bytes of
// JPEG and gigabytes of sparse zeros) is refused instead of read into memory and copied.
inline constexpr qint64 MaxInputBytes = qint64(512) * 1024 * 1024;

// The whole content of a regular file, as tryReadInputFile reads it; a file of more than
// maxBytes is refused without reading it. Throws Cannot open file with the reason. With
// read, tells the file as it was read (see InputFile::read).
QByteArray readInputFile(const QString& path, qint64 maxBytes = MaxInputBytes, FileStamp* read = nullptr);

} // namespace tovi
