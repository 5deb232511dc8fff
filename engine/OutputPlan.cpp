/*
 * Lists the names a run will write into the destination, then tests them against the destination's
 * name limit and the source files. The list is built from the options and images alone; only the
 * tests look at the destination. Testing stops at the first problem, so the order of the list
 * decides which one is reported.
 */
#include "engine/OutputPlan.h"

#include "engine/GalleryRecord.h"
#include "engine/Messages.h"
#include "engine/OutputNames.h"
#include "pages/ModernPages.h"
#include "pages/PageNames.h"

#include <QFile>
#include <unistd.h>

namespace tovi {

QList<PlannedFile> plannedFiles(const QList<SourceImage>& images, const GallerySettings& s,
                                int pageCount)
{
    QList<PlannedFile> files;
    for (int k = 1; k <= pageCount; ++k)
        files.append({indexPageName(s.indexPageName, k), msg::IndexPageOwner.arg(k)});
    if (s.passwordProtect)
        files.append({QStringLiteral("_include.asp"), msg::IncludeOwner});
    // Either option alone is enough to plan the record, and both together still plan it once.
    if (s.onlyRedoChanged || s.removeOldFiles)
        files.append({RecordName, msg::RecordOwner});
    if (s.pageStyle == PageStyleChoice::Modern) {
        for (const char* name : {ModernStyleSheetName, ModernScriptName})
            files.append({QLatin1String(name), msg::PageStyleOwner});
    }
    // File names come from the listed name, while the messages show the name as found.
    for (const SourceImage& image : images) {
        const QString imageName = normalizedFileName(image.listedName);
        // The full-size image and its page are planned together or not at all; the thumbnail is
        // planned either way.
        if (s.imagePages) {
            files.append({imageName, msg::FullSizeOf.arg(image.foundName)});
            files.append({pageNameOf(imageName, s.indexPageName), msg::ImagePageOf.arg(image.foundName)});
        }
        files.append({thumbNameOf(imageName, s.thumbPrefix, s.thumbSuffix), msg::ThumbnailOf.arg(image.foundName)});
    }
    return files;
}

int longestNameIn(const QString& folder)
{
    // pathconf returns -1 both on failure and when there is no limit, so both end at 255. The
    // upper bound also keeps the cast to int from overflowing.
    const long longest = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    // Unknown or unlimited: the common limit of Linux file systems.
    return longest > 0 && longest < 65536 ? static_cast<int>(longest) : 255;
}

QString findUnwritableFile(const QList<PlannedFile>& files, const QString& destinationDir,
                           const SourceEntries& sources)
{
    const int longest = longestNameIn(destinationDir);
    for (const PlannedFile& file : files) {
        // Measured in encoded bytes, not characters, to match the unit of the limit. A name
        // exactly at the limit passes: with 255, only 256 bytes or more are refused.
        const qsizetype length = QFile::encodeName(file.name).size();
        if (length > longest)
            return msg::NameTooLong.arg(file.name, file.owner).arg(length).arg(longest);
        if (const QString source = sources.sourceAt(destinationDir, file.name); !source.isEmpty())
            return msg::OutputOverSource.arg(file.name, file.owner, source);
    }
    return QString();
}

} // namespace tovi
