#pragma once

#include "engine/GalleryRecord.h"

#include <QList>
#include <QString>

namespace tovi {

// The journal a run writes. Opened at the first note; each note reaches the file before
// note() returns, and the disk in batches.
class WriteJournal {
public:
    WriteJournal(QString destinationDir, QString name, FolderIdentity folder);
    ~WriteJournal();
    WriteJournal(const WriteJournal&) = delete;
    WriteJournal& operator=(const WriteJournal&) = delete;

    // Entries of an earlier journal taken into the record that is not saved yet: the new
    // journal starts with them, so that they outlive this run too if it is killed.
    void carry(const QList<JournalEntry>& entries);
    // Errors throw.
    void note(const JournalEntry& entry);
    // Once the record that holds every note is saved: removes the journal.
    void clear();

private:
    void open();

    QString m_destinationDir;
    QString m_name;
    FolderIdentity m_folder;
    QList<JournalEntry> m_carried;
    int m_fd = -1;
    int m_unsynced = 0;
};

} // namespace tovi
