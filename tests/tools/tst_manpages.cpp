/*
 * Tests the manual pages at two levels. ManPage is fed plain text and its roff compared with a
 * table; the built pages are run through the real man program by show(), and the text it prints is
 * searched. The searches collapse white space first, so they do not depend on where man breaks its
 * lines. Tests that need man are skipped where it is not installed.
 */
#include "engine/Options.h"
#include "tools/ManPage.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace tovi;

// The manual pages as built: roff escaping, man showing them without a warning, and
// every flag of the option table in tovi-cli.1 with its help as --help gives it.
class TestManPages : public QObject {
    Q_OBJECT
private slots:
    void escapesPlainText_data();
    void escapesPlainText();
    void showWithoutWarnings_data();
    void showWithoutWarnings();
    void cliPageHasEveryFlagWithItsHelp();
    void windowPageHasItsFlags();
};

namespace {

// The build passes the folder in as a string literal; show() appends the page's file name.
const QString PageDir = QStringLiteral(TOVI_MANPAGE_DIR);

// The defaults stand for a run that did not finish. Its empty err would pass for a run without
// warnings, so the -1 is what makes showWithoutWarnings() fail.
struct Shown {
    int exitCode = -1;
    QString out;
    QString err;
};

// The page as man shows it at 80 columns, plain text.
Shown show(const QString& page)
{
    QProcess man;
    // The user's own settings could change the output, so width and locale are fixed;
    // MAN_KEEP_FORMATTING would leave formatting codes in the captured text and break the
    // searches.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MANWIDTH", "80");
    env.insert("LC_ALL", "C.UTF-8");
    env.remove("MAN_KEEP_FORMATTING");
    man.setProcessEnvironment(env);
    // With -l man takes the argument as a file path instead of searching the installed pages;
    // --warnings sends the formatter's complaints to standard error.
    man.start("man", {"--warnings", "-l", PageDir + '/' + page});
    // Also false when man could not be started, not just after the 60 seconds.
    if (!man.waitForFinished(60000))
        return {};
    return {man.exitCode(), QString::fromUtf8(man.readAllStandardOutput()),
            QString::fromUtf8(man.readAllStandardError())};
}

} // namespace

void TestManPages::escapesPlainText_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("roff");
    QTest::newRow("hyphens as typed") << "--update a-b" << "\\-\\-update a\\-b";
    QTest::newRow("a leading dot is no request") << ".tovi-gallery" << "\\&.tovi\\-gallery";
    QTest::newRow("a dot after a line break neither") << "a\n.b" << "a\n\\&.b";
    QTest::newRow("leading blanks would break the line") << "  a" << "a";
    // The C++ literals double each backslash: the input here is "\n" typed as two characters
    // within quotes, not a line break, and \e is roff's way to print a backslash.
    QTest::newRow("a backslash stays one") << "\"\\n\" breaks" << "\\(dq\\en\\(dq breaks";
    QTest::newRow("quotes, tilde and caret as typed") << "it's `x` ~/a ^" << "it\\(aqs \\(gax\\(ga \\(ti/a \\(ha";
    QTest::newRow("other letters by code point") << "Ängsö ©" << "\\[u00C4]ngs\\[u00F6] \\[u00A9]";
    QTest::newRow("beyond 16 bits") << "\U0001F600" << "\\[u1F600]";
}

void TestManPages::escapesPlainText()
{
    QFETCH(QString, plain);
    QFETCH(QString, roff);
    ManPage page("x", 1, "2026-12-15", "Tovi", "User Commands");
    page.section("NAME");
    // The text so far is measured so that mid() can cut it off, leaving just what paragraph()
    // adds. For the input "--update a-b" that is \-\-update a\-b and a line break.
    const QByteArray head = page.text();
    page.paragraph(plain);
    QCOMPARE(QString::fromLatin1(page.text().mid(head.size())), roff + '\n');
}

void TestManPages::showWithoutWarnings_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("tovi-cli.1") << "tovi-cli.1";
    QTest::newRow("tovi.1") << "tovi.1";
}

void TestManPages::showWithoutWarnings()
{
    if (QStandardPaths::findExecutable("man").isEmpty())
        QSKIP("man is not installed (scripts/setup.sh --tests installs man-db)");
    QFETCH(QString, page);
    const Shown shown = show(page);
    // Compared before the exit code so that a failure prints the warning itself.
    QCOMPARE(shown.err, QString());
    QCOMPARE(shown.exitCode, 0);
    QVERIFY(shown.out.contains("EXIT STATUS"));
    // Texts reach the pages as markup: whoever writes them must know.
    QVERIFY(shown.out.simplified().contains("Titles, subtitles and comments are HTML by design"));
}

void TestManPages::cliPageHasEveryFlagWithItsHelp()
{
    if (QStandardPaths::findExecutable("man").isEmpty())
        QSKIP("man is not installed (scripts/setup.sh --tests installs man-db)");
    // Without hyphenation and with each tag on its own line, the page shows every
    // flag and its help as words, whatever the line breaks.
    const QString shown = show("tovi-cli.1").out.simplified();
    int flags = 0;
    for (const Option& option : optionTable()) {
        if (option.cli.form == CliForm::None)
            continue;
        // Builds the entry as the page should read: flag f with value name V and help H is
        // searched for as "--f V H". Searching for the whole run of words also proves that the
        // help stands beside its own flag.
        QString entry = "--" + QLatin1String(option.cli.flag);
        if (option.cli.form != CliForm::Flag)
            entry += ' ' + QLatin1String(option.cli.valueName);
        entry += ' ' + cliHelpText(option);
        // The page's text went through simplified(), so the entry must too, or a double space or
        // line break in a help text would never match.
        QVERIFY2(shown.contains(entry.simplified()), qPrintable(entry));
        ++flags;
    }
    // Without a lower bound, an empty option table would let the loop pass having checked nothing.
    QVERIFY(flags > 20);
    // These are written out here and do not come from the loop over optionTable().
    for (const char* own : {"--yes answer Yes", "-q, --quiet no log lines", "-h, --help show",
                            "--version show", "--smooth the same as --reduction smooth"})
        QVERIFY2(shown.contains(QLatin1String(own)), own);
    QVERIFY(shown.contains("tovi-cli - make a web gallery"));
    QVERIFY(shown.contains("tovi-cli [OPTION]... SOURCE DEST"));
}

void TestManPages::windowPageHasItsFlags()
{
    if (QStandardPaths::findExecutable("man").isEmpty())
        QSKIP("man is not installed (scripts/setup.sh --tests installs man-db)");
    const QString shown = show("tovi.1").out.simplified();
    QVERIFY(shown.contains("tovi [--help] [--version] [FOLDER]"));
    QVERIFY(shown.contains("-h, --help show this help"));
    QVERIFY(shown.contains("--version show the version"));
    QVERIFY(shown.contains("~/.config/Norvane/Tovi.reg"));
    QVERIFY(shown.contains("tovi-cli(1)"));
}

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestManPages)
#include "tst_manpages.moc"
