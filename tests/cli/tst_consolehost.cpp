/*
 * Runs ConsoleHost on in-memory buffers in place of standard output, standard error and standard
 * input, so that what it writes can be compared byte for byte. The rule behind the tests is that
 * standard output carries the log alone, while questions, messages, the progress bar and the
 * closing summary go to standard error. The wording of the bar and the summary comes from
 * progressText and summaryText, which are tested directly with fixed times.
 */
#include "cli/ConsoleHost.h"

#include <QBuffer>
#include <QTest>

using namespace tovi;

// The class holds no state: hosts and buffers are local to a test or to one pass of its loop, so
// the tests don't depend on their order.
class TestConsoleHost : public QObject {
    Q_OBJECT
private slots:
    void answersQuestions_data();
    void answersQuestions();
    void keepsTheLogAloneOnStandardOutput();
    void keepsOneLogEntryPerLine_data();
    void keepsOneLogEntryPerLine();
    void answersCommentsFromTheFile();
    void drawsProgress_data();
    void drawsProgress();
    void sumsUpTheRun_data();
    void sumsUpTheRun();
};

// The rows fix the order of the decisions: --yes wins without any input, then a missing terminal
// means No even though "y" is waiting to be read, and only then does the typed line count. Case
// and surrounding blanks don't matter, and an empty line or the end of input is No.
void TestConsoleHost::answersQuestions_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<bool>("answer");
    QTest::newRow("--yes answers Yes") << true << false << QByteArray() << true;
    QTest::newRow("no terminal answers No") << false << false << QByteArray("y\n") << false;
    QTest::newRow("typed y") << false << true << QByteArray("y\n") << true;
    QTest::newRow("typed Yes") << false << true << QByteArray(" Yes \n") << true;
    QTest::newRow("typed n") << false << true << QByteArray("n\n") << false;
    QTest::newRow("just Enter") << false << true << QByteArray("\n") << false;
    QTest::newRow("end of input") << false << true << QByteArray() << false;
}

void TestConsoleHost::answersQuestions()
{
    QFETCH(bool, yes);
    QFETCH(bool, terminal);
    QFETCH(QByteArray, typed);
    QFETCH(bool, answer);
    // The input buffer works on the fetched array itself, not on a copy, so typed has to outlive
    // the host.
    QBuffer out, err, in(&typed);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    in.open(QIODevice::ReadOnly);
    CliOptions options;
    options.yes = yes;
    ConsoleHost host(options, {&out, &err, &in, terminal, false});
    QCOMPARE(host.askYesNo("Line one\r\nline two?", "Caption"), answer);
    // Holds for all rows, so the question is written even when --yes or the missing terminal
    // decides. The \r\n of the text becomes a plain line feed, and the capital N marks what Enter
    // alone answers.
    QVERIFY(err.data().startsWith("Caption: Line one\nline two? [y/N] "));
    QVERIFY(out.data().isEmpty());
}

void TestConsoleHost::keepsTheLogAloneOnStandardOutput()
{
    // Quiet silences the log and the bar but not messages: the last check of the loop applies to
    // both passes.
    for (const bool quiet : {false, true}) {
        QBuffer out, err, in;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        CliOptions options;
        options.quiet = quiet;
        ConsoleHost host(options, {&out, &err, &in, false, true});
        // One step out of 4 gives the 25% expected below, and 30 cells * 1 / 4 = 7.5 is drawn as 7
        // marks.
        host.setProgressMaximum(4);
        host.setProgressPosition(0);
        host.appendLogLine("15/12/2026 10:00:00 ; Processing \"a.jpg\" (35 x 39)");
        host.stepProgress();
        // An empty entry still writes its line feed, hence the two at the end of the expected log.
        host.appendLogLine(QString());
        host.showMessage("No images found in Sourcepath!");
        host.setCreateEnabled(true);
        if (quiet) {
            QVERIFY(out.data().isEmpty());
            // The bracket opens the bar and is also part of the sequence that clears it, so this
            // one check excludes both.
            QVERIFY(!err.data().contains('['));
        } else {
            QCOMPARE(out.data(), QByteArray("15/12/2026 10:00:00 ; Processing \"a.jpg\" (35 x 39)\n\n"));
            QVERIFY(err.data().contains("[#######.......................] 25%"));
            QVERIFY(err.data().contains("\r\x1b[Ktovi-cli: No images")); // the bar is cleared first
        }
        QVERIFY(err.data().contains("tovi-cli: No images found in Sourcepath!\n"));
    }
}

