/*
 * Runs four data-driven QtTest checks, each once per entry of optionTable(). addRows() tags every
 * data row with the option's name, and option() turns the current tag back into the table entry,
 * so the test bodies hold no option-specific code. The three round trips take a value from
 * otherValue(), push it through the window, the options tree or the command line, and compare what
 * comes back through the entry's field accessor. QtTest calls init() and cleanup() around each
 * data row, so no row sees a window changed by another.
 */
#include "ScriptedDialogs.h"
#include "cli/CliOptions.h"
#include "settings/StoredOptions.h"
#include "ui/Main.h"
#include "ui/OptionBinder.h"
#include "ui/UpDown.h"

#include <QAbstractButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <algorithm>

using namespace tovi;

// Every row of the options table against the window's form, the options file and
// tovi-cli: a row that names a control, a range or a flag wrongly fails here.
class TestOptionTable : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void formHasTheDesignedValueAndRange_data() { addRows(); }
    void formHasTheDesignedValueAndRange();
    void windowRoundTrip_data() { addRows(); }
    void windowRoundTrip();
    void storeRoundTrip_data() { addRows(); }
    void storeRoundTrip();
    void cliRoundTrip_data() { addRows(); }
    void cliRoundTrip();

private:
    // One row per option, tagged with its name.
    static void addRows();
    // Callable only while a data row is running, since it looks the option up by the current tag.
    static const Option& option();

    // Declared before m_main, so that the window is destroyed first.
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Main> m_main;
};

namespace {

// A value of the option's kind other than its first-start one, within its range.
OptionValue otherValue(const Option& option)
{
    // Differing from the first-start value matters: a value lost on the way would otherwise go
    // unnoticed. With a range of 0 to 10, a first value of 4 gives 5, and 10 wraps to 0 so the
    // result stays in range.
    const OptionValue first = option.firstStart();
    switch (option.kind) {
    case OptionKind::Flag:
        return !std::get<bool>(first);
    case OptionKind::Integer: {
        const int value = std::get<int>(first);
        return option.hasRange() && value == option.max ? option.min : value + 1;
    }
    // Differs from the first value only if the first and last choices have different values.
    case OptionKind::Choice:
        return option.choices.front().value == std::get<int>(first) ? option.choices.back().value
                                                                   : option.choices.front().value;
    case OptionKind::Text:
        break;
    }
    // The accented letter, quotes and spaces exercise encoding and quoting, and the name makes the
    // text distinct for each option.
    return QStringLiteral("é \"x\" %1").arg(QLatin1String(option.name));
}

// Comparing strings lets a failed QCOMPARE print both values.
QString shown(const OptionValue& value)
{
    return shownValue(value);
}

} // namespace

void TestOptionTable::init()
{
    // No options file: the controls keep their designed values.
    m_dialogs = ScriptedDialogs();
    // The previous window is already gone here, because cleanup() reset it before init() replaced
    // the dialogs.
    m_main = std::make_unique<Main>(m_dialogs, QString());
}

void TestOptionTable::cleanup()
{
    m_main.reset();
}

void TestOptionTable::addRows()
{
    // QtTest needs a column before newRow(); the tests themselves read the tag instead.
    QTest::addColumn<QString>("name");
    for (const Option& option : optionTable())
        QTest::newRow(option.name) << QString::fromLatin1(option.name);
}

const Option& TestOptionTable::option()
{
    return optionNamed(QString::fromLatin1(QTest::currentDataTag()));
}

