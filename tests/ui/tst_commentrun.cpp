/*
 * Creates a gallery of three small photos through the main window and checks the comments in the
 * HTML pages it writes. The test types the source folder, waits for the information panel, sets
 * destination and options, and then clicks Create. A repeating timer plays the user meanwhile: it
 * notes the title of each comment dialog it meets and runs the next prepared answer. Titles, boxes
 * and page bytes are compared after the click has returned.
 */
#include "ScriptedDialogs.h"
#include "support/Photos.h"
#include "support/TestFiles.h"
#include "ui/ImageText.h"
#include "ui/Main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

// A gallery made through the window, its comments typed into the real comment dialog.
class TestCommentRun : public QObject {
    Q_OBJECT
private slots:
    void commentsTypedInTheDialogReachThePages();
};

void TestCommentRun::commentsTypedInTheDialogReachThePages()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath("photos");
    const QString dest = dir.filePath("web");
    QVERIFY(QDir().mkpath(source) && QDir().mkpath(dest));
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        writePhoto(source + '/' + name, 61, 43);

    ScriptedDialogs dialogs;
    auto main = tovi::createMainWindow(dialogs);
    main->show();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));

    auto* path = main->findChild<QLineEdit*>("txtPath");
    // The spy must exist before Enter is pressed, or a rewrite made during the key press would go
    // uncounted.
    QSignalSpy panel(main->findChild<QPlainTextEdit*>("memInfo"), &QPlainTextEdit::textChanged);
    path->setFocus();
    path->setText(source);
    QTest::keyClick(path, Qt::Key_Return);
    // wait() sees only signals sent after it starts, so the count is looked at first.
    QVERIFY(panel.count() > 0 || panel.wait(10000));
    main->findChild<QLineEdit*>("edDestPath")->setText(dest);
    main->findChild<QLineEdit*>("edHTMLTitle")->setText("Comments");
    QVERIFY(main->findChild<QRadioButton*>("rbtnHTMLForFullImages")->isChecked());
    main->findChild<QCheckBox*>("chkImageText")->setChecked(true);
    main->findChild<QCheckBox*>("chkLoadIndex")->setChecked(false);

    // What the user does in each dialog that comes up, in order.
    tovi::ImageText* dialog = main->imageText();
    auto* memText = dialog->findChild<QPlainTextEdit*>("memText");
    const QList<std::function<void()>> answers = {
        [&] {
            QTest::keyClicks(memText, "Low tide");
            QTest::keyClick(memText, Qt::Key_Return);
            QTest::keyClicks(memText, "at noon");
            QTest::mouseClick(dialog->findChild<QPushButton*>("btnOk"), Qt::LeftButton);
        },
        [&] { QTest::mouseClick(dialog->findChild<QPushButton*>("btnCancelAll"), Qt::LeftButton); },
    };
    QStringList titles;
    QTimer user;
    // Ticks that come before the dialog is modal and active are ignored. The title is added before
    // the answer is picked, so the first dialog makes the size 1 and runs answers[0]. A dialog
    // beyond the prepared answers is rejected, which lets the run end and the comparison of titles
    // fail.
    connect(&user, &QTimer::timeout, this, [&] {
        if (QApplication::activeModalWidget() != dialog || !dialog->isActiveWindow())
            return;
        titles << dialog->findChild<QLabel*>("txtTitle")->text();
        if (titles.size() <= answers.size())
            answers[titles.size() - 1]();
        else
            dialog->reject();
    });
    user.start(10);

    main->findChild<QAbstractButton*>("btnCreate")->click();
    user.stop();

    // Three photos but two titles: Cancel All on b.jpg must keep the dialog from coming up for
    // c.jpg.
    QCOMPARE(titles, QStringList({"a.jpg (1/3)", "b.jpg (2/3)"}));
    QVERIFY(dialogs.boxes.isEmpty());
    const QByteArray first = fileBytes(dest + "/a.html");
    // The Return typed between the lines must arrive as CR LF. The indented <br> in front of the
    // comment is what the loop below looks for.
    QVERIFY2(first.contains("\r\n           <br>Low tide\r\nat noon\r\n"), first.constData());
    // Cancel All leaves b without a comment and asks nothing for c.
    for (const char* page : {"/b.html", "/c.html"}) {
        const QByteArray text = fileBytes(dest + page);
        QVERIFY2(text.contains("</html>") && !text.contains("           <br>"), page);
    }
}

QTEST_MAIN(TestCommentRun)
#include "tst_commentrun.moc"