void TestConsoleHost::keepsOneLogEntryPerLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("line feed") << "a\nb.jpg" << QByteArray("a\\nb.jpg");
    QTest::newRow("carriage return") << "a\rb.jpg" << QByteArray("a\\rb.jpg");
    QTest::newRow("tab") << "a\tb.jpg" << QByteArray("a\\tb.jpg");
    QTest::newRow("escape") << "a\x1b[2Jb.jpg" << QByteArray("a\\u001b[2Jb.jpg");
    // Put together from a QChar because a lone byte 0x85 in a literal isn't valid UTF-8.
    QTest::newRow("C1 next line") << QString("a") + QChar(0x85) + "b.jpg" << QByteArray("a\\u0085b.jpg");
    QTest::newRow("line separator") << QString("a") + QChar(0x2028) + "b.jpg" << QByteArray("a\\u2028b.jpg");
    // Letters outside ASCII are written as UTF-8, and a backslash in the name isn't doubled.
    QTest::newRow("letters stay") << "blåbær \\ x.jpg" << QString("blåbær \\ x.jpg").toUtf8();
}

void TestConsoleHost::keepsOneLogEntryPerLine()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, shown);
    QBuffer out, err, in;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    ConsoleHost host(CliOptions(), {&out, &err, &in, false, false});
    host.appendLogLine("10:00 ; Processing \"" + name + "\"");
    // An exact comparison: the only line feed in the output is the one that ends the entry.
    QCOMPARE(out.data(), "10:00 ; Processing \"" + shown + "\"\n");
}

void TestConsoleHost::answersCommentsFromTheFile()
{
    // The buffers stay closed, as the answers come from options.comments and no stream is used.
    QBuffer out, err, in;
    CliOptions options;
    options.comments.insert("a.jpg", "Sunset\r\nover the bay");
    options.comments.insert("b.jpg", " \r\n ");
    ConsoleHost host(options, {&out, &err, &in, false, false});
    const ImageComment a = host.askImageComment({"/web/", "a.jpg", 1, 3, {}});
    // Both flags matter: accepted takes the comment for this photo, while cancelAll must stay
    // false.
    QVERIFY(a.accepted && !a.cancelAll);
    QCOMPARE(a.comment, QStringLiteral("Sunset\r\nover the bay"));
    QVERIFY(!host.askImageComment({"/web/", "b.jpg", 2, 3, {}}).accepted); // blank counts as none
    QVERIFY(!host.askImageComment({"/web/", "c.jpg", 3, 3, {}}).accepted); // no line, no comment
    // A blank line is given all the same: it clears a comment an earlier run remembered.
    QCOMPARE(host.commentGiven("b.jpg"), std::optional<QString>(" \r\n "));
    // An empty optional means the file has no line for the photo, which differs from the blank
    // text returned for b.jpg.
    QCOMPARE(host.commentGiven("c.jpg"), std::nullopt);
}

