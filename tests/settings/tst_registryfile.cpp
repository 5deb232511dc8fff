#include "RegFiles.h"
#include "settings/Messages.h"
#include "settings/StoredOptions.h"

#include <QStringEncoder>
#include <QTest>

using namespace tovi;

// The options file without a window: its format, its keys and values, its damage.
class TestRegistryFile : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void encodings_data();
    void encodings();
    void namesIgnoreCaseAndKeepSpelling();
    void unknownKeysAndValuesKept();
    void damagedLines_data();
    void damagedLines();
    void largeInputBounded();
};

void TestRegistryFile::roundTrip_data()
{
    QTest::addColumn<RegistryValue>("value");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("text with quotes and backslashes")
        << RegistryValue::text("Prefix", R"(say "hi" C:\dir\)")
        << QStringList{R"("Prefix"="say \"hi\" C:\\dir\\")"};
    // A quoted string cannot span lines here, so the text goes out as UTF-16LE bytes under kind 1:
    // a is 61,00, the line feed 0a,00, b 62,00 and the closing NUL 00,00.
    QTest::newRow("text with a line break stays on one line")
        << RegistryValue::text("Text", "a\nb") << QStringList{R"("Text"=hex(1):61,00,0a,00,62,00,00,00)"};
    QTest::newRow("text beyond ASCII in UTF-8")
        << RegistryValue::text("Text", QStringLiteral("© 2026 é")) << QStringList{"\"Text\"=\"© 2026 é\""};
    // In 32-bit two's complement -2 is fffffffe.
    QTest::newRow("negative dword as its bit pattern")
        << RegistryValue::dword("Width", -2) << QStringList{R"("Width"=dword:fffffffe)"};
    QTest::newRow("expandable text")
        << RegistryValue::text("Path", "%HOME%", RegExpandSz)
        << QStringList{R"("Path"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00)"};
    QTest::newRow("binary") << binaryValue("Blob", QByteArray("\x01\x02\xff", 3))
                            << QStringList{R"("Blob"=hex:01,02,ff)"};
    QTest::newRow("empty binary") << binaryValue("Blob", QByteArray()) << QStringList{R"("Blob"=hex:)"};
    // The length is passed because the data contains zero bytes, at which a plain C string would
    // end. The kind 0xb goes into the parentheses in hex, so it survives the round trip.
    QTest::newRow("unknown kind keeps its number")
        << binaryValue("Big", QByteArray("\x01\0\0\0\0\0\0\x80", 8), 0xb)
        << QStringList{R"("Big"=hex(b):01,00,00,00,00,00,00,80)"};
    QByteArray counting;
    for (int i = 0; i < 30; ++i)
        counting += char(i);
    // The name and "hex:" take 11 columns and 22 bytes take 66 more, which with the backslash
    // makes 78; a 23rd byte would make 81. The other 8 bytes follow on a line indented by two
    // spaces.
    QTest::newRow("long list continues within 80 columns")
        << binaryValue("Blob", counting)
        << QStringList{R"("Blob"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\)",
                       "  16,17,18,19,1a,1b,1c,1d"};
    // An empty name stands for the key's default value, written as @ without quotes.
    QTest::newRow("the default value") << RegistryValue::text("", "x") << QStringList{R"(@="x")"};
    // A dword has four bytes. The dword form could not show that there are just two here, so they
    // go out as a list under kind 4.
    QTest::newRow("dword of odd size kept byte for byte")
        << binaryValue("Width", QByteArray("\x01\x02", 2), RegDword) << QStringList{R"("Width"=hex(4):01,02)"};
    // As a quoted string this would come back with a NUL added, so the byte list keeps the
    // difference.
    QTest::newRow("text without its NUL kept byte for byte")
        << binaryValue("Text", QByteArray("a\0", 2), RegSz) << QStringList{R"("Text"=hex(1):61,00)"};
}

void TestRegistryFile::roundTrip()
{
    QFETCH(RegistryValue, value);
    QFETCH(QStringList, lines);
    RegistryTree tree;
    tree.createKey(MainKeyPath).setValue(value);
    const QByteArray bytes = writeRegistryFile(tree);
    QCOMPARE(bytes, regFile(QStringList{"[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi]"} + lines + QStringList{""}));

    // Reading the written bytes back must give an equal tree and no problems, so a row covers both
    // directions.
    const ParsedRegistryFile parsed = parseRegistryFile(bytes);
    QCOMPARE(parsed.problems, QList<RegistryProblem>());
    QVERIFY(parsed.tree == tree);
}

