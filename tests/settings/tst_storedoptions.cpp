/*
 * Checks how stored options are read from a registry tree and written back. The two table-driven
 * tests seed a tree in memory, call readStoredOptions and compare both the notes and the whole
 * GallerySettings with storedFirstStart() changed in a single field, so a value landing in the
 * wrong field fails too. The last two tests cover a tree with several values at once and a write
 * followed by a read. No state is shared between tests; each builds its own tree.
 */
#include "RegFiles.h"
#include "settings/StoredOptions.h"

#include <QTest>

using namespace tovi;

// The reading rules of the 29 stored values, on key trees made in code.
class TestStoredOptions : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the slot ending in _data first, then calls its partner once for each row, so
    // the two names must stay paired.
    void readsOneValue_data();
    void readsOneValue();
    void readsTheEarlierSmoothFlag_data();
    void readsTheEarlierSmoothFlag();
    void wrongKindDoesNotStopLoading();
    void writesEveryValueOfItsKind();
};

namespace {

// Looks an option up by section and name together, since a name alone is not unique: Width occurs
// in both Resize\Thumb and Resize\Full, with different limits.
const Option& row(const QString& section, const QString& name)
{
    for (const Option& option : optionTable()) {
        if (option.isStored() && section == QLatin1String(option.stored.section)
            && name == QLatin1String(option.stored.name))
            return option;
    }
    // qFatal ends the process, so a misspelt name in a data row stops the run here and no return
    // value is needed.
    qFatal("no stored option %s", qPrintable(name));
}

// An empty section stands for the main key itself; joining it like the others would leave a
// trailing backslash on the path.
RegistryTree treeWith(const QString& section, const RegistryValue& value)
{
    RegistryTree tree;
    tree.createKey(section.isEmpty() ? MainKeyPath : MainKeyPath + '\\' + section).setValue(value);
    return tree;
}

} // namespace

