// The journal a run cut short leaves beside the record: parse any bytes, and check that a
// journal that was read is written out and read back as the same notes.
#include "engine/GalleryRecord.h"

#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const tovi::JournalRead read = tovi::parseJournal(bytes);
    if (read.state != tovi::JournalRead::Read || !read.folder.isValid())
        return 0;
    QByteArray written = tovi::journalHeader(read.folder);
    for (const tovi::JournalEntry& entry : read.entries) {
        if (!tovi::isRecordableName(entry.name))
            __builtin_trap();
        written += tovi::journalLine(entry);
    }
    const tovi::JournalRead again = tovi::parseJournal(written);
    if (again.state != tovi::JournalRead::Read || again.folder != read.folder || again.entries != read.entries)
        __builtin_trap();
    return 0;
}
