#pragma once

#include "engine/Options.h"
#include "settings/RegistryFile.h"

#include <QString>
#include <QStringList>

namespace tovi {

// The main key, as created; an existing key keeps its own spelling.
inline const QString MainKeyPath = QStringLiteral("HKEY_CURRENT_USER\\Software\\Norvane\\Tovi");

// The key path of a stored option's section.
QString sectionPath(const Option& option);

// What the store holds at a first start: the first-start values, the home folder as the
// source and firstStartDestination() as the destination. The folders are kept as the
// window shows them, without a trailing "/".
GallerySettings storedFirstStart();

// A gallery of its own, never the home folder itself: "Tovi Gallery" in the user's
// pictures folder, else in the home folder. Not made here: the window asks first.
QString firstStartDestination();

// Reads the stored options of the table from a tree by the reading rules; the other
// fields keep their first-start values. A missing section or value gives the first-start
// value. Text: REG_SZ or REG_EXPAND_SZ up to the first NUL. Integer: a DWORD, or a
// REG_SZ holding a decimal integer. Flag: an integer, anything but 0 true. Choice: an
// integer; one that is no choice selects the row's unknownChoice, else the last. A file
// with the earlier bSmoothReduction and no Reduction reads a true flag as Smooth. Each
// value that cannot be used as stored appends one line to notes: a wrong kind or a text
// that is no number (the first-start value is used), a number outside its range (limited
// to it), a number that is no choice. Folders are taken as stored; their existence is
// the store's concern.
GallerySettings readStoredOptions(const RegistryTree& tree, QStringList* notes = nullptr);

// Sets the stored options in the tree, each of its table kind, in the order of saving;
// keys are created when missing, and every other key and value stays as it is.
void writeStoredOptions(RegistryTree& tree, const GallerySettings& settings);

} // namespace tovi
