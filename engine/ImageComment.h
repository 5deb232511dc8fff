#pragma once

#include <QString>
#include <optional>

namespace tovi {

// The question for one photo's comment.
struct CommentQuestion {
    QString destinationFolder; // the album's folder in the destination
    QString imageName; // the full-size image's name, shown and previewed
    int imageNo = 1;   // from 1
    int imageCount = 1;
    // What the box starts with: the comment the photo was given before, or else its own
    // caption when captions are taken from photos. Without either the box keeps the text
    // last typed in it.
    std::optional<QString> startingText;
    QString album; // the album's path, "" for the top album or without albums
};

// The answer to it.
struct ImageComment {
    bool accepted = false; // false when the user left the question
    QString comment;
    bool cancelAll = false; // ask no more in this run
};

} // namespace tovi
