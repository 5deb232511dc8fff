#pragma once

#include <QString>

// Everything user texts and file names go through on their way into a page. The results
// are pure ASCII, so no browser has to guess the pages' character set.
namespace tovi {

// A title, subtitle or comment: markup in it is meant to take effect, so only characters
// outside ASCII change, each to one numeric reference of its code point (å -> &#229;),
// and NUL, which becomes the replacement character's (&#65533;).
QString htmlText(const QString& text);

// A file name shown as text or in an alt attribute: & < > " escaped, non-ASCII as in htmlText.
QString htmlName(const QString& name);

// A file name as a link target or image source: % # ? " & \ : and control characters
// percent-encoded, and every character outside ASCII as its UTF-8 bytes, so the link
// reaches that very file.
QString linkTarget(const QString& name);

// A path through album folders as a link target: folder names are kept as they are, so
// everything but letters, digits, "/" and the marks a path may hold is percent-encoded
// as its UTF-8 bytes.
QString pathTarget(const QString& path);

// A link target placed inside a single-quoted script string: \ and ' escaped.
QString scriptString(const QString& target);

} // namespace tovi
