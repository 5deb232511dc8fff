#include "settings/SettingsStore.h"

#include "settings/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

namespace tovi {

namespace {

// Enough names to keep copies aside; past that something else is wrong.
constexpr int maxAsideNumber = 999;

struct StoreFile {
    enum State { Missing, Unreadable, Read } state = Missing;
    QString reason;
    ParsedRegistryFile parsed;
};

StoreFile readStoreFile(const QString& path)
{
    StoreFile result;
    if (!QFileInfo::exists(path))
        return result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.state = StoreFile::Unreadable;
        result.reason = file.errorString();
        return result;
    }
    // One byte more than allowed is enough to know the file is too large.
    const QByteArray bytes = file.read(maxRegistryFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        result.state = StoreFile::Unreadable;
        result.reason = file.errorString();
        return result;
    }
    result.state = StoreFile::Read;
    result.parsed = parseRegistryFile(bytes);
    return result;
}

bool needsAside(const StoreFile& file)
{
    return file.state == StoreFile::Unreadable
        || (file.state == StoreFile::Read && file.parsed.damaged());
}

// Leaves SourceDir or DestinationDir "" when it names no folder, and says so.
void checkFolder(QString& folder, QString& missing, QStringList& notFound)
{
    if (folder.isEmpty() || QFileInfo(folder).isDir())
        return;
    missing = folder;
    notFound.append(folder);
    folder.clear();
}

QString damageText(const QString& path, const ParsedRegistryFile& parsed)
{
    QStringList lines{msg::FileDamaged.arg(path)};
    for (const RegistryProblem& problem : parsed.problems) {
        lines.append(problem.line > 0 ? msg::ProblemLine.arg(problem.line).arg(problem.what)
                                      : problem.what);
    }
    if (parsed.problemCount > parsed.problems.size())
        lines.append(msg::MoreProblems.arg(parsed.problemCount - parsed.problems.size()));
    return lines.join(u'\n');
}

} // namespace

QString SettingsStore::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Norvane/Tovi.reg");
}

SettingsStore::SettingsStore(QString path) : m_path(std::move(path)) {}

QString SettingsStore::asidePath() const
{
    const QString first = m_path + QStringLiteral(".bad");
    if (!QFileInfo::exists(first) && !QFileInfo(first).isSymLink())
        return first;
    for (int n = 2; n <= maxAsideNumber; ++n) {
        const QString name = first + u'.' + QString::number(n);
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
            return name;
    }
    return QString();
}

LoadResult SettingsStore::load() const
{
    LoadResult result;
    const StoreFile file = readStoreFile(m_path);
    QStringList paragraphs;
    if (file.state == StoreFile::Unreadable)
        paragraphs.append(msg::FileUnreadable.arg(m_path, file.reason));
    else if (file.parsed.damaged())
        paragraphs.append(damageText(m_path, file.parsed));
    if (needsAside(file)) {
        const QString aside = asidePath();
        paragraphs.last() += u'\n' + (aside.isEmpty() ? msg::NoFreeAsideName : msg::KeptAtClose.arg(aside));
    }

    QStringList notes;
    result.options = readStoredOptions(file.parsed.tree, &notes);
    if (!notes.isEmpty())
        paragraphs.append(msg::OptionsNotUsed.arg(m_path) + u'\n' + notes.join(u'\n'));
    result.message = paragraphs.join(QStringLiteral("\n\n"));

    QStringList notFound;
    checkFolder(result.options.SourceDir, result.missingSourceDir, notFound);
    checkFolder(result.options.DestinationDir, result.missingDestinationDir, notFound);
    if (notFound.size() == 1)
        result.statusText = msg::FolderNotFound.arg(notFound[0]);
    else if (notFound.size() == 2)
        result.statusText = msg::FoldersNotFound.arg(notFound[0], notFound[1]);
    return result;
}

SaveResult SettingsStore::save(const StoredOptions& options) const
{
    SaveResult result;
    StoreFile file = readStoreFile(m_path);
    auto failed = [&](const QString& reason) {
        result.message = msg::SaveFailed.arg(m_path, reason);
        return result;
    };

    RegistryTree& tree = file.parsed.tree;
    writeStoredOptions(tree, options);
    const QByteArray bytes = writeRegistryFile(tree);

    const QFileInfo info(m_path);
    if (!info.dir().mkpath(QStringLiteral(".")))
        return failed(msg::CannotCreateFolder.arg(info.absolutePath()));

    // A damaged file is copied, an unreadable one moved: either way its bytes stay.
    const bool moveAside = file.state == StoreFile::Unreadable;
    QString aside;
    if (needsAside(file)) {
        aside = asidePath();
        if (aside.isEmpty())
            return failed(msg::NoFreeAsideName);
        QFile original(m_path);
        const bool kept = moveAside ? original.rename(aside) : original.copy(aside);
        if (!kept)
            return failed(msg::CannotKeepAside.arg(aside, original.errorString()));
    }
    auto undoAside = [&] {
        if (aside.isEmpty())
            return;
        if (moveAside)
            QFile::rename(aside, m_path);
        else
            QFile::remove(aside);
    };

    // Unbuffered, so a short write shows here: a buffered QSaveFile was seen to commit
    // a cut file when its flush ran into a file size limit.
    QSaveFile out(m_path);
    QString reason;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reason = out.errorString();
    } else if (out.write(bytes) != bytes.size()) {
        const int error = errno;
        reason = out.error() != QFileDevice::NoError ? out.errorString()
                                                      : QString::fromLocal8Bit(std::strerror(error));
    } else if (!out.commit()) {
        reason = out.errorString();
    }
    if (!reason.isEmpty()) {
        out.cancelWriting();
        undoAside();
        return failed(reason);
    }
    result.saved = true;
    result.keptAs = aside;
    return result;
}

} // namespace tovi