void TestRegistryFile::encodings_data()
{
    // The list in Note is broken by a backslash and goes on in an indented line, so the joining of
    // lines is tested in each encoding too.
    const QString text = QStringLiteral(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi\\Resize\\Thumb]\r\n"
        "\"Prefix\"=\"é_\"\r\n"
        "\"Width\"=dword:000000fa\r\n"
        "\"Note\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,\\\r\n"
        "  00,00\r\n\r\n");
    QStringEncoder utf16(QStringConverter::Utf16LE);
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("UTF-8") << text.toUtf8();
    QTest::newRow("UTF-8 with its mark") << "\xef\xbb\xbf" + text.toUtf8();
    // The encoder writes no byte order mark by default, so it is put in front by hand.
    QTest::newRow("UTF-16LE with its mark, as the Windows editor writes")
        << "\xff\xfe" + QByteArray(utf16(text));
    QTest::newRow("line feeds only") << QString(text).remove(u'\r').toUtf8();
}

void TestRegistryFile::encodings()
{
    QFETCH(QByteArray, bytes);
    const ParsedRegistryFile parsed = parseRegistryFile(bytes);
    QCOMPARE(parsed.problems, QList<RegistryProblem>());
    const RegistryKey* key = parsed.tree.findKey(MainKeyPath + "\\Resize\\Thumb");
    QVERIFY(key);
    QCOMPARE(key->values().size(), 3);
    QCOMPARE(key->value("Prefix")->textData().value_or(""), QStringLiteral("é_"));
    // 0xfa is 250. The fallback differs from the expected number, so a missing or wrongly typed
    // value fails the comparison.
    QCOMPARE(key->value("Width")->dwordData().value_or(-1), 250);
    QCOMPARE(key->value("Note")->type, quint32(RegExpandSz));
    QCOMPARE(key->value("Note")->textData().value_or(""), QStringLiteral("%HOME%"));
}

void TestRegistryFile::namesIgnoreCaseAndKeepSpelling()
{
    // Key and value name differ in case from the program's own spelling, and 0x10 must still be
    // found as font size 16.
    const ParsedRegistryFile parsed = parseRegistryFile(regFile({
        "[HKEY_CURRENT_USER\\SOFTWARE\\norvane\\TOVI\\Textoverlay]",
        "\"FONTSIZE\"=dword:00000010",
        "",
    }));
    QCOMPARE(parsed.problemCount, 0);
    QCOMPARE(readStoredOptions(parsed.tree).overlayFont.points, 16);

    RegistryTree tree = parsed.tree;
    // The first-start font size is 14, so 16 becomes 0000000e in its old place, and values not
    // there before follow it.
    writeStoredOptions(tree, storedFirstStart());
    const QString written = QString::fromUtf8(writeRegistryFile(tree));
    // The existing section and value keep their names; new keys take the existing spelling.
    QVERIFY(written.contains("[HKEY_CURRENT_USER\\SOFTWARE\\norvane\\TOVI\\Textoverlay]\r\n"
                             "\"FONTSIZE\"=dword:0000000e\r\n"
                             "\"Enabled_Full\"=dword:00000000\r\n"));
    QVERIFY(written.contains("[HKEY_CURRENT_USER\\SOFTWARE\\norvane\\TOVI\\HTML]\r\n"));
    QVERIFY(written.contains("[HKEY_CURRENT_USER\\SOFTWARE\\norvane\\TOVI]\r\n"));
    // The program's own spelling must not turn up, since it would mean a second key that differs
    // from the first in case alone.
    QVERIFY(!written.contains("TextOverlay", Qt::CaseSensitive));
    QVERIFY(!written.contains("Software", Qt::CaseSensitive));
    QCOMPARE(written.count("FontSize", Qt::CaseInsensitive), 1);
}

void TestRegistryFile::unknownKeysAndValuesKept()
{
    const QStringList otherKey{
        "[HKEY_CURRENT_USER\\Software\\Other]",
        "\"List\"=hex(7):61,00,00,00,00,00",
        "@=\"default\"",
        "",
    };
    // Width is stored as a string here, not as the dword the program writes. Saving 300 gives
    // 0000012c and changes the kind.
    const QStringList toviHead{
        "[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi\\Resize\\Thumb]",
        "\"Width\"=\"250\"",
        "\"Later\"=dword:00000007",
    };
    RegistryTree tree = parseRegistryFile(regFile(otherKey + toviHead)).tree;
    GallerySettings options = storedFirstStart();
    options.thumbWidth = 300;
    writeStoredOptions(tree, options);
    const QString written = QString::fromUtf8(writeRegistryFile(tree));
    // Comparing the start of the file covers the foreign key as a whole: its place before the
    // program's keys, its values and their order.
    QVERIFY2(written.startsWith(QString::fromUtf8(regFile(otherKey))), qPrintable(written));
    // Width keeps its place and takes the kind written; the unknown value stays after it.
    QVERIFY(written.contains("\"Width\"=dword:0000012c\r\n\"Later\"=dword:00000007\r\n\"Height\""));
}

