/*
 * Reads the files that options name and turns them into settings, a password or comments; it also
 * writes settings back as an options file. Each reader goes through readBounded, which reports why
 * it stopped, and then decides whether that end is acceptable. On failure a reader returns nothing
 * and sets error. Comments pass from readCommentsFile through parseComments to a list of lines,
 * which commentsByImageName and unmatchedComments match to photos by the same outputNameOf key.
 */
#include "cli/OptionFiles.h"

#include "engine/OutputNames.h"
#include "settings/StoredOptions.h"

#include <QFile>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tovi {

namespace {

// Why reading stopped. PastBound means one byte more than the bound was read, which proves the
// file is too long without reading the rest.
enum class ReadEnd { FileEnd, LineBreak, PastBound };

// Reads path up to its end, its first line break (when untilLineBreak), or one byte past
// bound, whichever comes first. Pipes and devices are read like files: the bound, not
// the kind of file, keeps an endless one out.
std::optional<QByteArray> readBounded(const QString& path, qsizetype bound, bool untilLineBreak,
                                      ReadEnd& end, QString& error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = QStringLiteral("cannot read \"%1\": %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    QByteArray bytes;
    end = ReadEnd::FileEnd;
    for (;;) {
        // Never less than 1, because the loop ends once more than bound bytes are held; a read of
        // 0 therefore can only mean the end of the file. With a bound of 10 and 8 bytes held, 3
        // are asked for.
        const qsizetype wanted = std::min<qsizetype>(64 * 1024, bound + 1 - bytes.size());
        const qsizetype size = bytes.size();
        bytes.resize(size + wanted);
        const ssize_t got = ::read(fd, bytes.data() + size, static_cast<size_t>(wanted));
        if (got < 0 && errno == EINTR) {
            // Takes back the space added for this read; otherwise the retry would leave a gap of
            // undefined bytes in the data.
            bytes.resize(size);
            continue;
        }
        if (got < 0) {
            // The text is built before close, which could change errno.
            error = QStringLiteral("cannot read \"%1\": %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
            ::close(fd);
            return std::nullopt;
        }
        bytes.resize(size + got);
        if (untilLineBreak) {
            // Earlier bytes were searched in earlier rounds, so the search starts at the new ones.
            // It comes before the bound check, so a line break in the very last byte allowed still
            // counts as found.
            const qsizetype lineBreak = bytes.indexOf('\n', size);
            if (lineBreak >= 0) {
                bytes.truncate(lineBreak);
                end = ReadEnd::LineBreak;
                break;
            }
        }
        if (got == 0)
            break;
        // A file of exactly bound bytes passes; the next read returns 0 and ends the loop.
        if (bytes.size() > bound) {
            end = ReadEnd::PastBound;
            break;
        }
    }
    ::close(fd);
    return bytes;
}

// A photo of an album is named by its album's path, kept as it is, and its own name.
QString outputNameOf(const QString& name)
{
    // Without a slash lastIndexOf gives -1, so the album part is empty and the whole name is
    // normalized. In "Trip/IMG.JPG", "Trip/" keeps its case and only "IMG.JPG" is lowercased and
    // normalized.
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    return name.left(slash + 1) + normalizedFileName(name.mid(slash + 1).toLower());
}

} // namespace

std::optional<GallerySettings> readOptionsFile(const QString& path, QString& error)
{
    ReadEnd end = ReadEnd::FileEnd;
    const std::optional<QByteArray> bytes = readBounded(path, maxRegistryFileSize, false, end, error);
    if (!bytes)
        return std::nullopt;
    const ParsedRegistryFile parsed = parseRegistryFile(*bytes);
    // Checked before any option is read, so a cut-off or foreign file gets this one message rather
    // than a list of problems.
    if (end == ReadEnd::PastBound || !parsed.headerRead) {
        error = QStringLiteral("\"%1\" is no options file: --print-options or the window writes one").arg(path);
        return std::nullopt;
    }
    // Gathers what readStoredOptions reports and then the parser's problems with their line
    // numbers, so one attempt shows them all.
    QStringList notes;
    const GallerySettings settings = readStoredOptions(parsed.tree, &notes);
    for (const RegistryProblem& problem : parsed.problems)
        notes << QStringLiteral("line %1: %2").arg(problem.line).arg(problem.what);
    if (parsed.damaged() || !notes.isEmpty()) {
        // A cluster's runs must not each guess around a damaged file.
        error = QStringLiteral("the options file \"%1\" cannot be used as it stands:\n  %2")
                    .arg(path, notes.join(QStringLiteral("\n  ")));
        return std::nullopt;
    }
    return settings;
}

QByteArray optionsFileBytes(const GallerySettings& settings)
{
    GallerySettings stored = settings;
    // As the window keeps them: without a trailing "/".
    for (QString* folder : {&stored.sourceFolder, &stored.destinationFolder}) {
        // The size check keeps the root folder "/" from becoming empty.
        if (folder->size() > 1 && folder->endsWith(QLatin1Char('/')))
            folder->chop(1);
    }
    RegistryTree tree;
    writeStoredOptions(tree, stored);
    return writeRegistryFile(tree);
}

std::optional<QString> readPasswordFile(const QString& path, QString& error)
{
    ReadEnd end = ReadEnd::FileEnd;
    // The extra byte leaves room for a CR. A password of 65536 bytes ending in CR LF has its line
    // feed at offset 65537, the last byte readBounded may fetch, and fits again once the CR is
    // gone.
    std::optional<QByteArray> line = readBounded(path, PasswordLineMax + 1, true, end, error);
    if (!line)
        return std::nullopt;
    if (line->endsWith('\r'))
        line->chop(1);
    // The second test catches a line of 65537 bytes without a CR, which the wider bound lets
    // through. An empty file is no error: it yields an empty password.
    if (end == ReadEnd::PastBound || line->size() > PasswordLineMax) {
        error = QStringLiteral("\"%1\" is no password file: its first line runs past %2 KiB")
                    .arg(path)
                    .arg(PasswordLineMax / 1024);
        return std::nullopt;
    }
    return QString::fromUtf8(*line);
}

std::optional<QList<CommentLine>> readCommentsFile(const QString& path, QString& error)
{
    ReadEnd end = ReadEnd::FileEnd;
    const std::optional<QByteArray> text = readBounded(path, CommentsFileMax, false, end, error);
    if (!text)
        return std::nullopt;
    if (end == ReadEnd::PastBound) {
        error = QStringLiteral("\"%1\" is no comments file: it holds more than %2 MiB")
                    .arg(path)
                    .arg(CommentsFileMax / (1024 * 1024));
        return std::nullopt;
    }
    // A file without usable lines gives an empty list, which is distinct from the nothing returned
    // on failure.
    return parseComments(QString::fromUtf8(*text));
}

QList<CommentLine> parseComments(const QString& text)
{
    QList<CommentLine> lines;
    int number = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Counted before any line is skipped, so the numbers in messages match the file.
        ++number;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // Skips lines with no tab (-1) and lines with an empty name (0).
        if (tab <= 0)
            continue;
        // Only the first tab separates; later ones belong to the comment.
        QString comment = line.mid(tab + 1);
        comment.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
        lines.append({number, line.left(tab), comment});
    }
    return lines;
}

QHash<QString, QString> commentsByImageName(const QList<CommentLine>& lines)
{
    // Output names are made from the source names this way, and no two photos of a run
    // share one, so either name leads to one photo.
    QHash<QString, QString> comments;
    // Lines come in file order and insert replaces an earlier value, which is what makes the later
    // line win.
    for (const CommentLine& line : lines)
        comments.insert(outputNameOf(line.name), line.comment);
    return comments;
}

QStringList unmatchedComments(const QString& path, const QList<CommentLine>& lines,
                              const QList<SourceImage>& images)
{
    if (images.isEmpty())
        return {};
    QSet<QString> imageNames;
    for (const SourceImage& image : images)
        imageNames.insert(outputNameOf(image.foundName));
    QStringList messages;
    for (const CommentLine& line : lines) {
        // Path and name go in with one arg call, so a "%3" inside the path is not taken for a
        // place marker.
        if (!imageNames.contains(outputNameOf(line.name)))
            messages << QStringLiteral("line %1 of \"%2\" names no photo: \"%3\"")
                            .arg(line.number)
                            .arg(path, line.name);
    }
    return messages;
}

} // namespace tovi
