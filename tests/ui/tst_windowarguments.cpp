/*
 * Checks the command line at two levels: parseWindowArguments() called directly on a table of
 * arguments, and the built program started as a separate process with no display to connect to.
 * Both tables write TMP for the temporary folder, and the test functions put in the real path
 * before use. initTestCase() makes that folder the working folder, which the rows with relative
 * paths depend on. The test itself needs no display, since it only starts the program and reads
 * its exit code and output.
 */
#include "common/Program.h"
#include "support/TestFiles.h"
#include "ui/WindowArguments.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using tovi::WindowArguments;
using Action = WindowArguments::Action;
// Action is a column type in the table, and QFETCH can only read it back from a QVariant once it
// is declared.
Q_DECLARE_METATYPE(Action)

// tovi's command line: the parsing table, and the program answering without a display.
class TestWindowArguments : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();

private:
    QTemporaryDir m_dir;
};

void TestWindowArguments::initTestCase()
{
    // One call makes both photos and the folder -dash inside it, whose name could be mistaken for
    // an option.
    QVERIFY(QDir().mkpath(m_dir.filePath("photos/-dash")));
    // A plain file, for the row where the argument exists but is no folder.
    writeFileBytes(m_dir.filePath("photo.jpg"), "x");
    // Relative folders are taken from the working folder.
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

void TestWindowArguments::parse_data()
{
    // TMP stands for the temporary folder, which is also the working folder.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message");

    QTest::newRow("none opens as usual") << QStringList{} << Action::Open << "" << "";
    QTest::newRow("a folder") << QStringList{"TMP/photos"} << Action::Open << "TMP/photos" << "";
    // The folder comes back absolute and tidied: the detour through .. and the slash at the end
    // are gone.
    QTest::newRow("a relative folder, from the working folder")
        << QStringList{"photos/../photos/"} << Action::Open << "TMP/photos" << "";
    QTest::newRow("a folder named like an option, after --")
        << QStringList{"--", "photos/-dash"} << Action::Open << "TMP/photos/-dash" << "";
    QTest::newRow("a missing folder opens as usual and says so")
        << QStringList{"TMP/gone"} << Action::Open << ""
        << "\"TMP/gone\" does not exist; opening as usual";
    QTest::newRow("a file opens as usual and says so")
        << QStringList{"photo.jpg"} << Action::Open << "" << "\"photo.jpg\" is not a folder; opening as usual";
    QTest::newRow("--help") << QStringList{"--help"} << Action::Help << "" << "";
    QTest::newRow("-h") << QStringList{"-h"} << Action::Help << "" << "";
    // Help wins over a folder given before it, and the folder is not reported back.
    QTest::newRow("--help beside a folder") << QStringList{"TMP/photos", "--help"} << Action::Help << "" << "";
    QTest::newRow("--version") << QStringList{"--version"} << Action::Version << "" << "";
    QTest::newRow("an unknown option") << QStringList{"--bogus"} << Action::UsageError << ""
        << "Unknown option 'bogus'.";
    // The count is what matters: naming the same folder twice is still an error.
    QTest::newRow("two folders") << QStringList{"TMP/photos", "TMP/photos"} << Action::UsageError << ""
        << "expected one FOLDER at most";
    // Qt's own options are Qt's, read before there is an application to take them.
    QTest::newRow("Qt's options beside a folder")
        << QStringList{"-style", "fusion", "--platform", "offscreen", "-reverse", "-stylesheet=a.qss",
                       "TMP/photos"}
        << Action::Open << "TMP/photos" << "";
    QTest::newRow("Qt's option before --version") << QStringList{"-style", "fusion", "--version"}
        << Action::Version << "" << "";
    // After -- even one of Qt's own options is a folder name. It is looked up as such, and the
    // message quotes it.
    QTest::newRow("a folder named like Qt's option, after --")
        << QStringList{"--", "-reverse"} << Action::Open << "" << "\"-reverse\" does not exist; opening as usual";
}

void TestWindowArguments::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, folder);
    QFETCH(QString, message);
    // The message needs the replacement too, since it quotes the argument as it was typed. For
    // TMP/gone that is the full temporary path.
    arguments.replaceInStrings(QStringLiteral("TMP"), m_dir.path());
    folder.replace(QStringLiteral("TMP"), m_dir.path());
    message.replace(QStringLiteral("TMP"), m_dir.path());

    const WindowArguments parsed = tovi::parseWindowArguments(arguments);
    QCOMPARE(parsed.action, action);
    QCOMPARE(parsed.folder, folder);
    QCOMPARE(parsed.message, message);
}

void TestWindowArguments::answersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("display"); // DISPLAY; "" for none
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QString noDisplay = QStringLiteral("tovi: %1\n").arg(tovi::NoDisplayMessage);
    QTest::newRow("--version") << QStringList{"--version"} << "" << 0
        << QStringLiteral("tovi %1\n").arg(QLatin1String(tovi::Version)) << "";
    QTest::newRow("--help") << QStringList{"--help"} << "" << 0 << tovi::windowUsage() << "";
    QTest::newRow("--help after Qt's option") << QStringList{"-style", "fusion", "--help"} << "" << 0
        << tovi::windowUsage() << "";
    // Exit codes: 0 when the program answered, 1 when it needed a display and had none, 2 for
    // wrong usage. Answers go to standard output, complaints to standard error.
    QTest::newRow("an unknown option") << QStringList{"--bogus"} << "" << 2 << ""
        << "tovi: Unknown option 'bogus'.\nTry 'tovi --help'.\n";
    QTest::newRow("two folders") << QStringList{"a", "b"} << "" << 2 << ""
        << "tovi: expected one FOLDER at most\nTry 'tovi --help'.\n";
    QTest::newRow("a folder") << QStringList{"TMP/photos"} << "" << 1 << "" << noDisplay;
    QTest::newRow("nothing") << QStringList{} << "" << 1 << "" << noDisplay;
    // Naming a platform must not get past the check for a display.
    QTest::newRow("-platform xcb") << QStringList{"-platform", "xcb"} << "" << 1 << "" << noDisplay;
    // Qt finds that it cannot connect, and says so in lines of its own first.
    QTest::newRow("a display that does not answer") << QStringList{} << ":4093" << 1 << "" << noDisplay;
}

void TestWindowArguments::answersWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, display);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    arguments.replaceInStrings(QStringLiteral("TMP"), m_dir.path());

    // No display of any kind: a QApplication made first would abort here.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Each of the three could give Qt a platform to run on. With QT_QPA_PLATFORM set to offscreen,
    // for example, the program would open its window and not exit.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    QProcess tovi;
    tovi.setProcessEnvironment(environment);
    tovi.start(QStringLiteral(TOVI_PATH), arguments);
    QVERIFY(tovi.waitForFinished(60000));
    // An abort shows up as CrashExit, so this is checked before the exit code, which means nothing
    // after a crash.
    QCOMPARE(tovi.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tovi.exitCode(), exitCode);
    QCOMPARE(QString::fromLocal8Bit(tovi.readAllStandardOutput()), out);
    const QString errors = QString::fromLocal8Bit(tovi.readAllStandardError());
    if (display.isEmpty())
        QCOMPARE(errors, err);
    else
        QVERIFY2(errors.endsWith(err), qPrintable(errors));
}

QTEST_GUILESS_MAIN(TestWindowArguments)
#include "tst_windowarguments.moc"