void TestOptionTable::formHasTheDesignedValueAndRange()
{
    const Option& row = option();
    if (!OptionBinder::isBound(row))
        QSKIP("the window's own code moves it");
    const OptionBinder binder(m_main.get());
    QCOMPARE(shown(binder.controlValue(row)), shown(row.designedValue()));
    // A choice is spread over one button per value, so each button is checked and the
    // single-control lookup below is skipped.
    if (row.kind == OptionKind::Choice) {
        for (const OptionChoice& choice : row.choices) {
            auto* button = m_main->findChild<QAbstractButton*>(QLatin1String(choice.control));
            QVERIFY2(button, choice.control);
            // The caption may carry its Alt key's "&".
            QCOMPARE(QString(button->text()).remove(QLatin1Char('&')), QString::fromUtf8(choice.caption));
        }
        return;
    }
    QWidget* control = m_main->findChild<QWidget*>(QLatin1String(row.control));
    QVERIFY(control);
    std::optional<std::pair<int, int>> range;
    if (auto* spin = qobject_cast<QSpinBox*>(control))
        range = {spin->minimum(), spin->maximum()};
    else if (auto* bar = qobject_cast<QSlider*>(control))
        range = {bar->minimum(), bar->maximum()};
    else if (auto* upDown = qobject_cast<UpDown*>(control))
        range = {upDown->minimum(), upDown->maximum()};
    // Works both ways: an integer option must name one of these three ranged controls, and a flag
    // or text option must not.
    QCOMPARE(range.has_value(), row.kind == OptionKind::Integer);
    if (range)
        QCOMPARE(*range, std::make_pair(row.min, row.max));
}

void TestOptionTable::windowRoundTrip()
{
    const Option& row = option();
    if (!OptionBinder::isBound(row) || !row.isStored())
        QSKIP("not loaded from the options file");
    GallerySettings given = storedFirstStart();
    row.field.set(given, otherValue(row));
    const OptionBinder binder(m_main.get());
    binder.loadStored(given);
    // Starts as a separate object, so the changed value can only arrive by way of the controls.
    GallerySettings read;
    binder.read(read, OptionBinder::Purpose::Store);
    QCOMPARE(shown(row.field.get(read)), shown(otherValue(row)));
}

void TestOptionTable::storeRoundTrip()
{
    const Option& row = option();
    if (!row.isStored())
        QSKIP(row.note);
    GallerySettings given = storedFirstStart();
    row.field.set(given, otherValue(row));
    RegistryTree tree;
    writeStoredOptions(tree, given);
    QStringList notes;
    // Compares the whole settings, so a row that disturbs another option's stored value fails too.
    QVERIFY(readStoredOptions(tree, &notes) == given);
    QCOMPARE(notes, QStringList());
}

void TestOptionTable::cliRoundTrip()
{
    const Option& row = option();
    const CliForm form = row.cli.form;
    if (form == CliForm::None || form == CliForm::Explicit)
        QSKIP("not a generic flag");
    const OptionValue value = otherValue(row);
    const QString flag = QStringLiteral("--") + QLatin1String(row.cli.flag);
    // A plain flag stays without an operand. A size option with the value 641 passes "641x7". The
    // choice lookup always finds a match, as otherValue() picks from the same list.
    QStringList arguments{flag};
    if (form == CliForm::Size)
        arguments << QString::number(std::get<int>(value)) + QStringLiteral("x7");
    else if (form == CliForm::Choice)
        arguments << QString::fromLatin1(
            std::find_if(row.choices.begin(), row.choices.end(),
                         [&](const OptionChoice& c) { return c.value == std::get<int>(value); })
                ->name);
    else if (form != CliForm::Flag)
        arguments << (row.kind == OptionKind::Text ? std::get<QString>(value)
                                                    : QString::number(std::get<int>(value)));
    const CliOptions without = parseCliOptions({"/a", "/b"});
    const CliOptions with = parseCliOptions(arguments + QStringList{"/a", "/b"});
    QCOMPARE(with.error, QString());
    // A flag may switch its option off: if flagSets is false, giving it must yield false and
    // omitting it true. The value from otherValue() plays no part here.
    if (form == CliForm::Flag) {
        QCOMPARE(shown(row.field.get(with.settings)), shown(row.cli.flagSets));
        QCOMPARE(shown(row.field.get(without.settings)), shown(!row.cli.flagSets));
        return;
    }
    QCOMPARE(shown(row.field.get(without.settings)), shown(row.firstStart()));
    QCOMPARE(shown(row.field.get(with.settings)), shown(value));
    // The second number of the size belongs to the next table entry, so the two must stay adjacent
    // and option() must return a reference into the table, not to a copy.
    if (form == CliForm::Size)
        QCOMPARE((&row + 1)->field.get(with.settings), OptionValue(7));
}

QTEST_MAIN(TestOptionTable)
#include "tst_optiontable.moc"
