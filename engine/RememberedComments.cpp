/*
 * Reads and replaces the comment that a destination folder's gallery record keeps for one photo.
 * rememberComment first asks rememberedComment whether the folder can hold a gallery and its
 * record can be read, then takes the destination's lock, reads the record again and saves through
 * GalleryUpdate. Refusals and errors of type Error come back as message text.
 */
#include "engine/RememberedComments.h"

#include "common/Error.h"
#include "engine/Destination.h"
#include "engine/DestinationLock.h"
#include "engine/GalleryUpdate.h"
#include "engine/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace tovi {

namespace {

QString folderPath(const QString& folder)
{
    // cleanPath drops a trailing slash, so "a/b" and "a/b/" both give "a/b/", and a path that has
    // been through here may go through again.
    return QDir::cleanPath(folder) + QLatin1Char('/');
}

bool isBlank(const QString& text)
{
    // Blanks, tabs, line breaks and other control characters count as blank, and so does an empty
    // text; a no-break space (160) does not.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 32; });
}

} // namespace

RememberedComment rememberedComment(const QString& destinationFolder, const QString& photo,
                                    const QString& indexPage)
{
    RememberedComment result;
    const QString folder = folderPath(destinationFolder);
    if (!QFileInfo(folder).isDir() || Destination::foreignEntries(folder, indexPage) > 0)
        return result;
    const RecordRead read = readGalleryRecord(folder);
    if (read.state == RecordRead::Unusable) {
        result.state = RememberedComment::Unusable;
        result.problem = read.reason;
        return result;
    }
    result.state = RememberedComment::Kept;
    result.comment = read.record.photos.value(photo).comment;
    return result;
}

QString rememberComment(const QString& destinationFolder, const QString& photo,
                        const std::optional<QString>& comment, const QString& indexPage)
{
    const QString folder = folderPath(destinationFolder);
    const RememberedComment now = rememberedComment(folder, photo, indexPage);
    if (now.state == RememberedComment::NoGallery)
        return msg::CommentNoGallery.arg(QDir::cleanPath(destinationFolder));
    if (now.state == RememberedComment::Unusable)
        return msg::CommentRecordUnusable.arg(now.problem);
    // A local, so that the lock spans both the second read and the save.
    DestinationLock lock;
    switch (lock.take(folder)) {
    case DestinationLock::Result::Busy:
        return msg::CommentDestinationBusy;
    case DestinationLock::Result::Unreadable:
        return msg::DestinationUnreadable;
    case DestinationLock::Result::Taken:
    // Unsupported goes on as Taken does; Busy and Unreadable end the call before anything is
    // written.
    case DestinationLock::Result::Unsupported:
        break;
    }
    try {
        // Read again under the lock: a run may have ended in between.
        const RecordRead read = readGalleryRecord(folder);
        if (read.state == RecordRead::Unusable)
            return msg::CommentRecordUnusable.arg(read.reason);
        GalleryUpdate update(folder, true);
        update.rememberComment(photo, comment && !isBlank(*comment) ? comment : std::nullopt);
        update.save();
    } catch (const Error& error) {
        return error.message();
    }
    return QString();
}

} // namespace tovi
