/*
 * Checks how a list of tovi-cli arguments becomes a CliOptions value: the action, the gallery
 * settings, the yes and quiet switches, the image comments and the error text. The tests hand
 * parseCliOptions a literal list, without a program name, and compare the fields that come back.
 * Two of them take their lists from tables of rows: one of lists that must end in UsageError, one
 * of the ways to choose a reduction. The last test holds the usage text against the option table.
 */
#include "cli/CliOptions.h"
#include "engine/Options.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tovi;

// QTest keeps the cells of a data row by metatype, so addColumn and QFETCH with this enum rely on
// the declaration. The macro has to stand outside any namespace, hence the qualified name.
Q_DECLARE_METATYPE(tovi::ReductionChoice)

class TestCliOptions : public QObject {
    Q_OBJECT
private slots:
    void defaultsAreTheWindowsFirstStart();
    void readsOptions();
    // Qt Test calls the _data slot first and then refusesBadUsage once per row. The two are paired
    // by name alone, so rename them together.
    void refusesBadUsage_data();
    void refusesBadUsage();
    void readsReduction_data();
    void readsReduction();
    void readsPasswordAndComments();
    void helpComesFromTheTable();
};

void TestCliOptions::defaultsAreTheWindowsFirstStart()
{
    const CliOptions o = parseCliOptions({"photos", "web/"});
    QCOMPARE(o.action, CliOptions::Action::Run);
    const GallerySettings& s = o.settings;
    // Relative folders are resolved against the current directory and end in exactly one slash,
    // whether it was typed ("web/") or not ("photos").
    QCOMPARE(s.sourceFolder, QDir::current().absoluteFilePath("photos") + "/");
    QCOMPARE(s.destinationFolder, QDir::current().absoluteFilePath("web") + "/");
    QCOMPARE(QSize(s.thumbWidth, s.thumbHeight), QSize(200, 200));
    QCOMPARE(QSize(s.fullWidth, s.fullHeight), QSize(600, 600));
    QCOMPARE(s.thumbSuffix, QStringLiteral("_tn"));
    QCOMPARE(s.thumbQuality, 80);
    QCOMPARE(s.fullQuality, 80);
    // Switches joined in one QVERIFY fail as a whole: the report shows the expression, not which
    // of them changed.
    QVERIFY(s.resizeFull && s.neverEnlargeThumbs && s.neverEnlargeFull && s.imagePages && s.splitPages);
    QVERIFY(s.countInTitle);
    QVERIFY(s.turnUpright && s.keepColourProfiles && s.reduction == ReductionChoice::Classic);
    QVERIFY(!s.stampText && !s.stampPicture && !s.passwordProtect && !s.imageComments && !s.openIndexAfterRun);
    QCOMPARE(QSize(s.columns, s.rows), QSize(5, 6));
    QCOMPARE(s.indexPageName, QStringLiteral("index.html"));
    QCOMPARE(s.overlayFont, OverlayFont());
    QVERIFY(!o.yes && !o.quiet);
}

