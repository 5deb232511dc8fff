#pragma once

#include "engine/GallerySettings.h"
#include "engine/SameFile.h"
#include "engine/SourceImages.h"

#include <QList>
#include <QString>

namespace tovi {

// A file a run writes into the destination, and what writes it (for messages).
struct PlannedFile {
    QString name;
    QString owner;
};

// Every file a run writes with the options read when it starts.
QList<PlannedFile> plannedFiles(const QList<SourceImage>& images, const GallerySettings& settings,
                                int pageCount);

// The longest file name, in bytes, that the file system of folder takes.
int longestNameIn(const QString& folder);

// The message for the first planned file that cannot be put in place: its name is longer
// in bytes than the destination's file system takes (lower-casing can lengthen a photo's
// name: Ⱥ takes 2 bytes, ⱥ 3), or it would replace an entry through which a source is read.
// Empty when every one can.
QString findUnwritableFile(const QList<PlannedFile>& files, const QString& destinationDir,
                           const SourceEntries& sources);

} // namespace tovi
