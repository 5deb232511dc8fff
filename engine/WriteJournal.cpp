#include "engine/WriteJournal.h"

#include "common/Error.h"
#include "common/OutputFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tovi {

namespace {

// A kill loses nothing written; a power cut may lose the last notes of a batch, whose files
// are then left in place as changed since the program wrote them, as before journals.
constexpr int NotesPerSync = 32;

} // namespace

WriteJournal::WriteJournal(QString destinationDir, QString name, FolderIdentity folder)
    : m_destinationDir(std::move(destinationDir)), m_name(std::move(name)), m_folder(folder)
{
}

WriteJournal::~WriteJournal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void WriteJournal::carry(const QList<JournalEntry>& entries)
{
    m_carried += entries;
}

// A new file put over whatever stood at the name (an earlier journal, damaged or not, or a
// link), never written through.
void WriteJournal::open()
{
    QByteArray start = journalHeader(m_folder);
    for (const JournalEntry& entry : std::as_const(m_carried))
        start += journalLine(entry);
    OutputFile file(m_destinationDir + m_name);
    file.write(start);
    m_fd = file.commitKeepingOpen();
    ::fcntl(m_fd, F_SETFL, O_APPEND);
}

void WriteJournal::note(const JournalEntry& entry)
{
    if (m_fd < 0)
        open();
    const QByteArray line = journalLine(entry);
    const char* data = line.constData();
    qsizetype left = line.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throw cannotWriteFile(m_destinationDir + m_name, QString::fromLocal8Bit(std::strerror(errno)));
        data += written;
        left -= written;
    }
    if (++m_unsynced >= NotesPerSync) {
        ::fdatasync(m_fd);
        m_unsynced = 0;
    }
}

void WriteJournal::clear()
{
    m_carried.clear();
    m_unsynced = 0;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    ::unlink(QFile::encodeName(m_destinationDir + m_name).constData());
}

} // namespace tovi
