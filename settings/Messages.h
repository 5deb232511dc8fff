#pragma once

#include <QString>

// The store's fixed wording: file problems and the messages the window shows, spelled once.
namespace tovi::msg {

inline const QString RegistryHeader = QStringLiteral("Windows Registry Editor Version 5.00");

// Problems of one line of the file.
inline const QString HeaderMissing =
    QStringLiteral("the first line \"Windows Registry Editor Version 5.00\" is missing");
inline const QString HeaderUnknown =
    QStringLiteral("the first line is not \"Windows Registry Editor Version 5.00\"");
inline const QString UnknownLine = QStringLiteral("a line of no known form");
inline const QString BadHex = QStringLiteral("bad hex");
inline const QString ValueBeforeKey = QStringLiteral("a value before any key");
inline const QString KeyOutsideUser = QStringLiteral("a key outside HKEY_CURRENT_USER");
inline const QString NotUtf8 = QStringLiteral("not UTF-8 text");
inline const QString NotUtf16 = QStringLiteral("not UTF-16 text");
inline const QString TooLarge = QStringLiteral("the file is larger than 1 MiB, so none of it was read");
// %1 a line number, %2 the problem.
inline const QString ProblemLine = QStringLiteral("line %1: %2");
// %1 how many more.
inline const QString MoreProblems = QStringLiteral("and %1 more");

// The message at start; every part is one paragraph. %1 is always the settings file.
inline const QString OptionsNotUsed =
    QStringLiteral("Some stored options in %1 could not be used as they are:");
// The usual words for a value of the wrong kind, then what is used. %1 the value's name,
// %2 its section, %3 the value used.
inline const QString InvalidDataType =
    QStringLiteral("Invalid data type for '%1' in %2; the default %3 is used.");
// %1 name, %2 section, %3 the stored text.
inline const QString NotANumber =
    QStringLiteral("'%1' in %2 is \"%3\", not a number; the default %4 is used.");
// %1 name, %2 section, %3 stored, %4 lowest, %5 highest, %6 used.
inline const QString OutOfRange =
    QStringLiteral("'%1' in %2 is %3, outside %4..%5; %6 is used.");
// %1 name, %2 section, %3 stored, %4 the choices ("1, 2 or 3"), %5 and %6 the number and
// caption of the choice used.
inline const QString NotAChoice = QStringLiteral("'%1' in %2 is %3, not %4; %5 (\"%6\") is used.");
inline const QString MainKey = QStringLiteral("the main key");

inline const QString FileDamaged =
    QStringLiteral("The settings file %1 is damaged; these lines could not be read:");
// %1 the settings file, %2 the system's reason.
inline const QString FileUnreadable =
    QStringLiteral("The settings file %1 could not be read: %2. Every option shows its default.");
// %1 the name the file will be kept under.
inline const QString KeptBeforeSave = QStringLiteral(
    "Before the settings are next saved, the file will be kept beside it as %1.");

// The status bar line for stored folders that are not there; %1 the folder, %2 the second.
inline const QString FolderNotFound = QStringLiteral("Stored folder not found: %1");
inline const QString FoldersNotFound = QStringLiteral("Stored folders not found: %1 and %2");

// The failed save; %1 the settings file, %2 the reason.
inline const QString SaveFailed = QStringLiteral("Could not save the settings to %1: %2");
inline const QString CannotCreateFolder = QStringLiteral("the folder %1 cannot be created");
// %1 the file kept aside, %2 the system's reason.
inline const QString CannotKeepAside =
    QStringLiteral("the unreadable or damaged file could not be kept as %1 (%2)");
inline const QString NoFreeAsideName =
    QStringLiteral("no free name to keep the unreadable or damaged file under");

} // namespace tovi::msg