void TestRegistryFile::damagedLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<RegistryProblem>>("problems");
    const QString key = "[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi]";
    const QString good = "\"Good\"=dword:00000001";
    QTest::newRow("first line missing")
        << (key + "\r\n" + good + "\r\n").toUtf8() << QList<RegistryProblem>{{1, msg::HeaderMissing}};
    QTest::newRow("first line of another format")
        << ("REGEDIT4\r\n\r\n" + key + "\r\n" + good + "\r\n").toUtf8()
        << QList<RegistryProblem>{{1, msg::HeaderUnknown}};
    QTest::newRow("lines of no known form")
        << regFile({key, "Width=5", "\"Open=dword:1", "\"A\"=\"unended", "\"B\"=\"a\\nb\"", "\"C\"=-",
                    "\"D\"=\"x\" junk", good})
        << QList<RegistryProblem>{{4, msg::UnknownLine}, {5, msg::UnknownLine}, {6, msg::UnknownLine},
                                  {7, msg::UnknownLine}, {8, msg::UnknownLine}, {9, msg::UnknownLine}};
    // In turn: a digit that is not hex, nine digits for a dword, a kind that is not hex, and a
    // byte of three digits.
    QTest::newRow("bad hex")
        << regFile({key, "\"A\"=hex:0g", "\"B\"=dword:123456789", "\"C\"=hex(x):00", "\"D\"=hex:100", good})
        << QList<RegistryProblem>{{4, msg::BadHex}, {5, msg::BadHex}, {6, msg::BadHex}, {7, msg::BadHex}};
    QTest::newRow("a list that goes on into a key")
        << regFile({key, "\"A\"=hex:01,\\", key, good})
        << QList<RegistryProblem>{{4, msg::BadHex}};
    QTest::newRow("value before any key")
        << regFile({"\"Stray\"=dword:00000001", key, good})
        << QList<RegistryProblem>{{3, msg::ValueBeforeKey}};
    // The key alone is reported. Its value is dropped without a problem of its own, so Good stays
    // 1 and does not become 2.
    QTest::newRow("key outside the user's root takes its values along")
        << regFile({key, good, "[HKEY_LOCAL_MACHINE\\Software\\Norvane\\Tovi]", "\"Good\"=dword:00000002"})
        << QList<RegistryProblem>{{5, msg::KeyOutsideUser}};
    // Refused are an empty part between two backslashes, the deletion form with a minus, and an
    // empty path.
    QTest::newRow("malformed keys")
        << regFile({"[HKEY_CURRENT_USER\\Software\\\\Tovi]", "[-HKEY_CURRENT_USER\\Software]", "[]", key, good})
        << QList<RegistryProblem>{{3, msg::UnknownLine}, {4, msg::UnknownLine}, {5, msg::UnknownLine}};
    // The lone byte e9 is é in Latin-1 but not valid UTF-8; that one line is lost and the next is
    // read.
    QTest::newRow("a line that is not UTF-8")
        << regFile({key}) + "\"Bad\"=\"caf\xe9\"\r\n" + good.toUtf8() + "\r\n"
        << QList<RegistryProblem>{{4, msg::NotUtf8}};
    QTest::newRow("comments and blank lines are no damage")
        << regFile({"; written by hand", key, "   ", good}) << QList<RegistryProblem>{};
}

void TestRegistryFile::damagedLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<RegistryProblem>, problems);
    const ParsedRegistryFile parsed = parseRegistryFile(bytes);
    QCOMPARE(parsed.problems, problems);
    QCOMPARE(parsed.problemCount, problems.size());
    // The rest is read, and nothing lands in a key it was not written under.
    QCOMPARE(parsed.tree.keys().size(), size_t(1));
    // front() relies on the size check above, since a failed QCOMPARE leaves the method.
    const RegistryKey& key = parsed.tree.keys().front();
    QCOMPARE(key.path(), MainKeyPath);
    QCOMPARE(key.values().size(), 1);
    QCOMPARE(key.value("Good")->dwordData().value_or(-1), 1);
}

void TestRegistryFile::largeInputBounded()
{
    QByteArray tooLarge = regFile({"[HKEY_CURRENT_USER\\Software\\Norvane\\Tovi]"});
    tooLarge += QByteArray(maxRegistryFileSize + 1 - tooLarge.size(), '\n');
    ParsedRegistryFile parsed = parseRegistryFile(tooLarge);
    QCOMPARE(parsed.problems, (QList<RegistryProblem>{{0, msg::TooLarge}}));
    QVERIFY(parsed.tree.keys().empty());

    tooLarge.chop(1);
    parsed = parseRegistryFile(tooLarge);
    QCOMPARE(parsed.problemCount, 0);
    QCOMPARE(parsed.tree.keys().size(), size_t(1));

    // Every line bad: the count is whole, the list stays short.
    QByteArray bad = regFile({});
    for (int i = 0; i < 1000; ++i)
        bad += "?\n";
    parsed = parseRegistryFile(bad);
    QCOMPARE(parsed.problemCount, 1000);
    QCOMPARE(parsed.problems.size(), maxListedProblems);
    QCOMPARE(parsed.problems.last().line, 2 + maxListedProblems);
}

QTEST_GUILESS_MAIN(TestRegistryFile)
#include "tst_registryfile.moc"
