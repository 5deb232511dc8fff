#pragma once

#include "settings/StoredOptions.h"

#include <QString>

namespace tovi {

// What the window gets at start.
struct LoadResult {
    // The stored values to put into the controls, the others at their first-start values.
    // SourceDir and DestinationDir are the stored folders, or "" when there is no folder
    // to show: the tree and the destination edit then keep what they hold (the home folder).
    GallerySettings settings;
    // The one warning box to show once the window is up (caption "Tovi"): values of the
    // wrong kind or out of range, damaged lines, a file that could not be read. "" when
    // all was fine.
    QString message;
    // The status bar line naming stored folders that are not there; "" when none.
    QString statusText;
    // Stored folders that are not there (an unplugged drive), "" when none. A folder is
    // looked for as the path edits take it: "~" and a relative path from the home folder.
    // The close
    // writes each back in place of the control's value, unless the user has chosen
    // another source folder (in the tree or the source edit) or changed the destination
    // edit since the start.
    QString missingSourceDir;
    QString missingDestinationDir;
};

struct SaveResult {
    bool saved = false;
    // "Could not save the settings to <file>: <reason>" when not saved, else "". The
    // previous file is then left whole.
    QString message;
    // Where an unreadable or damaged file was kept before it was replaced, "" when none.
    QString keptAs;
};

// The options file, in the registry editor's export format. It is read at the start, and
// read again and replaced at every save (when options changed, and at the close). Only a
// regular file is read. A symbolic link (settings kept in a folder of dotfiles) is
// followed when it leads to a settings file, which a save then replaces; any other link is
// replaced itself, never what it leads to.
class SettingsStore {
public:
    // The file the program uses: Norvane/Tovi.reg in the user's configuration folder
    // (XDG_CONFIG_HOME, else ~/.config).
    static QString standardPath();
    // Its path within the configuration folder, "Norvane/Tovi.reg".
    static QString configRelativePath();

    explicit SettingsStore(QString path);
    const QString& path() const { return m_path; }

    // Reads the file; writes nothing. A missing file gives the defaults silently; a file
    // that cannot be read gives the defaults and the message; a damaged one every value
    // that could be read and the message naming each bad line.
    LoadResult load() const;

    // Reads the file again, so that everything written to it since the start stays, sets
    // the stored values (the folders as SourceDir and DestinationDir hold them) and replaces
    // the file whole and atomically, creating its folder when missing. A damaged or
    // unreadable file is first kept beside it as "<file>.bad" (a number added when that is
    // taken); when it cannot be kept, nothing is written.
    SaveResult save(const GallerySettings& settings) const;

    // The name a damaged or unreadable file would be kept under now.
    QString asidePath() const;

private:
    QString m_path;
};

} // namespace tovi