// In each row, loaded is the value the option must end up with and note the exact text of the
// single expected message, empty when none may appear. The section is empty for the main key.
void TestStoredOptions::readsOneValue_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<RegistryValue>("stored");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QVariant>("loaded");
    QTest::addColumn<QString>("note");
    const QString thumb = "Resize\\Thumb";
    // The length is passed because the zero bytes would otherwise end the literal. Read as a
    // little-endian dword these bytes are 250, so the binary row, which expects 200, proves that
    // the kind decides and not the content.
    const QByteArray fourBytes("\xfa\0\0\0", 4);
    auto text = [](const char* name, const QString& t) { return RegistryValue::text(name, t); };
    auto dword = [](const char* name, int n) { return RegistryValue::dword(name, n); };

    QTest::newRow("Width as dword 250") << thumb << dword("Width", 250) << true << QVariant(250) << "";
    QTest::newRow("Width as the text 250") << thumb << text("Width", "250") << true << QVariant(250) << "";
    QTest::newRow("Width as the text abc")
        << thumb << text("Width", "abc") << true << QVariant(200)
        << R"('Width' in "Resize\Thumb" is "abc", not a number; the default 200 is used.)";
    QTest::newRow("Width as binary")
        << thumb << binaryValue("Width", fourBytes) << true << QVariant(200)
        << R"(Invalid data type for 'Width' in "Resize\Thumb"; the default 200 is used.)";
    // For a number, plain text "250" is accepted but expandable text is not; a text option further
    // down accepts the expandable kind.
    QTest::newRow("Width as expandable text")
        << thumb << RegistryValue::text("Width", "250", RegExpandSz) << true << QVariant(200)
        << R"(Invalid data type for 'Width' in "Resize\Thumb"; the default 200 is used.)";
    // With present false the dword is never put into the tree; only its name is used, to find the
    // option.
    QTest::newRow("Width absent") << thumb << dword("Width", 250) << false << QVariant(200) << "";
    QTest::newRow("Width below its range")
        << thumb << dword("Width", -5) << true << QVariant(1)
        << R"('Width' in "Resize\Thumb" is -5, outside 1..1000; 1 is used.)";
    QTest::newRow("full-size Width above its range")
        << "Resize\\Full" << dword("Width", 20000) << true << QVariant(10000)
        << R"('Width' in "Resize\Full" is 20000, outside 1..10000; 10000 is used.)";
    QTest::newRow("Quality above its range")
        << thumb << dword("Quality", 101) << true << QVariant(100)
        << R"('Quality' in "Resize\Thumb" is 101, outside 0..100; 100 is used.)";
    QTest::newRow("IndexType 1") << "HTML" << dword("IndexType", 1) << true << QVariant(1) << "";
    QTest::newRow("IndexType 2") << "HTML" << dword("IndexType", 2) << true << QVariant(2) << "";
    // An unknown choice goes to a fixed fallback instead of the nearest limit. Here both would
    // give 3, but Reduction 7 below gives 0, not 2.
    QTest::newRow("IndexType 7 is Other:")
        << "HTML" << dword("IndexType", 7) << true << QVariant(3)
        << R"('IndexType' in "HTML" is 7, not 1, 2 or 3; 3 ("Other:") is used.)";
    QTest::newRow("Columns 0")
        << "HTML" << dword("Columns", 0) << true << QVariant(1)
        << R"('Columns' in "HTML" is 0, outside 1..100; 1 is used.)";
    QTest::newRow("Columns 500")
        << "HTML" << dword("Columns", 500) << true << QVariant(100)
        << R"('Columns' in "HTML" is 500, outside 1..100; 100 is used.)";
    QTest::newRow("Rows as a text with blanks and a sign") << "HTML" << text("Rows", "  +7") << true << QVariant(7) << "";
    QTest::newRow("boolean 0") << "HTML" << dword("bMultiPages", 0) << true << QVariant(false) << "";
    QTest::newRow("boolean 1") << "HTML" << dword("bComments", 1) << true << QVariant(true) << "";
    QTest::newRow("boolean 5 is true") << "HTML" << dword("bComments", 5) << true << QVariant(true) << "";
    // Four zero bytes would mean false if they were decoded, so the expected true can only come
    // from the default.
    QTest::newRow("boolean as binary")
        << "HTML" << binaryValue("bLoadIndex", QByteArray(4, '\0')) << true << QVariant(true)
        << R"(Invalid data type for 'bLoadIndex' in "HTML"; the default 1 is used.)";
    QTest::newRow("upright 0") << "Resize" << dword("bUpright", 0) << true << QVariant(false) << "";
    QTest::newRow("colour profiles absent") << "Resize" << dword("bColourProfiles", 0) << false << QVariant(true) << "";
    QTest::newRow("Reduction 2") << "Resize" << dword("Reduction", 2) << true << QVariant(2) << "";
    QTest::newRow("Reduction 7 is Classic")
        << "Resize" << dword("Reduction", 7) << true << QVariant(0)
        << R"('Reduction' in "Resize" is 7, not 0, 1 or 2; 0 ("Classic") is used.)";
    QTest::newRow("FontSize 0")
        << "TextOverlay" << dword("FontSize", 0) << true << QVariant(1)
        << R"('FontSize' in "TextOverlay" is 0, outside 1..512; 1 is used.)";
    QTest::newRow("FontSize 100000")
        << "TextOverlay" << dword("FontSize", 100000) << true << QVariant(512)
        << R"('FontSize' in "TextOverlay" is 100000, outside 1..512; 512 is used.)";
    QTest::newRow("text as dword")
        << thumb << dword("Suffix", 1) << true << QVariant("_tn")
        << R"(Invalid data type for 'Suffix' in "Resize\Thumb"; the default "_tn" is used.)";
    QTest::newRow("expandable text is not expanded")
        << "TextOverlay" << RegistryValue::text("Text", "%HOME% ©", RegExpandSz) << true << QVariant("%HOME% ©") << "";
    // The bytes are UTF-16 little-endian: a, b, NUL, c, NUL. The explicit length 10 keeps the
    // zeros in the array, and reading must stop before the c.
    QTest::newRow("text ends at its first NUL")
        << "TextOverlay" << binaryValue("Text", QByteArray("a\0b\0\0\0c\0\0\0", 10), RegSz) << true << QVariant("ab") << "";
    // The default folder depends on the account running the test, so the expected note is put
    // together at run time.
    QTest::newRow("a folder of the wrong kind")
        << "" << dword("SourceDir", 1) << true << QVariant(QDir::homePath())
        << QStringLiteral("Invalid data type for 'SourceDir' in the main key; the default \"%1\" is used.")
               .arg(QDir::homePath());
}

void TestStoredOptions::readsOneValue()
{
    QFETCH(QString, section);
    QFETCH(RegistryValue, stored);
    QFETCH(bool, present);
    QFETCH(QVariant, loaded);
    QFETCH(QString, note);

    QStringList notes;
    // Creates the section key even for the absent rows, so these test a missing value in an
    // existing key. The extra value Unknown must be passed over without a note.
    RegistryTree tree = treeWith(section, RegistryValue::dword("Unknown", 1));
    if (present)
        tree.createKey(sectionPath(row(section, stored.name))).setValue(stored);
    const GallerySettings options = readStoredOptions(tree, &notes);
    QCOMPARE(notes, note.isEmpty() ? QStringList() : QStringList{note});

    // The value read, and every other value at its default.
    GallerySettings expected = storedFirstStart();
    const Option& option = row(section, stored.name);
    // The setter gets a QString, bool or int according to the option's kind; choices such as
    // IndexType go in as int.
    if (option.kind == OptionKind::Text)
        option.field.set(expected, loaded.toString());
    else if (option.kind == OptionKind::Flag)
        option.field.set(expected, loaded.toBool());
    else
        option.field.set(expected, loaded.toInt());
    QVERIFY(options == expected);
}

