/*
 * Finds dead links in generated pages by searching their text with regular expressions instead of
 * parsing the HTML. Both functions pick out the targets, split each at "#" into file and anchor,
 * and list it when the file or the id is not found, so an empty list is the passing result.
 * brokenPageLinks() accepts only names within the one folder, while brokenTreeLinks() resolves
 * paths from each page's own folder and holds them inside the tree.
 */
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

// Every href, src and window.location target of the pages in dir that names no
// file there ("#" anchors excepted), or an anchor no element of that file has as its
// id, as "page: target". A target that a browser reads
// as a scheme ("javascript:...", "holiday:...") names no file, whatever follows it.
inline QStringList brokenPageLinks(const QString& dir)
{
    static const QRegularExpression attribute(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
    // A backslash takes the next character with it, so the escaped quote in it\'s.html does not
    // end the target.
    static const QRegularExpression script(QStringLiteral("window\\.location='((?:[^'\\\\]|\\\\.)*)'"));
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    QStringList broken;
    const QStringList pages = QDir(dir).entryList(
        {QStringLiteral("*.html"), QStringLiteral("*.asp"), QStringLiteral("*.htm")}, QDir::Files);
    for (const QString& page : pages) {
        QFile file(QDir(dir).filePath(page));
        // An unreadable page ends the check at once; what earlier pages had wrong is dropped from
        // the result.
        if (!file.open(QIODevice::ReadOnly))
            return {page + QStringLiteral(": unreadable")};
        // Latin-1 maps every byte to one character and back, so a UTF-8 name survives until
        // fromPercentEncoding() decodes it.
        const QString text = QString::fromLatin1(file.readAll());
        const auto check = [&](QString target, bool scripted) {
            if (scripted)
                target.replace(QRegularExpression(QStringLiteral("\\\\(.)")), QStringLiteral("\\1"));
            if (target == QLatin1String("#"))
                return;
            const qsizetype hash = target.indexOf(QLatin1Char('#'));
            const QString anchor = hash < 0 ? QString() : target.mid(hash + 1);
            // "a.html#p3" gives the name "a.html" and the anchor "p3". Without a "#" hash is -1,
            // and left(-1) returns the whole target.
            const QString name = QUrl::fromPercentEncoding(target.left(hash).toLatin1());
            const auto hasAnchor = [&] {
                QFile linked(QDir(dir).filePath(name));
                return anchor.isEmpty()
                    || (linked.open(QIODevice::ReadOnly)
                        && linked.readAll().contains(" id=\"" + anchor.toLatin1() + '"'));
            };
            // The scheme is looked for before percent-decoding: "holiday:1.html" is listed, while
            // "holiday%3A1.html" can name a file. The anchor is tested last because that reads the
            // linked file.
            if (name.isEmpty() || name.contains(QLatin1Char('/')) || scheme.match(target).hasMatch()
                || !QFile::exists(QDir(dir).filePath(name)) || !hasAnchor())
                broken << page + QStringLiteral(": ") + target;
        };
        for (const QRegularExpressionMatch& m : attribute.globalMatch(text))
            check(m.captured(1), false);
        for (const QRegularExpressionMatch& m : script.globalMatch(text))
            check(m.captured(1), true);
    }
    return broken;
}

// The same over every page of a gallery of albums under dir: targets may lead into
// sub-folders and up with "..", but never out of dir. "page: target", the page by its path
// from dir.
inline QStringList brokenTreeLinks(const QString& dir)
{
    static const QRegularExpression attribute(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
    static const QRegularExpression script(QStringLiteral("window\\.location='((?:[^'\\\\]|\\\\.)*)'"));
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    // The closing slash keeps a neighbour such as /tmp/web2 from counting as inside /tmp/web. The
    // path is canonical because it is compared with canonical paths below.
    const QString root = QDir(dir).canonicalPath() + QLatin1Char('/');
    QStringList broken;
    QDirIterator it(dir, {QStringLiteral("*.html"), QStringLiteral("*.asp"), QStringLiteral("*.htm")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString page = QDir(dir).relativeFilePath(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {page + QStringLiteral(": unreadable")};
        const QString text = QString::fromLatin1(file.readAll());
        const QDir folder = QFileInfo(path).dir();
        const auto check = [&](QString target, bool scripted) {
            if (scripted)
                target.replace(QRegularExpression(QStringLiteral("\\\\(.)")), QStringLiteral("\\1"));
            if (target == QLatin1String("#"))
                return;
            const qsizetype hash = target.indexOf(QLatin1Char('#'));
            const QString anchor = hash < 0 ? QString() : target.mid(hash + 1);
            const QString name = QUrl::fromPercentEncoding(target.left(hash).toLatin1());
            // From a page in a/b, "../c.html" becomes a/c.html; cleanPath() removes the ".." by
            // text alone, without asking the file system.
            const QString reached = QDir::cleanPath(folder.absoluteFilePath(name));
            const auto hasAnchor = [&] {
                QFile linked(reached);
                return anchor.isEmpty()
                    || (linked.open(QIODevice::ReadOnly)
                        && linked.readAll().contains(" id=\"" + anchor.toLatin1() + '"'));
            };
            // absoluteFilePath() would return a target with a leading slash unchanged, so those
            // are refused by their text. isFile() turns down folders as well as missing files, and
            // the canonical path shows where a symbolic link really leads, so one pointing out of
            // the tree is listed.
            if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || scheme.match(target).hasMatch()
                || !QFileInfo(reached).isFile()
                || !(QFileInfo(reached).canonicalFilePath()).startsWith(root) || !hasAnchor())
                broken << page + QStringLiteral(": ") + target;
        };
        for (const QRegularExpressionMatch& m : attribute.globalMatch(text))
            check(m.captured(1), false);
        for (const QRegularExpressionMatch& m : script.globalMatch(text))
            check(m.captured(1), true);
    }
    return broken;
}
