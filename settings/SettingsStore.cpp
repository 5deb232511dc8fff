#include "settings/SettingsStore.h"

#include "common/Error.h"
#include "common/OutputFile.h"
#include "settings/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tovi {

namespace {

// Enough names to keep copies aside; past that something else is wrong.
constexpr int maxAsideNumber = 999;

struct StoreFile {
    enum State { Missing, Unreadable, Read } state = Missing;
    QString reason;
    ParsedRegistryFile parsed;
    // Where a save writes: the file itself, or the settings file a link leads to.
    QString target;
};

StoreFile readStoreFile(const QString& path)
{
    StoreFile result;
    result.target = path;
    // One byte more than allowed is enough to know the file is too large.
    InputFile file = tryReadInputFile(path, maxRegistryFileSize + 1);
    if (file.state == InputFile::Missing)
        return result;
    if (file.state == InputFile::Unreadable) {
        result.state = StoreFile::Unreadable;
        result.reason = file.reason;
        return result;
    }
    result.state = StoreFile::Read;
    result.parsed = parseRegistryFile(file.bytes);
    // A link to anything but a settings file is damage like any other: its content is
    // kept aside and the link itself replaced.
    const QFileInfo info(path);
    if (info.isSymLink() && result.parsed.headerRead)
        result.target = info.canonicalFilePath();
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
    if (folder.isEmpty() || QFileInfo(userPath(folder)).isDir())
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
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/'
        + configRelativePath();
}

QString SettingsStore::configRelativePath()
{
    return QStringLiteral("Norvane/Tovi.reg");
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
        paragraphs.last() += u'\n' + (aside.isEmpty() ? msg::NoFreeAsideName : msg::KeptBeforeSave.arg(aside));
    }

    QStringList notes;
    result.settings = readStoredOptions(file.parsed.tree, &notes);
    if (!notes.isEmpty())
        paragraphs.append(msg::OptionsNotUsed.arg(m_path) + u'\n' + notes.join(u'\n'));
    result.message = paragraphs.join(QStringLiteral("\n\n"));

    QStringList notFound;
    checkFolder(result.settings.sourceFolder, result.missingSourceDir, notFound);
    // The first start's destination is made when first used, not missed.
    if (result.settings.destinationFolder != firstStartDestination())
        checkFolder(result.settings.destinationFolder, result.missingDestinationDir, notFound);
    if (notFound.size() == 1)
        result.statusText = msg::FolderNotFound.arg(notFound[0]);
    else if (notFound.size() == 2)
        result.statusText = msg::FoldersNotFound.arg(notFound[0], notFound[1]);
    return result;
}

SaveResult SettingsStore::save(const GallerySettings& settings) const
{
    SaveResult result;
    StoreFile file = readStoreFile(m_path);
    auto failed = [&](const QString& reason) {
        result.message = msg::SaveFailed.arg(m_path, reason);
        return result;
    };

    RegistryTree& tree = file.parsed.tree;
    writeStoredOptions(tree, settings);
    const QByteArray bytes = writeRegistryFile(tree);

    const QFileInfo info(m_path);
    if (!info.dir().mkpath(QStringLiteral(".")))
        return failed(msg::CannotCreateFolder.arg(info.absolutePath()));

    // A damaged file is copied, an unreadable one moved (a link as the link itself, never
    // opening what it leads to): either way its bytes stay.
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
    try {
        writeOutputFile(moveAside ? m_path : file.target, bytes);
    } catch (const Error& error) {
        if (moveAside)
            QFile::rename(aside, m_path);
        else if (!aside.isEmpty())
            QFile::remove(aside);
        return failed(error.message());
    }
    result.saved = true;
    result.keptAs = aside;
    return result;
}

} // namespace tovi