// The values differ from the defaults tested above, so that an option read but not stored is
// noticed. An exception is --rows, whose expected 6 is also the default. The qualities 0 and 100
// are the two ends of the accepted range; 101 is refused in refusesBadUsage_data.
void TestCliOptions::readsOptions()
{
    const CliOptions o = parseCliOptions(
        {"--title", "Holiday", "--subtitle", "Summer", "--thumb-size", "120x90", "--full-size",
         "800x700", "--thumb-prefix", "t_", "--thumb-suffix", "", "--thumb-quality", "0",
         "--full-quality", "100", "--thumb-enlarge", "--full-enlarge", "--keep-size",
         "--thumbs-only", "--text", "© 2026 Ana", "--font", "Liberation Serif,20,bold,italic,#202020",
         "--picture", "/logo.gif", "--columns", "  7", "--rows", "x", "--single-page",
         "--index-name", "gallery.htm", "--no-count-in-title", "--no-upright", "--no-colour-profile",
         "--smooth", "--page-style", "modern", "--yes", "--open", "-q", "/a", "/b"});
    QCOMPARE(o.action, CliOptions::Action::Run);
    const GallerySettings& s = o.settings;
    QCOMPARE(s.title, QStringLiteral("Holiday"));
    QCOMPARE(s.subtitle, QStringLiteral("Summer"));
    QCOMPARE(QSize(s.thumbWidth, s.thumbHeight), QSize(120, 90));
    QCOMPARE(QSize(s.fullWidth, s.fullHeight), QSize(800, 700));
    QCOMPARE(s.thumbPrefix, QStringLiteral("t_"));
    QCOMPARE(s.thumbSuffix, QString());
    QCOMPARE(s.thumbQuality, 0);
    QCOMPARE(s.fullQuality, 100);
    // These settings start as true, and the switches given here turn them off.
    QVERIFY(!s.neverEnlargeThumbs && !s.neverEnlargeFull && !s.resizeFull && !s.imagePages && !s.splitPages);
    // No separate switch asks for stamping: giving --text or --picture a value also turns on its
    // flag.
    QVERIFY(s.stampText && s.stampPicture && s.openIndexAfterRun && !s.countInTitle);
    QVERIFY(!s.turnUpright && !s.keepColourProfiles && s.reduction == ReductionChoice::Smooth);
    QCOMPARE(s.pageStyle, PageStyleChoice::Modern);
    QCOMPARE(s.overlayText, QStringLiteral("© 2026 Ana"));
    QCOMPARE(s.overlayPicture, QStringLiteral("/logo.gif"));
    // The font argument is split at commas: face, points, then styles and colour. The face may
    // hold a space, and #202020 gives 0x20 for red, green and blue.
    OverlayFont font;
    font.face = QStringLiteral("Liberation Serif");
    font.points = 20;
    font.bold = font.italic = true;
    font.color = qRgb(0x20, 0x20, 0x20);
    QCOMPARE(s.overlayFont, font);
    QCOMPARE(s.columns, 7); // read as the window reads its edit
    QCOMPARE(s.rows, 6);    // not a number: the window's fallback
    QCOMPARE(s.indexPageName, QStringLiteral("gallery.htm"));
    QVERIFY(o.yes && o.quiet);
    QCOMPARE(s.sourceFolder, QStringLiteral("/a/"));
}

// Apart from the two rows about the number of folders, each list ends in two folders, so that the
// mistake named by the row isn't hidden behind a missing folder.
void TestCliOptions::refusesBadUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("one folder") << QStringList{"/a"};
    QTest::newRow("three folders") << QStringList{"/a", "/b", "/c"};
    QTest::newRow("unknown option") << QStringList{"--colour", "/a", "/b"};
    QTest::newRow("size without x") << QStringList{"--thumb-size", "200", "/a", "/b"};
    // Just one side is out of range here, and likewise in the next row: 1001 is one over the
    // limit, 0 one below it, while 20 is accepted.
    QTest::newRow("thumb side over 1000") << QStringList{"--thumb-size", "1001x20", "/a", "/b"};
    QTest::newRow("full side 0") << QStringList{"--full-size", "0x20", "/a", "/b"};
    QTest::newRow("quality over 100") << QStringList{"--thumb-quality", "101", "/a", "/b"};
    QTest::newRow("quality not a number") << QStringList{"--full-quality", "high", "/a", "/b"};
    QTest::newRow("font without size") << QStringList{"--font", "Arial", "/a", "/b"};
    QTest::newRow("font with an unknown style") << QStringList{"--font", "Arial,12,wavy", "/a", "/b"};
    QTest::newRow("blank index name") << QStringList{"--index-name", "  ", "/a", "/b"};
    QTest::newRow("index name with a folder") << QStringList{"--index-name", "../x.html", "/a", "/b"};
    // The index page keeps its default name, index.html, here. The accepted pairing, with
    // default.asp, is in readsPasswordAndComments.
    QTest::newRow("password without default.asp") << QStringList{"--password-file", "/dev/null", "/a", "/b"};
    // The comments file is opened while the arguments are parsed, so a bad path is reported as a
    // usage error and not during the run.
    QTest::newRow("unreadable comments") << QStringList{"--comments", "/nonexistent/c.txt", "/a", "/b"};
    QTest::newRow("unknown page style") << QStringList{"--page-style", "fancy", "/a", "/b"};
    // A repeated option is an error; neither the first nor the last value wins.
    QTest::newRow("option twice") << QStringList{"--title", "a", "--title", "b", "/a", "/b"};
    QTest::newRow("unknown reduction") << QStringList{"--reduction", "sharp", "/a", "/b"};
    // Refused although both ask for the same reduction.
    QTest::newRow("--smooth beside --reduction") << QStringList{"--smooth", "--reduction", "smooth", "/a", "/b"};
}

