#pragma once

#include <QString>

namespace tovi {

// The answer to the question for one photo's comment.
struct ImageComment {
    bool accepted = false; // false when the user left the question
    QString comment;
    bool cancelAll = false; // ask no more in this run
};

} // namespace tovi
