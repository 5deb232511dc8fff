#pragma once

#include "engine/SourceImages.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovi {

// How much of the files named by options is read: a password is one line, and a comments
// file of this size would hold a long comment for every photo of a hundred galleries.
// A file past its bound (/dev/zero, a log named by mistake) is refused, not read to the end.
inline constexpr qsizetype PasswordLineMax = 64 * 1024;
inline constexpr qsizetype CommentsFileMax = 16 * 1024 * 1024;

// One line of a comments file: NAME<TAB>COMMENT, counted from 1.
struct CommentLine {
    int number = 0;
    QString name;
    QString comment; // "\n" in the file already turned into CR LF
};

// The first line of path (without its line break), read no further than that line break.
// Nothing, with error set naming the file, when it cannot be read or its first line runs
// past PasswordLineMax bytes.
std::optional<QString> readPasswordFile(const QString& path, QString& error);
// Every option from a settings file in the window's own format (--options-file); a file
// that is damaged, or holds a value that cannot be used as stored, is refused whole.
std::optional<GallerySettings> readOptionsFile(const QString& path, QString& error);
// The options in that format (--print-options), the folders as the window keeps them.
QByteArray optionsFileBytes(const GallerySettings& settings);

// The comment lines of path; lines without a tab before their comment are skipped.
// Nothing, with error set naming the file, when it cannot be read or holds more than
// CommentsFileMax bytes.
std::optional<QList<CommentLine>> readCommentsFile(const QString& path, QString& error);
QList<CommentLine> parseComments(const QString& text);

// The comments by the output name of the photo each is for. A line may name its photo by
// the name it has in the source folder (any case, blanks and all) or by its output name;
// of two lines for one photo the later counts.
QHash<QString, QString> commentsByImageName(const QList<CommentLine>& lines);

// One message for each line of the comments file at path that names none of the photos,
// so a mistyped name is not dropped without a word. None when there are no photos at all:
// the run then says so itself.
QStringList unmatchedComments(const QString& path, const QList<CommentLine>& lines,
                              const QList<SourceImage>& images);

} // namespace tovi
