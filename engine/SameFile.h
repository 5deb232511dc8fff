#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace tovi {

// Whether a and b are one folder, by device and inode, so also when one reaches the other
// through a link or a bind mount. False when either cannot be looked up.
bool sameFolder(const QString& a, const QString& b);

// The folder entries through which a run reaches what it reads: each source's own entry
// and those of the symbolic links that lead to it. Putting an output in place over one of
// them would lose that source, while replacing a hard link to it loses nothing.
class SourceEntries {
public:
    SourceEntries() = default;
    explicit SourceEntries(const QStringList& paths);

    // The source reached through the entry name in folder, as given (name may lead into
    // sub-folders of folder); empty when none is.
    QString sourceAt(const QString& folder, const QString& name) const;

private:
    QHash<QByteArray, QString> m_entries; // folder's device and inode, and name -> source
};

} // namespace tovi
