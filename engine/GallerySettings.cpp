/*
 * Small helpers that turn what was chosen or typed into values a run can use: index page names,
 * whole numbers, blank tests and folder paths. They share no state, and text that is no number
 * comes back as nothing or as the caller's fallback.
 */
#include "engine/GallerySettings.h"

#include <QDir>
#include <algorithm>

namespace tovi {

bool makesLargeImages(const GallerySettings& s)
{
    return s.largeImages && s.pageStyle == PageStyleChoice::Modern && s.imagePages && s.resizeFull;
}

QString indexPageNameOf(IndexChoice choice, const QString& otherName)
{
    switch (choice) {
    case IndexChoice::IndexHtml:
        return IndexHtmlName;
    case IndexChoice::DefaultAsp:
        return DefaultAspName;
    case IndexChoice::Other:
        break;
    }
    return otherName;
}

IndexChoice indexChoiceOf(const QString& name)
{
    if (name == IndexHtmlName)
        return IndexChoice::IndexHtml;
    if (name == DefaultAspName)
        return IndexChoice::DefaultAsp;
    return IndexChoice::Other;
}

std::optional<int> readInteger(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    qsizetype digits = start;
    if (digits < text.size() && (text[digits] == u'+' || text[digits] == u'-'))
        ++digits;
    // Empty text, blanks alone or a lone sign leave no digit to read: "  -" ends here.
    if (digits == text.size())
        return std::nullopt;
    for (qsizetype i = digits; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    // Digits alone can still be too many: "2147483648" is one past the largest 32-bit int and
    // gives nullopt.
    bool ok = false;
    const int n = QStringView(text).sliced(start).toInt(&ok, 10);
    return ok ? std::optional<int>(n) : std::nullopt;
}

int readIntegerText(const QString& text, int fallback)
{
    return readInteger(text).value_or(fallback);
}

bool isBlankText(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 32; });
}

QString withTrailingDelimiter(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString userPath(const QString& typed)
{
    if (typed.isEmpty())
        return typed;
    QString path = typed;
    // Only "~" alone or before "/" means home: "~/Photos" loses its first character, while "~old"
    // counts as relative and lands below home.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    if (QDir::isRelativePath(path))
        path = QDir::homePath() + QLatin1Char('/') + path;
    return path;
}

} // namespace tovi
