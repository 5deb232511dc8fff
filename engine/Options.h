#pragma once

#include "engine/GallerySettings.h"

#include <QString>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace tovi {

// When the run reads an option. Each moment takes only its own fields from the record
// it gets; the others count as they were read at RunStart.
enum class ReadMoment {
    RunStart,    // before the checks: folders, names, titles, layout, overlays
    AfterHeader, // after the log header: Password, FullQuality
    BeforeImage, // before each image: sizes, qualities, affixes, enlarging, comments,
                 // the font, upright, colour profiles, reduction
    RunEnd,      // when the run has finished: bLoadIndex
};

enum class OptionKind { Flag, Integer, Text, Choice };

// An option's value: a flag, a number (a choice by its number) or a text.
using OptionValue = std::variant<bool, int, QString>;

// Reads and sets one option in a record.
struct OptionField {
    OptionValue (*get)(const GallerySettings&);
    void (*set)(GallerySettings&, const OptionValue&);
};

template <auto member>
constexpr OptionField fieldOf()
{
    using T = std::remove_cvref_t<decltype(GallerySettings().*member)>;
    return {[](const GallerySettings& s) -> OptionValue {
                if constexpr (std::is_enum_v<T>)
                    return static_cast<int>(s.*member);
                else
                    return s.*member;
            },
            [](GallerySettings& s, const OptionValue& value) {
                if constexpr (std::is_enum_v<T>)
                    s.*member = static_cast<T>(std::get<int>(value));
                else
                    s.*member = std::get<T>(value);
            }};
}

// One value of a choice: its number, its name on the command line, its caption and control
// in the window.
struct OptionChoice {
    int value;
    const char* name;
    const char* caption;
    const char* control;
};

// Where the options file keeps an option; no section means it is not kept.
struct StoredAs {
    const char* section = nullptr; // "" the main key, else the subkey below it
    const char* name = "";
    // Saved right after this other value of its section instead of in table order.
    const char* savedAfter = nullptr;
};

// How tovi-cli takes an option.
enum class CliForm {
    None,     // not on the command line
    Flag,     // a flag without a value; it sets the option to flagSets, which starts
              // as its opposite
    Text,     // any text
    Number,   // a whole number within the range
    EditText, // read as the window reads its free-text edit: the text fallback when no number
    Size,     // WxH: this option the width, the next one the height, each within the range
    Choice,   // one of the choices' names
    Explicit, // read by tovi-cli's own code for this flag (see the row's note)
};

struct CliFlag {
    CliForm form = CliForm::None;
    const char* flag = "";      // the long name, without "--"
    const char* valueName = ""; // what the help shows for the value
    // One line of help; "{default}", "{min}" and "{max}" stand for the option's values.
    const char* help = "";
    bool flagSets = true;
};

// What an option's value shapes in a gallery. An update run makes an image again when
// an option that shapes its kind changed (pages are compared whole, so for them it only
// tells); tst_galleryupdate checks that no option shapes more than its row says.
struct Shapes {
    bool fullSize = false;   // the full-size images' bytes
    bool thumbnails = false; // the thumbnails' bytes
    bool pages = false;      // index and image pages, the password include
    bool large = false;      // the large images' bytes

    bool any() const { return fullSize || thumbnails || pages || large; }
};

// One option: everything about it but the code that uses it. Its first-start value is
// the field's initial value in GallerySettings.
struct Option {
    const char* name; // the field's name, or the stored value's where it has no field of its own
    OptionField field;
    OptionKind kind;
    ReadMoment moment;
    Shapes shapes = {};
    // The name the fingerprints in gallery records know an image-shaping option by, where it
    // differs from name. Fixed, so that galleries an earlier version made stay up to date.
    const char* recordName = nullptr;
    // The window's control by object name; a binder of its kind moves the value. With
    // explicitWindow the window moves it with code of its own (the note says which).
    const char* control = "";
    bool explicitWindow = false;
    // The control's value in the form where it differs from the first-start value.
    std::optional<OptionValue> designed = std::nullopt;
    // "Reset to Default" on the Resize tab puts the designed value back.
    bool reset = false;
    // An integer's range; for an integer read from a text, what a text that is no number reads as.
    int min = 0;
    int max = -1;
    std::optional<int> textFallback = std::nullopt;
    // A file name or a part of one: every file goes straight into the destination, so
    // a "/" is refused.
    bool fileNamePart = false;
    StoredAs stored = {};
    CliFlag cli = {};
    std::span<const OptionChoice> choices = {};
    // What a stored number that is no choice selects; the last choice when not given.
    std::optional<int> unknownChoice = std::nullopt;
    // Why an option is not stored, or which code handles it explicitly.
    const char* note = "";

    bool isStored() const { return stored.section != nullptr; }
    bool hasRange() const { return min <= max; }
    OptionValue firstStart() const { return field.get(GallerySettings()); }
    OptionValue designedValue() const { return designed.value_or(firstStart()); }
};

// Every option, in the order of the window's tabs; the options file loads them in this order.
std::span<const Option> optionTable();
// The row of that name; every caller names a row that exists.
const Option& optionNamed(QStringView name);

// Copies the options read at moment from fresh into held; the others stay.
void takeOptionsAt(ReadMoment moment, const GallerySettings& fresh, GallerySettings& held);

// The help line of an option's flag, its placeholders filled in.
QString cliHelpText(const Option& option);

// The value as a user reads it: a text in quotes, a flag as 1 or 0, a number.
QString shownValue(const OptionValue& value);

} // namespace tovi
