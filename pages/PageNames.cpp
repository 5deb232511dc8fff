/*
 * Splits paths at the last "/" and names at the last dot to derive page names; it works on the
 * text alone and never looks at the disk.
 */
#include "pages/PageNames.h"

namespace tovi {

QString folderOf(const QString& path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString extensionOf(const QString& name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The dot must lie in the file-name part: "a.b/c" has its last dot before the slash, so it has
    // no extension.
    if (dot < 0 || dot < slash)
        return QString();
    return name.mid(dot);
}

QString pageNameOf(const QString& name, const QString& indexPageName)
{
    const QString own = extensionOf(name);
    return name.left(name.size() - own.size()) + extensionOf(indexPageName);
}

QString indexPageName(const QString& firstPageName, int pageNo)
{
    if (pageNo == 1)
        return firstPageName;
    return QStringLiteral("page") + QString::number(pageNo) + extensionOf(firstPageName);
}

} // namespace tovi
