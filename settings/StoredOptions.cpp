#include "settings/StoredOptions.h"

#include "settings/Messages.h"

#include <algorithm>

namespace tovi {

namespace {

using O = StoredOptions;
using K = StoredKind;
namespace d = defaults;

// The text overlay's section is created as "TextOverlay" and was always read as
// "Textoverlay"; key names ignore case, so both are this one row's section.
const std::array<StoredOption, StoredOptionCount> table{{
    {"", "SourceDir", K::Text, &O::SourceDir, 0, -1, false, "dirView"},
    {"", "DestinationDir", K::Text, &O::DestinationDir, 0, -1, false, "edDestPath"},
    {"Resize\\Thumb", "Width", K::Integer, &O::ThumbWidth, d::SideMin, d::ThumbSideMax, false, "edWidthThumb"},
    {"Resize\\Thumb", "Height", K::Integer, &O::ThumbHeight, d::SideMin, d::ThumbSideMax, false, "edHeightThumb"},
    {"Resize\\Thumb", "Prefix", K::Text, &O::ThumbPrefix, 0, -1, false, "edPrefixThumb"},
    {"Resize\\Thumb", "Suffix", K::Text, &O::ThumbSuffix, 0, -1, false, "edSuffixThumb"},
    {"Resize\\Thumb", "Quality", K::Integer, &O::ThumbQuality, d::QualityMin, d::QualityMax, false, "tBarQualityThumb"},
    {"Resize\\Thumb", "NoThumbEnlarge", K::Boolean, &O::NoThumbEnlarge, 0, -1, false, "chkNoThumbEnlarge"},
    {"Resize\\Full", "bResize", K::Boolean, &O::bResize, 0, -1, false, "rbtnResizeFull"},
    {"Resize\\Full", "Width", K::Integer, &O::FullWidth, d::SideMin, d::FullSideMax, false, "edWidthFull"},
    {"Resize\\Full", "Height", K::Integer, &O::FullHeight, d::SideMin, d::FullSideMax, false, "edHeightFull"},
    {"Resize\\Full", "NoFullEnlarge", K::Boolean, &O::NoFullEnlarge, 0, -1, false, "chkNoFullEnlarge"},
    {"Resize\\Full", "Quality", K::Integer, &O::FullQuality, d::QualityMin, d::QualityMax, false, "tBarQualityFull"},
    {"TextOverlay", "Enabled_Full", K::Boolean, &O::bTextOverlay, 0, -1, false, "chkTextOverlay"},
    {"TextOverlay", "Text", K::Text, &O::OverlayText, 0, -1, false, "edTextOverlay"},
    {"TextOverlay", "FontName", K::Text, &O::FontName, 0, -1, false, "dlgOverlayFont"},
    {"TextOverlay", "FontSize", K::Integer, &O::FontSize, d::FontSizeMin, d::FontSizeMax, false, "dlgOverlayFont"},
    {"HTML", "bImageHTML", K::Boolean, &O::bImageHTML, 0, -1, false, "rbtnHTMLForFullImages"},
    {"HTML", "bComments", K::Boolean, &O::bComments, 0, -1, false, "chkImageText"},
    {"HTML", "bMultiPages", K::Boolean, &O::bMultiPages, 0, -1, false, "chkHTMLPages"},
    {"HTML", "bLoadIndex", K::Boolean, &O::bLoadIndex, 0, -1, false, "chkLoadIndex"},
    {"HTML", "Columns", K::Integer, &O::Columns, d::LayoutMin, d::LayoutMax, false, "udHTMLColumns"},
    {"HTML", "Rows", K::Integer, &O::Rows, d::LayoutMin, d::LayoutMax, false, "udHTMLRows"},
    {"HTML", "IndexType", K::Integer, &O::IndexType, d::IndexType, d::IndexTypeOther, true, "rbtnThumbPageName1"},
    {"HTML", "ThumbIndexName", K::Text, &O::ThumbIndexName, 0, -1, false, "edThumbpageName"},
    {"HTML", "bImageCountInTitle", K::Boolean, &O::bImageCountInTitle, 0, -1, false, "chkImageCountInTitle"},
    {"Resize", "bUpright", K::Boolean, &O::bUpright, 0, -1, false, "chkUpright"},
    {"Resize", "bColourProfiles", K::Boolean, &O::bColourProfiles, 0, -1, false, "chkColourProfiles"},
    {"Resize", "bSmoothReduction", K::Boolean, &O::bSmoothReduction, 0, -1, false, "chkSmoothReduction"},
}};

const std::array<const StoredOption*, StoredOptionCount> saveOrder = [] {
    std::array<const StoredOption*, StoredOptionCount> rows{};
    // Loading reads bImageCountInTitle after the other HTML values; saving writes it after bComments.
    const int order[StoredOptionCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                          15, 16, 17, 18, 25, 19, 20, 21, 22, 23, 24, 26, 27, 28};
    for (int i = 0; i < StoredOptionCount; ++i)
        rows[i] = &table[order[i]];
    return rows;
}();

// Blanks may lead and a sign may come before the digits; nothing may follow them.
std::optional<int> decimalInteger(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    qsizetype digits = start;
    if (digits < text.size() && (text[digits] == u'+' || text[digits] == u'-'))
        ++digits;
    if (digits == text.size())
        return std::nullopt;
    for (qsizetype i = digits; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int n = QStringView(text).sliced(start).toInt(&ok, 10);
    return ok ? std::optional<int>(n) : std::nullopt;
}

QString sectionName(const StoredOption& option)
{
    return *option.section ? QStringLiteral("\"%1\"").arg(QLatin1String(option.section))
                            : msg::MainKey;
}

QString shown(const std::variant<QString, int, bool>& value)
{
    if (const auto* text = std::get_if<QString>(&value))
        return QStringLiteral("\"%1\"").arg(*text);
    if (const auto* flag = std::get_if<bool>(&value))
        return QString::number(*flag ? 1 : 0);
    return QString::number(std::get<int>(value));
}

class Reader {
public:
    Reader(const RegistryTree& tree, QStringList* notes) : m_tree(tree), m_notes(notes) {}

    void read(const StoredOption& option, StoredOptions& options)
    {
        const RegistryKey* key = m_tree.findKey(sectionPath(option));
        const RegistryValue* value = key ? key->value(QLatin1String(option.name)) : nullptr;
        std::visit([&](auto field) { readInto(option, value, options.*field); }, option.field);
    }

private:
    void note(const QString& text)
    {
        if (m_notes)
            m_notes->append(text);
    }

    void wrongKind(const StoredOption& option, const QString& shownDefault)
    {
        note(msg::InvalidDataType.arg(QLatin1String(option.name), sectionName(option), shownDefault));
    }

    void readInto(const StoredOption& option, const RegistryValue* value, QString& field)
    {
        if (!value)
            return;
        if (const std::optional<QString> text = value->textData())
            field = *text;
        else
            wrongKind(option, shown(field));
    }

    void readInto(const StoredOption& option, const RegistryValue* value, bool& field)
    {
        int number = field ? 1 : 0;
        readInteger(option, value, number, shown(field));
        field = number != 0;
    }

    void readInto(const StoredOption& option, const RegistryValue* value, int& field)
    {
        if (!readInteger(option, value, field, shown(field)) || option.min > option.max)
            return;
        if (field >= option.min && field <= option.max)
            return;
        const QString name = QLatin1String(option.name);
        if (option.outsideIsLast) {
            note(msg::IndexTypeOther.arg(name, sectionName(option)).arg(field));
            field = option.max;
            return;
        }
        const int limited = std::clamp(field, option.min, option.max);
        note(msg::OutOfRange.arg(name, sectionName(option))
                 .arg(field)
                 .arg(option.min)
                 .arg(option.max)
                 .arg(limited));
        field = limited;
    }

    // True when a stored number was taken; otherwise number keeps the default.
    bool readInteger(const StoredOption& option, const RegistryValue* value, int& number,
                     const QString& shownDefault)
    {
        if (!value)
            return false;
        if (const std::optional<qint32> n = value->dwordData()) {
            number = *n;
            return true;
        }
        if (value->type != RegSz) {
            wrongKind(option, shownDefault);
            return false;
        }
        const QString text = value->textData().value_or(QString());
        if (const std::optional<int> n = decimalInteger(text)) {
            number = *n;
            return true;
        }
        note(msg::NotANumber.arg(QLatin1String(option.name), sectionName(option), text, shownDefault));
        return false;
    }

    const RegistryTree& m_tree;
    QStringList* m_notes;
};

} // namespace

const std::array<StoredOption, StoredOptionCount>& storedOptionTable()
{
    return table;
}

const std::array<const StoredOption*, StoredOptionCount>& storedOptionsInSaveOrder()
{
    return saveOrder;
}

QString sectionPath(const StoredOption& option)
{
    return *option.section ? MainKeyPath + u'\\' + QLatin1String(option.section) : MainKeyPath;
}

StoredOptions readStoredOptions(const RegistryTree& tree, QStringList* notes)
{
    StoredOptions options;
    Reader reader(tree, notes);
    for (const StoredOption& option : table)
        reader.read(option, options);
    return options;
}

void writeStoredOptions(RegistryTree& tree, const StoredOptions& options)
{
    for (const StoredOption* option : saveOrder) {
        RegistryKey& key = tree.createKey(sectionPath(*option));
        const QString name = QLatin1String(option->name);
        if (const auto* text = std::get_if<QString StoredOptions::*>(&option->field))
            key.setValue(RegistryValue::text(name, options.**text));
        else if (const auto* number = std::get_if<int StoredOptions::*>(&option->field))
            key.setValue(RegistryValue::dword(name, options.**number));
        else
            key.setValue(RegistryValue::dword(name, options.*std::get<bool StoredOptions::*>(option->field) ? 1 : 0));
    }
}

} // namespace tovi