// Reduction took the place of the flag bSmoothReduction; the flag counts only without it.
void TestStoredOptions::readsTheEarlierSmoothFlag_data()
{
    QTest::addColumn<QList<RegistryValue>>("stored");
    QTest::addColumn<int>("reduction");
    QTest::addColumn<QString>("note");
    const auto flag = [](int n) { return RegistryValue::dword("bSmoothReduction", n); };
    const auto reduction = [](int n) { return RegistryValue::dword("Reduction", n); };
    QTest::newRow("flag 1") << QList{flag(1)} << 1 << "";
    QTest::newRow("flag 5") << QList{flag(5)} << 1 << "";
    QTest::newRow("flag 0") << QList{flag(0)} << 0 << "";
    QTest::newRow("flag as text")
        << QList{RegistryValue::text("bSmoothReduction", "x")} << 0
        << R"('bSmoothReduction' in "Resize" is "x", not a number; the default 0 is used.)";
    // In these three rows the flag and Reduction disagree, so the result shows which one won, and
    // no note is expected about the ignored flag.
    QTest::newRow("flag 1 and Reduction 0") << QList{flag(1), reduction(0)} << 0 << "";
    QTest::newRow("flag 1 and Reduction 2") << QList{flag(1), reduction(2)} << 2 << "";
    QTest::newRow("flag 0 and Reduction 1") << QList{flag(0), reduction(1)} << 1 << "";
}

void TestStoredOptions::readsTheEarlierSmoothFlag()
{
    QFETCH(QList<RegistryValue>, stored);
    QFETCH(int, reduction);
    QFETCH(QString, note);
    RegistryTree tree;
    RegistryKey& key = tree.createKey(MainKeyPath + "\\Resize");
    for (const RegistryValue& value : stored)
        key.setValue(value);
    QStringList notes;
    const GallerySettings options = readStoredOptions(tree, &notes);
    QCOMPARE(int(options.reduction), reduction);
    QCOMPARE(notes, note.isEmpty() ? QStringList() : QStringList{note});
    GallerySettings expected = storedFirstStart();
    // The reduction was checked above, so it is copied here to let the comparison cover the
    // remaining fields only.
    expected.reduction = options.reduction;
    QVERIFY(options == expected);
}

// One unreadable value must not keep later ones from loading: Width falls back to 200, Columns 500
// is cut to 100 and the title flag is still read. The two notes belong to Width and Columns.
void TestStoredOptions::wrongKindDoesNotStopLoading()
{
    RegistryTree tree = treeWith("Resize\\Thumb", binaryValue("Width", "x"));
    RegistryKey& html = tree.createKey(MainKeyPath + "\\HTML");
    html.setValue(RegistryValue::dword("Columns", 500));
    html.setValue(RegistryValue::dword("bImageCountInTitle", 0));
    QStringList notes;
    const GallerySettings options = readStoredOptions(tree, &notes);
    QCOMPARE(options.thumbWidth, 200);
    QCOMPARE(options.columns, 100);
    QCOMPARE(options.countInTitle, false);
    QCOMPARE(notes.size(), 2);
    QVERIFY(notes[0].startsWith("Invalid data type for 'Width'"));
}

void TestStoredOptions::writesEveryValueOfItsKind()
{
    // Over values of other kinds, the written ones take their table kind.
    RegistryTree tree = treeWith("Resize\\Thumb", RegistryValue::text("Width", "250"));
    tree.createKey(MainKeyPath + "\\HTML").setValue(binaryValue("bComments", "\x01"));
    GallerySettings options = storedFirstStart();
    options.thumbWidth = 321;
    options.imageComments = true;
    options.overlayText = "line\nbreak";
    writeStoredOptions(tree, options);

    QStringList notes;
    QVERIFY(readStoredOptions(tree, &notes) == options);
    QCOMPARE(notes, QStringList());
    // Counts the values under every key, so one left out or written under an extra name changes
    // the total, as would a seeded value kept beside its replacement.
    int written = 0;
    for (const RegistryKey& key : tree.keys())
        written += key.values().size();
    QCOMPARE(written, 41);
    const RegistryValue* width = tree.findKey(MainKeyPath + "\\Resize\\Thumb")->value("Width");
    // Reading back cannot prove the kind, because a number stored as text loads without a note;
    // the type has to be checked directly.
    QCOMPARE(width->type, quint32(RegDword));
    QCOMPARE(tree.findKey(MainKeyPath + "\\HTML")->value("bComments")->dwordData().value_or(-1), 1);
}

// Supplies a main() that needs no GUI. The moc include after it is required because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestStoredOptions)
#include "tst_storedoptions.moc"
