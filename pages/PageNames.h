#pragma once

#include <QString>

namespace tovi {

// The folder part of a path, up to and including its last "/"; "" without one.
QString folderOf(const QString& path);
// The file-name part of a path, after its last "/".
QString fileNameOf(const QString& path);

// From the last dot of the file-name part to the end, dot included; "" without a dot.
QString extensionOf(const QString& name);

// name with its extension replaced by the extension of indexPageName
// (appended when name has none): photo.jpg + index.html -> photo.html.
QString pageNameOf(const QString& name, const QString& indexPageName);

// The file name of index page pageNo: the first page's own name for 1, else
// "page<N>" plus the first page's extension.
QString indexPageName(const QString& firstPageName, int pageNo);

} // namespace tovi
