#pragma once

#include <QString>

// The run's fixed wording: log lines, questions and messages, spelled once.
namespace tovi::msg {

inline const QString OverlayNotFound = QStringLiteral("Overlayimage not found!");
inline const QString OverlayNotFoundQuestion = QStringLiteral(
    "Overlayimage not found!\r\nThe image will not be used.\r\nDo you still wish to continue?");
inline const QString OverlayNotFoundCaption = QStringLiteral("Image not found");
inline const QString DestinationMissing = QStringLiteral("Destination directory does not exist");
inline const QString DestinationIsSource =
    QStringLiteral("Destination directory must not be the source directory");
inline const QString DestinationBusy = QStringLiteral(
    "Another run is writing a gallery into the destination directory. Wait until it has "
    "finished, or choose another destination directory.");
inline const QString DestinationUnreadable = QStringLiteral(
    "The destination directory cannot be read, so Tovi cannot make sure that no other run "
    "writes into it at the same time. Give read permission on it, or choose another "
    "destination directory.");
// A comment edited in the window before a run. %1 the destination folder; %1 of
// CommentRecordUnusable why the record cannot be read.
inline const QString CommentNoGallery = QStringLiteral(
    "There is no gallery in %1 yet, so the comment cannot be kept there. Comments are asked "
    "for while the gallery is made.");
inline const QString CommentRecordUnusable =
    QStringLiteral("The record of the gallery cannot be read (%1), so the comment is not kept.");
inline const QString CommentDestinationBusy = QStringLiteral(
    "A run is writing the gallery now, so the comment is not kept. Try again when it has finished.");
inline const QString TitleBlankQuestion = QStringLiteral("Gallery title is blank, continue anyway?");
inline const QString TitleBlankCaption = QStringLiteral("Gallery title blank");
inline const QString TitleBlankAborted = QStringLiteral("User aborted on blank Gallery Title");
// %1 is the title as typed.
inline const QString TitleUsedQuestion =
    QStringLiteral("A gallery with this name \"%1\" was recently created, continue anyway?");
inline const QString TitleUsedCaption = QStringLiteral("Gallery title not changed");
inline const QString TitleUsedAborted = QStringLiteral("User aborted on Gallery Title");
inline const QString NoImages = QStringLiteral("No images found in Sourcepath!");
// %1 a file name, %2 and %3 what would write it.
inline const QString NameClash = QStringLiteral(
    "Two files of the gallery would both be named \"%1\": %2 and %3. Rename the photo or "
    "choose another index page name.");
inline const QString IndexPageOwner = QStringLiteral("index page %1");
inline const QString AlbumIndexPageOwner = QStringLiteral("index page %1 of the album \"%2\"");
inline const QString IncludeOwner = QStringLiteral("the password include");
inline const QString PageStyleOwner = QStringLiteral("the modern pages' style");
// %1 a file name, %2 and %3 which photos' files would be written under it.
inline const QString PhotoClash = QStringLiteral(
    "Two files of the gallery would both be named \"%1\": %2 and %3. Rename one of the photos.");
inline const QString FullSizeOf = QStringLiteral("the full-size image of \"%1\"");
inline const QString ThumbnailOf = QStringLiteral("the thumbnail of \"%1\"");
inline const QString LargeOf = QStringLiteral("the large image of \"%1\"");
inline const QString ImagePageOf = QStringLiteral("the image page of \"%1\"");
// %1 a file name, %2 what writes it, %3 its length in bytes, %4 the file system's limit.
inline const QString NameTooLong = QStringLiteral(
    "The gallery file \"%1\" (%2) would have a name of %3 bytes, more than the %4 the "
    "destination folder takes. Rename the photo or choose shorter names.");
// %1 a file name, %2 what writes it, %3 the source it would replace.
inline const QString OutputOverSource = QStringLiteral(
    "Writing the gallery file \"%1\" (%2) would replace \"%3\", which the gallery is made from. "
    "Choose another destination folder.");
// %1 a file name, %2 what writes it.
inline const QString FolderAtName = QStringLiteral(
    "A folder named \"%1\" stands in the destination folder where the gallery writes %2. "
    "Move it away or choose another destination folder.");
// %1 and %2 the photos' names as found, %3 the page name they share.
inline const QString EndingClash = QStringLiteral(
    "Two photos, \"%1\" and \"%2\", would be named alike in the gallery but for their "
    "endings: both of their pages would be \"%3\". Rename one of the photos.");
// %1 the index page name or thumbnail affix as typed.
inline const QString NameLeavesDestination = QStringLiteral(
    "\"%1\" holds a \"/\", but every file of the gallery is written straight into the "
    "destination folder. Remove the \"/\".");
// %1 the name's bytes read as Latin-1.
inline const QString NameNotText = QStringLiteral(
    "The name of the photo \"%1\" is not valid UTF-8, so it cannot be opened by its name. "
    "Rename the photo.");

// %1 the file's name as found.
inline const QString MacFileSkipped =
    QStringLiteral("Skipped \"%1\": a file a Mac leaves beside photos (AppleDouble), not a photo");
// %1 the name as found, %2 why it is no photo file.
inline const QString NotAPhotoFile = QStringLiteral(
    "Left out \"%1\": %2. Its gallery files and comment are kept for when it is back");
inline const QString LinkLeadsNowhere = QStringLiteral("a link that leads nowhere");
inline const QString IsFolder = QStringLiteral("a folder");
inline const QString IsNoPlainFile = QStringLiteral("no plain file");
// %1 how many, at least 1.
inline const QString PhotoFoldersLeftOut = QStringLiteral(
    "%1 sub-folder(s) with photos left out: a gallery takes only the photos of the source folder itself");

// Albums. %1 the album's path from the source ("" is the top album's).
inline const QString AlbumStart = QStringLiteral("Album %1: %2, %3");
inline const QString TopAlbumName = QStringLiteral("(top)");
inline const QString AlbumsMade = QStringLiteral("Albums: %1, photos: %2");
inline const QString AlbumsTooDeep =
    QStringLiteral("Left out the folders in \"%1\": albums go no more than %2 folders deep");
inline const QString AlbumFileUnread = QStringLiteral("Left out \"%1\": it cannot be read or is over 64 KiB");
// %1 the album file's path, %2 its line number.
inline const QString AlbumFileBadLine = QStringLiteral("%1, line %2: not a \"key: value\" line, left out");
inline const QString AlbumFileUnknownKey =
    QStringLiteral("%1, line %2: unknown key \"%3\", left out (title, description, cover, order)");
inline const QString AlbumFileBadOrder = QStringLiteral(
    "%1, line %2: unknown order \"%3\", left out (name, name-reverse, date, date-reverse)");
inline const QString AlbumCoverMissing =
    QStringLiteral("%1: the cover \"%2\" is no photo of the album or below it; another is chosen");
inline const QString FolderOwner = QStringLiteral("the folder of the album \"%1\"");
inline const QString FolderNotMadeIn = QStringLiteral("Cannot make the folder \"%1\": %2");
inline const QString NoFolderThere = QStringLiteral("something other than a folder stands at its name");
inline const QString RemovedFolder = QStringLiteral("Removed the folder %1: no longer part of the gallery");

// Offered when a destination folder is not there; %1 the folder as typed.
inline const QString NoSuchFolderQuestion =
    QStringLiteral("Error! No such directory!\r\n%1\r\nDo you wish to create it?");
inline const QString NoSuchFolderCaption = QStringLiteral("Error!");
inline const QString FolderNotMade = QStringLiteral("Could not create directory:\r\n%1");
inline const QString FolderNotMadeCaption = QStringLiteral("Error creating directory");

// Asked by the window before its first run into a folder that holds what is no gallery;
// %1 the folder, %2 how many files and folders it holds.
inline const QString ForeignFilesQuestion =
    QStringLiteral("%1 holds %2 files that are not a gallery's. Make the gallery there anyway?");

// The first index page could not be opened when the run was done; %1 its file:// address.
inline const QString NoOpener = QStringLiteral(
    "No program could be started to open the gallery (Tovi opens it with xdg-open, from the "
    "package xdg-utils). Open %1 in a web browser.");

inline const QString Rule = QString(46, QLatin1Char('='));
inline const QString Started = QStringLiteral("Creation of Gallery started @ %1");
inline const QString SourcePath = QStringLiteral("Sourcepath: %1");
inline const QString DestinationPath = QStringLiteral("Destinationpath: %1");
inline const QString TitleLine = QStringLiteral("Title: \"%1\"");
// %1 how many.
inline const QString RemovedLeftovers =
    QStringLiteral("Removed %1 unfinished file(s) that an earlier run left in the destination");
// %1 the page's number, %2 how many, %3 its path.
inline const QString CreatingPage = QStringLiteral("Creating page %1 of %2 (%3)");
inline const QString FilesToParse = QStringLiteral("%1 files to parse.");
inline const QString PagesToCreate = QStringLiteral("%1 page(s) will be created.");
inline const QString Separator = QString(40, QLatin1Char('-'));
inline const QString Finished = QStringLiteral("Creation of gallery finished @ %1 ");
inline const QString Elapsed = QStringLiteral("Total time elapsed: %1");
inline const QString Stopped =
    QStringLiteral("Creation of gallery stopped by the user; unfinished pages keep their old version");

inline const QString Processing = QStringLiteral("Processing \"%1\" (%2 x %3)");
inline const QString MetadataLeftOut = QStringLiteral(
    "Left out the damaged metadata of \"%1\": %2");
inline const QString ProfileLeftOut = QStringLiteral(
    "Left out the colour profile of \"%1\": it is no ICC profile of at most 1 MiB");
inline const QString NoFullResize =
    QStringLiteral("No Fullresize, original image too small, Copied file to destination");
inline const QString ResizedFull = QStringLiteral("Resized fullimage: %1 (%2 x %3)");
inline const QString CopiedOriginal = QStringLiteral("Copied original file to destination");
inline const QString AddedOverlayImage = QStringLiteral("Added overlayimage to image");
inline const QString AddedOverlayText = QStringLiteral("Added overlaytext to image");
inline const QString NoThumbResize = QStringLiteral("No thumbresize, Original image too small");
inline const QString SavedThumb = QStringLiteral("Saved thumb: \"%1\" (%2 x %3)");
inline const QString SavedLarge = QStringLiteral("Saved large image: \"%1\" (%2 x %3)");
// Keeping a gallery up to date. RecordUnusable's %1 says why; the last argument of
// both says what follows from it.
inline const QString RecordMissing = QStringLiteral("No record of an earlier run in the destination: %1");
inline const QString RecordUnusable =
    QStringLiteral("The record of an earlier run in the destination cannot be used (%1): %2");
inline const QString RecordOfOtherFolder = QStringLiteral("it was written in another folder");
inline const QString RecordOfOlderVersion =
    QStringLiteral("it was written by an earlier version of Tovi, which did not tie it to its folder");
inline const QString EveryPhotoMade = QStringLiteral("every photo is made again");
inline const QString NothingRemoved = QStringLiteral("no file is removed");
inline const QString RecordOwner = QStringLiteral("the record of what Tovi wrote");
inline const QString JournalOwner = QStringLiteral("the journal of the files Tovi puts in place");
inline const QString UpToDate = QStringLiteral("Up to date: \"%1\" (%2 x %3)");
inline const QString LeftInPlace = QStringLiteral("Left in place, unchanged: %1");
inline const QString Wrote = QStringLiteral("Wrote %1");
inline const QString Removed = QStringLiteral("Removed %1: no longer part of the gallery");
inline const QString KeptChanged = QStringLiteral("Left %1 in place: changed since Tovi wrote it");
inline const QString NotTovisFile =
    QStringLiteral("Left %1 in place: Tovi did not write it, so the pages use it as it is");
inline const QString KeptSource = QStringLiteral("Left %1 in place: the photo %2 is read through it");
// A run cut short (killed, or the power failed) leaves a journal of the files it wrote.
inline const QString JournalTaken =
    QStringLiteral("Took in %1 file(s) that a run cut short had written, as Tovi's own");
inline const QString JournalUnusable = QStringLiteral(
    "The journal of a run cut short cannot be used (%1): the files it wrote are left in place");
// Galleries made in shards. %1 a shard record's name, %2 why it cannot be used.
inline const QString ShardRecordUnusable =
    QStringLiteral("The record of shard run %1 cannot be used (%2): its photos are made again");
inline const QString ShardsTaken = QStringLiteral("Took in the images that %1 shard run(s) made");
// %1 and %2 the shard and the shard count, %3 its photos, %4 the gallery's, %5 those made before.
inline const QString ShardStarted =
    QStringLiteral("Shard %1 of %2: %3 of the gallery's %4 photos, %5 of them made before");
inline const QString ShardOtherOptions = QStringLiteral(
    "The gallery in the destination was made with other options: this shard makes its images "
    "with the options it was given, and so must the update run that completes the gallery");
// %1 the photo, %2 why.
inline const QString ShardPhotoFailed =
    QStringLiteral("Could not make the images of \"%1\" (%2): left to the run that completes the gallery");
// %1 and %2 the shard and the count, %3 made, %4 made before, %5 failed, %6 seconds.
inline const QString ShardSummary = QStringLiteral(
    "Shard %1 of %2 done: %3 photo(s) made, %4 made before, %5 could not be made, in %6 s");
inline const QString MadeAfterShards = QStringLiteral("Made the images of %1 photo(s) that no shard run had made");
// Files made, left in place, removed, and the seconds the run took.
inline const QString UpdateSummary =
    QStringLiteral("%1 files made, %2 left as they were, %3 removed, in %4 s");

inline const QString EmptySource = QStringLiteral("\"%1\" holds no picture: the file is empty");
// %1 the photo's path.
inline const QString OutOfMemory = QStringLiteral("Not enough memory to make the gallery files of \"%1\"");

} // namespace tovi::msg
