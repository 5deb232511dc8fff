#pragma once

#include <QString>
#include <optional>

namespace tovi {

// What the record in a destination folder remembers of one photo's comment, for the
// window to show and edit before a run.
struct RememberedComment {
    enum State {
        Kept,      // the record, or none yet in a folder that may hold one: comment says
        NoGallery, // the folder is missing or holds files that are not a gallery's
        Unusable,  // the record is there but cannot be read; problem says why
    } state = NoGallery;
    std::optional<QString> comment;
    QString problem;
};

// The comment the record in destinationFolder keeps for photo (its name as a run lists
// it). indexPage, the name of the gallery's first page, tells a gallery without a record
// from a folder of other files.
RememberedComment rememberedComment(const QString& destinationFolder, const QString& photo,
                                    const QString& indexPage);

// Replaces the remembered comment of photo; none, or a blank one, clears it. Written as a
// run writes the record, under the destination's lock, so it never meets a run halfway.
// "" when saved, else why not.
QString rememberComment(const QString& destinationFolder, const QString& photo,
                        const std::optional<QString>& comment, const QString& indexPage);

} // namespace tovi
