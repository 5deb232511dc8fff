/*
 * Turns the found photos and the settings into a GalleryPlan, which holds the albums, the photos
 * and the files to be written, and checks that plan for names that clash or cannot be written. A
 * gallery without albums is planned as a single top album, so planGallery and planAlbums share one
 * path. Albums, photos and files refer to each other by their position in the plan's lists, so
 * those lists must keep their order once filled. The checks return a message for the first fault
 * they meet, or an empty string when there is none.
 */
#include "engine/GalleryPlan.h"

#include "engine/Destination.h"
#include "engine/GalleryRecord.h"
#include "engine/Messages.h"
#include "engine/Options.h"
#include "engine/OutputNames.h"
#include "pages/PageNames.h"
#include "pages/PageTexts.h"

#include <QFile>
#include <QHash>
#include <sys/stat.h>
#include <unistd.h>

namespace tovi {

QString GalleryPlan::ownerOf(const PlannedFile& file) const
{
    // Looked up only when a role asks for it: pages and folders are planned with photo -1, which
    // is no valid index.
    const auto photoName = [&] { return photos[file.photo].foundName; };
    switch (file.role) {
    case FileRole::IndexPage:
        // Page numbers start at 1 again in each album, so below the top the number alone would not
        // tell which page is meant.
        if (file.album > 0)
            return msg::AlbumIndexPageOwner.arg(file.pageNo).arg(albumName(file.album));
        return msg::IndexPageOwner.arg(file.pageNo);
    case FileRole::PasswordInclude:
        return msg::IncludeOwner;
    case FileRole::Record:
        return msg::RecordOwner;
    case FileRole::Journal:
        return msg::JournalOwner;
    case FileRole::StyleFile:
        return msg::PageStyleOwner;
    case FileRole::ImagePage:
        return msg::ImagePageOf.arg(photoName());
    case FileRole::FullSize:
        return msg::FullSizeOf.arg(photoName());
    case FileRole::Thumbnail:
        return msg::ThumbnailOf.arg(photoName());
    case FileRole::Large:
        return msg::LargeOf.arg(photoName());
    case FileRole::AlbumFolder:
        return msg::FolderOwner.arg(file.name);
    }
    return QString();
}

// Rounds up: 25 photos in 4 columns and 3 rows make 12 per page, and (25 + 11) / 12 gives 3 pages.
// When pages are split, count, columns and rows must be above zero, since their product is the
// divisor.
int pageCountFor(int count, int columns, int rows, bool splitPages)
{
    if (!splitPages)
        return 1;
    // Fewer photos than columns narrow the row to the count: 3 photos in 5 columns and 2 rows give
    // 6 per page and (3 + 5) / 6 = 1 page. The product is taken in 64 bits because two ints can
    // overflow one.
    const qint64 perPage = static_cast<qint64>(std::min(columns, count)) * rows;
    return static_cast<int>((count + perPage - 1) / perPage);
}

QString thumbnailName(const QString& imageName, const GallerySettings& s)
{
    return thumbNameOf(imageName, s.thumbPrefix, s.thumbSuffix);
}

// The ending is fixed, unlike that of thumbnails. Thumbnail options that lead to the same name are
// caught by findNameClash when both files are planned.
QString largeName(const QString& imageName)
{
    return thumbNameOf(imageName, QString(), QStringLiteral("_large"));
}

namespace {

// The cover an album file names, by its path from the album's folder: a photo of the
// album or of one below it. -1 when there is none.
int namedCover(const GalleryPlan& plan, int album, const QString& cover)
{
    // Album paths end in a slash, so the album "Trips/" with the cover "Rome/a.jpg" looks for
    // "Trips/Rome/a.jpg".
    const QString wanted = plan.albums[album].path + cover;
    QList<int> albums = {album};
    // Goes by index because the list grows inside the loop: each album visited adds its sub-albums
    // at the end, so nearer albums are searched before deeper ones.
    for (int k = 0; k < albums.size(); ++k) {
        const PlannedAlbum& a = plan.albums[albums[k]];
        for (int i = a.firstPhoto; i < a.firstPhoto + a.photoCount; ++i)
            if (plan.photos[i].foundName.compare(wanted, Qt::CaseInsensitive) == 0)
                return i;
        albums << a.subAlbums;
    }
    return -1;
}

// The photo must already be in plan.photos, as its files refer to it by index. Without image pages
// the thumbnail is its only file.
void addPhotoFiles(GalleryPlan& plan, int i, const GallerySettings& s)
{
    const PlannedPhoto& photo = plan.photos[i];
    if (s.imagePages) {
        plan.files.append({photo.folder + photo.imageName, FileRole::FullSize, i, 0, photo.album});
        plan.files.append({photo.folder + photo.pageName, FileRole::ImagePage, i, 0, photo.album});
        if (!photo.largeName.isEmpty())
            plan.files.append({photo.folder + photo.largeName, FileRole::Large, i, 0, photo.album});
    }
    // Planned after the full-size image: findNameClash lets the two share a name only if it meets
    // the full-size image first.
    plan.files.append({photo.folder + photo.thumbName, FileRole::Thumbnail, i, 0, photo.album});
}

} // namespace

QString GalleryPlan::albumName(int album) const
{
    // Drops the slash that ends an album's path: "Trips/Rome/" becomes "Trips/Rome".
    return album == 0 ? msg::TopAlbumName : albums[album].path.chopped(1);
}

PlannedPhoto planPhoto(const SourceImage& image, const GallerySettings& s)
{
    PlannedPhoto photo;
    photo.foundName = image.foundName;
    photo.listedName = image.listedName;
    photo.textName = image.textName;
    // A photo of an album is listed under the album's path, as found, and its own name.
    const qsizetype slash = photo.foundName.lastIndexOf(QLatin1Char('/'));
    // "Trips/a.jpg" has its slash at 5, giving the folder "Trips/" and the name "a.jpg". Without a
    // slash the position is -1, so the folder is empty and the whole name is kept. The position
    // comes from foundName but also cuts listedName, so both must start with the same folder.
    photo.folder = photo.foundName.left(slash + 1);
    // Set before the names below, which are all derived from it.
    photo.imageName = normalizedFileName(photo.listedName.mid(slash + 1));
    photo.thumbName = thumbnailName(photo.imageName, s);
    if (s.imagePages)
        photo.pageName = pageNameOf(photo.imageName, s.indexPageName);
    if (makesLargeImages(s))
        photo.largeName = largeName(photo.imageName);
    return photo;
}

GalleryPlan planGallery(const QList<SourceImage>& images, const GallerySettings& s,
                        const QStringList& styleFiles)
{
    FoundAlbum top;
    top.images = images;
    top.photosBelow = static_cast<int>(images.size());
    // planAlbums logs only covers that an album file names and that are missing, and this top
    // album is given no album file.
    QStringList unused;
    GalleryPlan plan = planAlbums({top}, s, styleFiles, unused);
    // planAlbums switches albums on, so this has to come after it.
    plan.albumsOn = false;
    return plan;
}

// The first entry of found must be the top album. Each planned album keeps the index it has in
// found, so parent and subAlbums can be copied as they are. Missing covers are appended to
// logLines and do not stop the planning.
GalleryPlan planAlbums(const QList<FoundAlbum>& found, const GallerySettings& s,
                       const QStringList& styleFiles, QStringList& logLines)
{
    GalleryPlan plan;
    plan.sourceFolder = s.sourceFolder;
    plan.destinationFolder = s.destinationFolder;
    plan.albumsOn = true;
    plan.pageCount = 0;
    for (int a = 0; a < found.size(); ++a) {
        const FoundAlbum& f = found[a];
        PlannedAlbum album;
        album.path = f.path;
        // The top album takes the title from the settings; any other takes the one in its album
        // file, or its own name if that is empty.
        album.title = a == 0 ? s.title : f.file.title.isEmpty() ? f.name : f.file.title;
        album.description = f.file.description;
        album.parent = f.parent;
        album.subAlbums = f.subAlbums;
        album.order = f.file.order;
        // Read before this album's photos are appended, so that they form one unbroken run from
        // firstPhoto, photoCount long. namedCover relies on that.
        album.firstPhoto = static_cast<int>(plan.photos.size());
        album.photoCount = static_cast<int>(f.images.size());
        album.photosBelow = f.photosBelow;
        album.pageCount = pageCountFor(album.cells(), s.columns, s.rows, s.splitPages);
        plan.pageCount += album.pageCount;

        // The top album is the destination itself and needs no folder entry. The name goes in
        // without its slash, so a file of the same name clashes with it.
        if (a > 0)
            plan.files.append({f.path.chopped(1), FileRole::AlbumFolder, -1, 0, a});
        for (int k = 1; k <= album.pageCount; ++k)
            plan.files.append({f.path + indexPageName(s.indexPageName, k), FileRole::IndexPage, -1, k, a});
        if (s.passwordProtect)
            plan.files.append({f.path + PasswordIncludeName, FileRole::PasswordInclude, -1, 0, a});
        // The record, its journal and the style files exist once for the whole gallery, beside the
        // top album's pages.
        if (a == 0) {
            if (Destination::keepsRecord(s)) {
                plan.files.append({RecordName, FileRole::Record});
                plan.files.append({RecordName + JournalEnding, FileRole::Journal});
            }
            for (const QString& name : styleFiles)
                plan.files.append({name, FileRole::StyleFile});
        }
        for (const SourceImage& image : f.images) {
            PlannedPhoto photo = planPhoto(image, s);
            photo.album = a;
            plan.photos.append(photo);
            addPhotoFiles(plan, static_cast<int>(plan.photos.size()) - 1, s);
        }
        plan.albums.append(album);
    }
    // Covers named by album files, once every album below is planned.
    for (int a = 0; a < plan.albums.size(); ++a) {
        if (const QString named = found[a].file.cover; !named.isEmpty()) {
            plan.albums[a].cover = namedCover(plan, a, named);
            // A cover that is not found stays -1 and is only logged.
            if (plan.albums[a].cover < 0)
                logLines << msg::AlbumCoverMissing.arg(plan.albumName(a), named);
        }
    }
    return plan;
}

namespace {

// Photo names the gallery cannot tell apart or open, before any file name is compared.
QString findPhotoNameFault(const GalleryPlan& plan, const GallerySettings& s)
{
    // Every file goes straight into the destination: a "/" would lead out of it.
    for (const Option& option : optionTable()) {
        if (!option.fileNamePart)
            continue;
        // An option marked fileNamePart must hold a QString, otherwise std::get throws.
        const QString part = std::get<QString>(option.field.get(s));
        if (part.contains(QLatin1Char('/')))
            return msg::NameLeavesDestination.arg(part);
    }
    for (const PlannedPhoto& photo : plan.photos) {
        if (!photo.textName)
            return msg::NameNotText.arg(photo.foundName);
    }
    // "a.jpg" and "a.jpeg" would share the page "a.html", and a visitor would not know
    // which photo a name means.
    QHash<QString, const PlannedPhoto*> stems; // output name without its extension
    for (const PlannedPhoto& photo : plan.photos) {
        const QString extension = extensionOf(photo.imageName);
        // The folder is part of the key, so photos of the same name in different albums do not
        // meet here.
        const QString stem = photo.folder + photo.imageName.chopped(extension.size());
        // Two photos with the same stem and the same extension pass here; findNameClash reports
        // them when their images claim one name.
        const auto found = stems.constFind(stem);
        if (found == stems.constEnd())
            stems.insert(stem, &photo);
        else if (extensionOf((*found)->imageName) != extension)
            return msg::EndingClash.arg((*found)->foundName, photo.foundName,
                                        pageNameOf(photo.imageName, s.indexPageName));
    }
    return QString();
}

} // namespace

QString findNameClash(const GalleryPlan& plan, const GallerySettings& s)
{
    if (const QString fault = findPhotoNameFault(plan, s); !fault.isEmpty())
        return fault;
    const auto isImage = [](const PlannedFile& file) {
        return file.role == FileRole::FullSize || file.role == FileRole::Thumbnail || file.role == FileRole::Large;
    };
    // Points into plan.files, which stays unchanged while the check runs.
    QHash<QString, const PlannedFile*> claimed;
    const auto claim = [&](const PlannedFile& file) {
        const auto found = claimed.constFind(file.name);
        if (found == claimed.constEnd()) {
            claimed.insert(file.name, &file);
            return QString();
        }
        const PlannedFile& first = **found;
        // A thumbnail named as its own full-size image replaces it, as the options ask.
        if (file.role == FileRole::Thumbnail && first.role == FileRole::FullSize && first.photo == file.photo)
            return QString();
        if (isImage(first) && isImage(file))
            return msg::PhotoClash.arg(file.name, plan.ownerOf(first), plan.ownerOf(file));
        // A page is named before an image, which is the photo's to rename.
        const bool pageFirst = !isImage(first) || isImage(file);
        // Images are claimed first, so when an index page meets a thumbnail's name, the thumbnail
        // is first and the two are swapped. Two files that are both no images keep their order.
        return msg::NameClash.arg(file.name, plan.ownerOf(pageFirst ? first : file),
                                  plan.ownerOf(pageFirst ? file : first));
    };
    // The photos' images first, so that two photos named alike are named as such, then the
    // pages and the files beside them.
    for (const bool images : {true, false}) {
        for (const PlannedFile& file : plan.files) {
            if (isImage(file) != images)
                continue;
            if (const QString clash = claim(file); !clash.isEmpty())
                return clash;
        }
    }
    return QString();
}

int longestNameIn(const QString& folder)
{
    // pathconf gives -1 both on failure and when there is no limit; 65536 and above are treated
    // alike.
    const long longest = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    // Unknown or unlimited: the common limit of Linux file systems.
    return longest > 0 && longest < 65536 ? static_cast<int>(longest) : 255;
}

QString findUnwritableFile(const GalleryPlan& plan, const SourceEntries& sources)
{
    const int longest = longestNameIn(plan.destinationFolder);
    for (const PlannedFile& file : plan.files) {
        // The limit holds for one part of a path, not the whole. Album folders have entries of
        // their own, so "Trips/Rome" is checked as "Rome".
        const QString name = file.name.mid(file.name.lastIndexOf(QLatin1Char('/')) + 1);
        // Counted in encoded bytes, as the file system does: in UTF-8 an "ü" takes two.
        const qsizetype length = QFile::encodeName(name).size();
        if (length > longest)
            return msg::NameTooLong.arg(name, plan.ownerOf(file)).arg(length).arg(longest);
        if (const QString source = sources.sourceAt(plan.destinationFolder, file.name); !source.isEmpty())
            return msg::OutputOverSource.arg(file.name, plan.ownerOf(file), source);
        // A folder that already exists is no obstacle to an album folder, so the check below is
        // not for it.
        if (file.role == FileRole::AlbumFolder)
            continue;
        // Nothing is renamed over a folder: found now, not after all the work.
        struct stat status;
        // lstat looks at a link itself, so a link to a folder does not count as one: a rename
        // replaces the link. A failing call, as for a name not yet there, finds no obstacle. The
        // two parts are simply joined, so destinationFolder must end in a slash.
        if (::lstat(QFile::encodeName(plan.destinationFolder + file.name).constData(), &status) == 0
            && S_ISDIR(status.st_mode))
            return msg::FolderAtName.arg(file.name, plan.ownerOf(file));
    }
    return QString();
}

} // namespace tovi