// Time left is the elapsed time per finished step times the steps that remain: 3000 ms for 1 of 4
// steps leaves 3 * 3 s = 0:09. Percentage, marks and photo count are rounded down, so position 3
// is 22 marks of 30 and 1 photo of 2. At the start there is no step to measure by, and at the end
// nothing remains, so both leave the time out.
void TestConsoleHost::drawsProgress_data()
{
    QTest::addColumn<int>("position"); // two steps to a photo
    QTest::addColumn<int>("maximum");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<QString>("shown");
    QTest::newRow("start: no time left yet") << 0 << 4 << qint64(0)
        << "[..............................] 0%  0/2 photos";
    QTest::newRow("first step") << 1 << 4 << qint64(3000)
        << "[#######.......................] 25%  0/2 photos  0:09 left";
    QTest::newRow("one photo done") << 2 << 4 << qint64(3000)
        << "[###############...............] 50%  1/2 photos  0:03 left";
    // 2001 ms over 3 steps is 667 ms for the last one, shown as 0:01 and not as 0:00.
    QTest::newRow("part of a second left rounds up") << 3 << 4 << qint64(2001)
        << "[######################........] 75%  1/2 photos  0:01 left";
    QTest::newRow("minutes") << 1 << 2 << qint64(754000)
        << "[###############...............] 50%  0/1 photos  12:34 left";
    // 61 steps of 60 s remain, which is 3660 s or 1:01:00. 1 of 62 steps is 1.6%, shown as 1%, and
    // doesn't fill a single cell.
    QTest::newRow("hours") << 1 << 62 << qint64(60000)
        << "[..............................] 1%  0/31 photos  1:01:00 left";
    QTest::newRow("done: no time left") << 4 << 4 << qint64(9000)
        << "[##############################] 100%  2/2 photos";
}

void TestConsoleHost::drawsProgress()
{
    QFETCH(int, position);
    QFETCH(int, maximum);
    QFETCH(qint64, elapsedMs);
    QFETCH(QString, shown);
    // The elapsed time is an argument, so the result doesn't depend on a clock.
    QCOMPARE(progressText(position, maximum, elapsedMs), shown);
}

// Here the time is rounded to the nearest second, unlike the time left in the bar: 400 ms gives
// 0:00 and 61500 ms gives 1:02. Photos and pages take their plural separately, as in "3 photos on
// 1 index page".
void TestConsoleHost::sumsUpTheRun_data()
{
    QTest::addColumn<int>("photos");
    QTest::addColumn<int>("pages");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<QString>("indexPage");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one of each") << 1 << 1 << qint64(400) << "/tmp/web/index.html"
        << "Gallery made: 1 photo on 1 index page in 0:00. Open file:///tmp/web/index.html";
    QTest::newRow("many, time rounded") << 31 << 2 << qint64(61500) << "/tmp/web/index.html"
        << "Gallery made: 31 photos on 2 index pages in 1:02. Open file:///tmp/web/index.html";
    // Left as it is, # would start a fragment and % an escape, and the link would lead elsewhere.
    // Letters outside ASCII are encoded byte by byte, so å becomes %C3%A5; the slashes stay.
    QTest::newRow("a path that needs encoding") << 3 << 1 << qint64(2000)
        << QString::fromUtf8("/tmp/my web/#1 100%/blåbær/default.asp")
        << "Gallery made: 3 photos on 1 index page in 0:02. Open "
           "file:///tmp/my%20web/%231%20100%25/bl%C3%A5b%C3%A6r/default.asp";
}

void TestConsoleHost::sumsUpTheRun()
{
    QFETCH(int, photos);
    QFETCH(int, pages);
    QFETCH(qint64, elapsedMs);
    QFETCH(QString, indexPage);
    QFETCH(QString, shown);
    // Filled by position: photos and pages are both int, so swapping them would still compile.
    const RunSummary summary{photos, pages, elapsedMs, indexPage};
    QCOMPARE(summaryText(summary), shown);

    // On standard error, unless quiet; standard output keeps the log alone.
    for (const bool quiet : {false, true}) {
        QBuffer out, err, in;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        CliOptions options;
        options.quiet = quiet;
        ConsoleHost host(options, {&out, &err, &in, false, true});
        host.runCompleted(summary);
        // Equality, not contains: with no bar drawn before, no clearing sequence may precede the
        // summary.
        QCOMPARE(err.data(), quiet ? QByteArray() : shown.toUtf8() + '\n');
        QCOMPARE(out.data(), QByteArray());
    }
}

QTEST_GUILESS_MAIN(TestConsoleHost)
#include "tst_consolehost.moc"
