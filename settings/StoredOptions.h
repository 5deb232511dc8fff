#pragma once

#include "common/Defaults.h"
#include "settings/RegistryFile.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <array>
#include <variant>

namespace tovi {

// The 29 options kept between starts, as plain values; the window moves them into and
// out of its controls. The member defaults are the first-start values (not the controls'
// designed values where the two differ). Field names are those of GallerySettings where
// it has the field.
struct StoredOptions {
    QString SourceDir = QDir::homePath();
    QString DestinationDir = QDir::homePath();

    int ThumbWidth = defaults::ThumbWidth;
    int ThumbHeight = defaults::ThumbHeight;
    QString ThumbPrefix = QString::fromUtf8(defaults::ThumbPrefix);
    QString ThumbSuffix = QString::fromUtf8(defaults::ThumbSuffix);
    int ThumbQuality = defaults::ThumbQuality;
    bool NoThumbEnlarge = defaults::NoThumbEnlarge;

    bool bResize = defaults::bResize;
    int FullWidth = defaults::FullWidth;
    int FullHeight = defaults::FullHeight;
    bool NoFullEnlarge = defaults::NoFullEnlarge;
    int FullQuality = defaults::FullQuality;

    bool bTextOverlay = defaults::bTextOverlay;
    QString OverlayText = QString::fromUtf8(defaults::OverlayText);
    QString FontName = QString::fromUtf8(defaults::FontName);
    int FontSize = defaults::FontSize;

    bool bImageHTML = defaults::bImageHTML;
    bool bComments = defaults::bComments;
    bool bMultiPages = defaults::bMultiPages;
    bool bLoadIndex = defaults::bLoadIndex;
    int Columns = defaults::Columns;
    int Rows = defaults::Rows;
    int IndexType = defaults::IndexType; // 1 "index.html", 2 "default.asp", 3 "Other:"
    QString ThumbIndexName = QString::fromUtf8(defaults::ThumbIndexName);
    bool bImageCountInTitle = defaults::bImageCountInTitle;

    bool bUpright = defaults::bUpright;
    bool bColourProfiles = defaults::bColourProfiles;
    bool bSmoothReduction = defaults::bSmoothReduction;

    bool operator==(const StoredOptions&) const = default;
};

enum class StoredKind { Text, Integer, Boolean };

// One row of the table of stored options. Its default is the field of a default
// StoredOptions. Booleans are stored as the integers 1 and 0.
struct StoredOption {
    const char* section; // "" for the main key, else the subkey below it
    const char* name;
    StoredKind kind;
    std::variant<QString StoredOptions::*, int StoredOptions::*, bool StoredOptions::*> field;
    int min = 0; // an integer's range; min > max for none
    int max = -1;
    // True for IndexType: a number outside the range selects "Other:" (max).
    bool outsideIsLast = false;
    const char* control = ""; // the control it fills, for the reader
};

// The main key, as created; an existing key keeps its own spelling.
inline const QString MainKeyPath = QStringLiteral("HKEY_CURRENT_USER\\Software\\Norvane\\Tovi");

inline constexpr int StoredOptionCount = 29;

// Every stored option, in the order of loading.
const std::array<StoredOption, StoredOptionCount>& storedOptionTable();
// The same rows in the order of saving (only bImageCountInTitle moves).
const std::array<const StoredOption*, StoredOptionCount>& storedOptionsInSaveOrder();

// The key path of a row's section.
QString sectionPath(const StoredOption& option);

// Reads the stored values from a tree by the reading rules. A missing section or value gives
// the default. Text: REG_SZ or REG_EXPAND_SZ up to the first NUL. Integer: a DWORD, or a
// REG_SZ holding a decimal integer. Boolean: an integer, anything but 0 true. Each value
// that cannot be used as stored appends one line to notes: a wrong kind or a text that is
// no number (the default is used), a number outside its range (limited to it), an
// IndexType other than 1, 2 and 3 (3 is used). Folders are taken as stored; their
// existence is the store's concern.
StoredOptions readStoredOptions(const RegistryTree& tree, QStringList* notes = nullptr);

// Sets the stored values in the tree, each of its table kind, in the order of saving; keys
// are created when missing, and every other key and value stays as it is.
void writeStoredOptions(RegistryTree& tree, const StoredOptions& options);

} // namespace tovi
