/*
 * Carries settings between a registry tree and GallerySettings, driven by the option table: an
 * option brings its section, its value name and the functions that get and set its field. Reading
 * starts from the first-start values and replaces those for which the tree holds a usable value,
 * so whatever is absent or rejected keeps its default, and rejections are noted. Writing changes
 * the given tree in place, so keys and values that the table does not name stay in it.
 */
#include "settings/StoredOptions.h"

#include "settings/Messages.h"

#include <QDir>
#include <QStandardPaths>
#include <algorithm>

namespace tovi {

namespace {

QString sectionName(const Option& option)
{
    // The first character is tested, so section must never be null; an empty one stands for the
    // main key itself.
    return *option.stored.section ? QStringLiteral("\"%1\"").arg(QLatin1String(option.stored.section))
                                  : msg::MainKey;
}

// "1, 2 or 3" and "3 ("Other:")": the choices, and the one a stranger number selects.
QString choiceList(const Option& option)
{
    QStringList numbers;
    for (const OptionChoice& choice : option.choices)
        numbers << QString::number(choice.value);
    // takeLast needs a list that is not empty, so a Choice option must have at least one choice.
    const QString last = numbers.takeLast();
    return numbers.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// Holds the tree by reference and the notes by pointer, so both must outlive it.
class Reader {
public:
    Reader(const RegistryTree& tree, QStringList* notes) : m_tree(tree), m_notes(notes) {}

    void read(const Option& option, GallerySettings& settings)
    {
        const RegistryKey* key = m_tree.findKey(sectionPath(option));
        const RegistryValue* value = key ? key->value(QLatin1String(option.stored.name)) : nullptr;
        // An absent key or value is no error: the field stays as it is and nothing is noted.
        if (!value)
            return;
        // Taken before the field is set, so the notes can show the value that stays in use.
        const OptionValue first = option.field.get(settings);
        if (option.kind == OptionKind::Text) {
            if (const std::optional<QString> text = value->textData())
                option.field.set(settings, *text);
            else
                wrongKind(option, first);
            return;
        }
        const std::optional<int> number = readNumber(option, *value, first);
        if (!number)
            return;
        // Any number but 0 turns a flag on, so 2 and -1 both read as true.
        if (option.kind == OptionKind::Flag)
            option.field.set(settings, *number != 0);
        else
            option.field.set(settings, limited(option, *number));
    }

private:
    void note(const QString& text)
    {
        if (m_notes)
            m_notes->append(text);
    }

    void wrongKind(const Option& option, const OptionValue& first)
    {
        note(msg::InvalidDataType.arg(QLatin1String(option.stored.name), sectionName(option),
                                      shownValue(first)));
    }

    // A DWORD, or a text holding a decimal integer; nullopt, with its note, otherwise.
    std::optional<int> readNumber(const Option& option, const RegistryValue& value,
                                  const OptionValue& first)
    {
        if (const std::optional<qint32> n = value.dwordData())
            return *n;
        // textData would also accept RegExpandSz; this check keeps numbers to plain texts. A DWORD
        // whose data is not 4 bytes long ends here too, as the wrong kind.
        if (value.type != RegSz) {
            wrongKind(option, first);
            return std::nullopt;
        }
        const QString text = value.textData().value_or(QString());
        if (const std::optional<int> n = readInteger(text))
            return n;
        note(msg::NotANumber.arg(QLatin1String(option.stored.name), sectionName(option), text,
                                 shownValue(first)));
        return std::nullopt;
    }

    int limited(const Option& option, int number)
    {
        const QString name = QLatin1String(option.stored.name);
        if (option.kind == OptionKind::Choice) {
            const bool known = std::any_of(option.choices.begin(), option.choices.end(),
                                           [&](const OptionChoice& c) { return c.value == number; });
            if (known)
                return number;
            const int chosen = option.unknownChoice.value_or(option.choices.back().value);
            // The result is dereferenced unchecked, so unknownChoice, when set, must be the value
            // of one of the choices.
            const auto used = std::find_if(option.choices.begin(), option.choices.end(),
                                           [&](const OptionChoice& c) { return c.value == chosen; });
            // Each arg call fills the lowest-numbered markers still left, so the calls must follow
            // the order of the message's markers.
            note(msg::NotAChoice.arg(name, sectionName(option))
                     .arg(number)
                     .arg(choiceList(option), QString::number(used->value),
                          QString::fromUtf8(used->caption)));
            return used->value;
        }
        if (!option.hasRange() || (number >= option.min && number <= option.max))
            return number;
        // With a range of 1 to 100, 250 becomes 100 and 0 becomes 1; both ends themselves are
        // accepted above without a note.
        const int inRange = std::clamp(number, option.min, option.max);
        note(msg::OutOfRange.arg(name, sectionName(option))
                 .arg(number)
                 .arg(option.min)
                 .arg(option.max)
                 .arg(inRange));
        return inRange;
    }

    const RegistryTree& m_tree;
    // May be null, when the caller wants no notes.
    QStringList* m_notes;
};

// The type held by the field's value, not option.kind, decides what is written. Since setValue
// replaces the kind as well, a number that was stored as text becomes a DWORD at the next save.
void writeOne(RegistryTree& tree, const Option& option, const GallerySettings& settings)
{
    RegistryKey& key = tree.createKey(sectionPath(option));
    const QString name = QLatin1String(option.stored.name);
    const OptionValue value = option.field.get(settings);
    if (const auto* text = std::get_if<QString>(&value))
        key.setValue(RegistryValue::text(name, *text));
    else if (const auto* flag = std::get_if<bool>(&value))
        key.setValue(RegistryValue::dword(name, *flag ? 1 : 0));
    else
        key.setValue(RegistryValue::dword(name, std::get<int>(value)));
}

} // namespace

QString sectionPath(const Option& option)
{
    return *option.stored.section ? MainKeyPath + u'\\' + QLatin1String(option.stored.section)
                                  : MainKeyPath;
}

GallerySettings storedFirstStart()
{
    GallerySettings settings;
    settings.sourceFolder = QDir::homePath();
    settings.destinationFolder = firstStartDestination();
    return settings;
}

// Only builds the path and creates nothing; SettingsStore::load compares with it to leave this
// folder out of its search for missing ones.
QString firstStartDestination()
{
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        pictures = QDir::homePath();
    return QDir(pictures).filePath(QStringLiteral("Tovi Gallery"));
}

namespace {

// Reduction took the place of a flag, bSmoothReduction in "Resize": a file that has only
// the flag reads its 1 as Smooth. It is read by the flag's rules, notes and all.
const Option& earlierSmoothReduction()
{
    // Static, because Reader takes an Option by reference and the caller gets a reference to this
    // one.
    static const Option flag = {
        .name = "bSmoothReduction",
        .field = {[](const GallerySettings& s) -> OptionValue { return s.reduction == ReductionChoice::Smooth; },
                  [](GallerySettings& s, const OptionValue& value) {
                      s.reduction = std::get<bool>(value) ? ReductionChoice::Smooth : ReductionChoice::Classic;
                  }},
        .kind = OptionKind::Flag,
        .moment = ReadMoment::BeforeImage,
        .stored = {"Resize", "bSmoothReduction"},
    };
    return flag;
}

} // namespace

GallerySettings readStoredOptions(const RegistryTree& tree, QStringList* notes)
{
    GallerySettings settings = storedFirstStart();
    Reader reader(tree, notes);
    for (const Option& option : optionTable()) {
        if (option.isStored())
            reader.read(option, settings);
    }
    const Option& reduction = optionNamed(u"reduction");
    const RegistryKey* key = tree.findKey(sectionPath(reduction));
    // Presence alone counts: a reduction value that is there but unusable still keeps the earlier
    // flag from being read. This runs after the loop, when reduction still has its first-start
    // value for the flag's notes to show.
    if (key && !key->value(QLatin1String(reduction.stored.name)))
        reader.read(earlierSmoothReduction(), settings);
    return settings;
}

void writeStoredOptions(RegistryTree& tree, const GallerySettings& settings)
{
    const std::span<const Option> table = optionTable();
    for (const Option& option : table) {
        // Options with savedAfter are left to the inner loop, which writes them right behind the
        // option they name. With A, B and C in the table and C saved after A, the order is A, C,
        // B. It matters for values new to the tree, which setValue appends; existing ones keep
        // their place.
        if (!option.isStored() || option.stored.savedAfter)
            continue;
        writeOne(tree, option, settings);
        for (const Option& later : table) {
            // The section is compared too, as a value name is unique only within its key. qstrcmp
            // compares the characters, where == would compare pointers.
            if (later.isStored() && later.stored.savedAfter
                && qstrcmp(later.stored.section, option.stored.section) == 0
                && qstrcmp(later.stored.savedAfter, option.stored.name) == 0)
                writeOne(tree, later, settings);
        }
    }
}

} // namespace tovi