// The rows hold options only; readsReduction appends the two folders. The empty list covers the
// default.
void TestCliOptions::readsReduction_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<ReductionChoice>("reduction");
    QTest::newRow("none") << QStringList() << ReductionChoice::Classic;
    QTest::newRow("classic") << QStringList{"--reduction", "classic"} << ReductionChoice::Classic;
    QTest::newRow("smooth") << QStringList{"--reduction", "smooth"} << ReductionChoice::Smooth;
    QTest::newRow("fast") << QStringList{"--reduction", "fast"} << ReductionChoice::Fast;
    QTest::newRow("--smooth, the earlier name") << QStringList{"--smooth"} << ReductionChoice::Smooth;
}

void TestCliOptions::readsReduction()
{
    QFETCH(QStringList, arguments);
    QFETCH(ReductionChoice, reduction);
    const CliOptions o = parseCliOptions(arguments + QStringList{"/a", "/b"});
    // Compared before the reduction, so that a refused list fails with the parser's own message in
    // the report.
    QCOMPARE(o.error, QString());
    QCOMPARE(o.settings.reduction, reduction);
}

void TestCliOptions::refusesBadUsage()
{
    QFETCH(QStringList, arguments);
    const CliOptions o = parseCliOptions(arguments);
    QCOMPARE(o.action, CliOptions::Action::UsageError);
    // Any message will do: the wording can change without touching the rows.
    QVERIFY(!o.error.isEmpty());
}

void TestCliOptions::readsPasswordAndComments()
{
    QTemporaryDir dir;
    QFile password(dir.filePath("pw"));
    QVERIFY(password.open(QIODevice::WriteOnly));
    // The bytes c3 a4 are "ä" in UTF-8, and the escape ends there because k is no hex digit. Only
    // the first line is the password: its \r\n is dropped, its quotes stay.
    password.write("s\xc3\xa4kert \"pw\"\r\nsecond line\n");
    // Closing flushes the text to disk, which must happen before the parser opens the file by its
    // path.
    password.close();
    QFile comments(dir.filePath("c.txt"));
    QVERIFY(comments.open(QIODevice::WriteOnly));
    // The first line holds a backslash and an n, not a line feed; the parser turns the pair into
    // \r\n. The second has a tab but only blanks after it, and still counts as an entry. The third
    // has no tab and is skipped, which leaves 2 entries.
    comments.write("a.jpg\tFirst line\\nsecond\r\nb.jpg\t  \nno tab here\n");
    comments.close();

    const CliOptions o = parseCliOptions({"--index-name", "default.asp", "--password-file",
                                          dir.filePath("pw"), "--comments", dir.filePath("c.txt"),
                                          "/a", "/b"});
    QCOMPARE(o.action, CliOptions::Action::Run);
    QVERIFY(o.settings.passwordProtect);
    QCOMPARE(o.settings.password, QStringLiteral("säkert \"pw\""));
    QVERIFY(o.settings.imageComments);
    QCOMPARE(o.comments.value("a.jpg"), QStringLiteral("First line\r\nsecond"));
    QCOMPARE(o.comments.size(), 2);
}

void TestCliOptions::helpComesFromTheTable()
{
    const QString help = cliUsage();
    QVERIFY(help.startsWith("Usage: tovi-cli [OPTION]... SOURCE DEST\n"));
    // Keeps the help readable on a terminal 80 columns wide. Splitting removes the line feeds, so
    // only the shown characters count.
    for (const QString& line : help.split('\n'))
        QVERIFY2(line.size() <= 80, qPrintable(line));
    for (const Option& option : optionTable()) {
        // Options of this form have no flag to look for in the help.
        if (option.cli.form == CliForm::None)
            continue;
        // The two leading spaces tie the match to the start of an entry. A flag merely mentioned
        // in a description, as in "the same as --reduction smooth", has one space before it and
        // doesn't count.
        const QString flag = QStringLiteral("  --") + QLatin1String(option.cli.flag);
        QVERIFY2(help.contains(flag), option.cli.flag);
    }
    // The limits shown to the user must agree with the parser, which refuses a side of 1001 or 0.
    QVERIFY(help.contains("thumbnail box (default 200x200, sides 1..1000)"));
    QVERIFY(help.contains("(default Arial,14)"));
    QVERIFY(help.contains("  --smooth"));
    QVERIFY(help.contains("the same as --reduction smooth"));
}

// A QCoreApplication is enough, so the tests need no display. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCliOptions)
#include "tst_clioptions.moc"
