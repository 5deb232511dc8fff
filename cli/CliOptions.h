#pragma once

#include "cli/OptionFiles.h"
#include "engine/GallerySettings.h"
#include "engine/ShardRun.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovi {

// What tovi-cli was asked to do.
struct CliOptions {
    enum class Action { Run, Help, Version, UsageError, PrintOptions };
    Action action = Action::Run;
    QString error; // for UsageError: what was wrong

    GallerySettings settings;
    bool yes = false;   // answer Yes to every question
    bool quiet = false; // no log lines, no progress bar, no summary line
    std::optional<Shard> shard; // make only the images of this share of the photos
    QHash<QString, QString> comments; // output image name -> comment, CR LF line breaks
    QString commentsFile;             // as given, for messages about its lines
    QList<CommentLine> commentLines;
};

// Parses the arguments (without the program name). Files named by options
// (password, comments) are read here, so a bad one is a usage error.
CliOptions parseCliOptions(const QStringList& arguments);

// One flag as --help lists it.
struct CliFlagText {
    QStringList names; // without dashes: {"q", "quiet"}
    QString valueName; // "" for a flag that takes no value
    QString help;
};
// Every flag tovi-cli takes, in --help's order: the options' flags, other names of
// their values, then tovi-cli's own.
QList<CliFlagText> cliFlagTexts();

QString cliUsage();

} // namespace tovi
