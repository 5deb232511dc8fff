/*
 * Drives the real ImageText dialog and checks its layout, its answers, the picture it shows and
 * its refusal of unreadable files. One dialog over one main widget is made in initTestCase and
 * shared by the tests, so text left by one question is still there at the next. Most tests go
 * through ask(), which queues a callback and then makes the blocking call; the callback works the
 * controls and closes the dialog, and the answer comes back to the test. The pictures are written
 * to a temporary folder first, as the dialog is given a folder and a file name.
 */
#include "MainDriving.h"
#include "ui/ImageText.h"

#include "common/Error.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>

using tovi::ImageComment;
using tovi::ImageText;

namespace {

void writeSolid(const QString& path, int width, int height, QColor color = Qt::red)
{
    QImage picture(width, height, QImage::Format_RGB888);
    picture.fill(color);
    QVERIFY(picture.save(path, "JPG", 95));
}

// The part of a grabbed widget that shows the red test picture.
QRect redArea(const QImage& shot)
{
    // Starts null, and uniting a null rectangle with another gives the other. The result is
    // therefore the bounding box of the red pixels, or still null when there are none.
    QRect area;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            // JPEG compression and scaling shift colours a little, so red is judged by limits and
            // not by an exact match.
            const QRgb pixel = shot.pixel(x, y);
            if (qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60)
                area |= QRect(x, y, 1, 1);
        }
    return area;
}

// Presses Return between the lines. "last\n" splits into "last" and an empty line, so the break at
// the end is typed too.
void typeInto(QWidget* widget, const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(widget, Qt::Key_Return);
        QTest::keyClicks(widget, lines[i]);
    }
}

} // namespace

class TestImageText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void design();
    void answers_data();
    void answers();
    void lastTextShownAllSelected();
    void pictureFitted_data();
    void pictureFitted();
    void unreadablePictureThrowsBeforeShowing_data();
    void unreadablePictureThrowsBeforeShowing();

private:
    // Asks through the real dialog; drive runs while it is modal and must close it.
    ImageComment ask(const std::function<void()>& drive, const QString& name = "photo.jpg",
                     int imageNo = 3, int imageCount = 12,
                     const std::optional<QString>& startingText = std::nullopt);
    template <typename T = QWidget>
    T* child(const char* name) const { return findControl<T>(*m_dialog, name); }

    QTemporaryDir m_dir;
    // Ends with a slash, because file names are appended to it directly.
    QString m_dest;
    QWidget m_main;
    // Declared after m_main, its parent, so it is destroyed first and takes itself off the
    // parent's list of children. In the other order m_main would delete the dialog and the pointer
    // would delete it again.
    std::unique_ptr<ImageText> m_dialog;
};

void TestImageText::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_dest = m_dir.path() + QLatin1Char('/');
    writeSolid(m_dest + "photo.jpg", 640, 480);
    m_main.resize(900, 700);
    m_main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_main));
    m_dialog = std::make_unique<ImageText>(&m_main);
    QVERIFY(!m_dialog->isVisible());
}

ImageComment TestImageText::ask(const std::function<void()>& drive, const QString& name,
                                int imageNo, int imageCount, const std::optional<QString>& startingText)
{
    bool driven = false;
    // Queued before the blocking call below, so it runs in the event loop of the open dialog.
    QTimer::singleShot(0, this, [&] {
        driven = true;
        // Offscreen windows report active once exposed; the widgets learn it a little later.
        if (QTest::qWaitForWindowActive(m_dialog.get())
            && QTest::qWaitFor([&] { return m_dialog->isActiveWindow(); })) {
            QCOMPARE(QApplication::activeModalWidget(), m_dialog.get());
            drive();
        }
        // A failed check inside drive returns from drive alone, so control still gets here.
        // Rejecting the dialog lets AskImageComment return; otherwise the test would hang.
        if (m_dialog->isVisible()) {
            m_dialog->reject();
            QFAIL("the dialog was left open");
        }
    });
    const ImageComment answer = m_dialog->AskImageComment({m_dest, name, imageNo, imageCount, startingText});
    // QVERIFY returns without a value when it fails, which a function returning ImageComment
    // cannot do, so it sits in a lambda of its own.
    [&] { QVERIFY(driven); }();
    return answer;
}

void TestImageText::design()
{
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Input imagetext"));
    QCOMPARE(m_dialog->windowModality(), Qt::ApplicationModal);
    QCOMPARE(m_dialog->parentWidget(), &m_main);
    // The tolerances leave room for fonts and styles that change the size of the dialog a little.
    QVERIFY(qAbs(m_dialog->width() - 350) <= 20 && qAbs(m_dialog->height() - 264) <= 30);

    auto* cancelAll = child<QPushButton>("btnCancelAll");
    auto* cancel = child<QPushButton>("btnCancel");
    auto* ok = child<QPushButton>("btnOk");
    QCOMPARE(cancelAll->text(), QStringLiteral("Cancel &All"));
    QCOMPARE(cancel->text(), QStringLiteral("&Cancel"));
    QCOMPARE(ok->text(), QStringLiteral("&OK"));
    QVERIFY(ok->isDefault());
    QVERIFY(!cancel->isDefault() && !cancelAll->isDefault());
    for (QPushButton* button : {cancelAll, cancel, ok})
        QVERIFY(!button->icon().isNull());

    // The designed places hold as long as the font leaves the buttons their designed widths.
    ask([&] {
        QCOMPARE(cancelAll->pos(), QPoint(32, 4));
        QVERIFY(cancelAll->width() >= 85 && cancel->width() >= 75 && ok->width() >= 85);
        QVERIFY(cancel->x() >= 132 && cancel->x() > cancelAll->geometry().right());
        QVERIFY(ok->x() >= 224 && ok->x() > cancel->geometry().right());
        for (QPushButton* button : {cancelAll, cancel, ok})
            QVERIFY(button->height() >= 25);
        QVERIFY(child<QWidget>("pnButtons")->height() >= 33);
        QVERIFY(child<QWidget>("txtTitle")->height() >= 17);
        auto* memText = child<QPlainTextEdit>("memText");
        QVERIFY(memText->height() >= 38);
        memText->setPlainText("four lines\nshow\nwhole\nat once");
        // A scroll bar maximum of 0 means that all four lines fit. The check is retried because
        // the layout may settle later.
        QTRY_COMPARE(memText->verticalScrollBar()->maximum(), 0);
        // A taller dialog gives the comment more room too.
        const int designedHeight = memText->height();
        // Of the 200 added pixels at least 40 must go to the comment; the picture may take the
        // rest.
        m_dialog->resize(m_dialog->width(), m_dialog->height() + 200);
        QTRY_VERIFY(memText->height() >= designedHeight + 40);
        // The dialog is shared, so its size is put back for the tests that follow.
        m_dialog->resize(350, 264);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QCOMPARE(child<QWidget>("Image1")->parentWidget(), child<QWidget>("Panel1"));
    QStringList tabOrder;
    // The focus chain is a ring, so the walk ends when it is back at the dialog. Widgets that Tab
    // does not stop at are left out.
    for (QWidget* w = m_dialog->nextInFocusChain(); w != m_dialog.get(); w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            tabOrder << w->objectName();
    QCOMPARE(tabOrder, QStringList({"memText", "btnCancelAll", "btnCancel", "btnOk"}));
}

void TestImageText::answers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("leaveBy");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<bool>("cancelAll");

    QTest::newRow("ok with a text") << "Nice view" << "ok" << true << "Nice view" << false;
    // Blanks around a text are kept; they matter only when there is nothing else.
    QTest::newRow("ok keeps outer spaces") << "  sunset  " << "ok" << true << "  sunset  " << false;
    QTest::newRow("two lines joined by CR LF")
        << "line one\nline two" << "ok" << true << "line one\r\nline two" << false;
    QTest::newRow("a typed break at the end stays") << "last\n" << "ok" << true << "last\r\n" << false;
    QTest::newRow("ok with nothing") << "" << "ok" << false << "" << false;
    // OK on blanks and breaks alone counts as no comment: accepted is false and the text comes
    // back empty.
    QTest::newRow("ok with blanks and breaks only") << " \n  \n " << "ok" << false << "" << false;
    QTest::newRow("cancel") << "kept?" << "cancel" << false << "" << false;
    QTest::newRow("esc") << "kept?" << "esc" << false << "" << false;
    QTest::newRow("close button") << "kept?" << "close" << false << "" << false;
    // Differs from a plain cancel only in the cancelAll flag, by which a caller can tell that no
    // more questions are wanted.
    QTest::newRow("cancel all") << "kept?" << "cancelAll" << false << "" << true;
}

void TestImageText::answers()
{
    QFETCH(QString, typed);
    QFETCH(QString, leaveBy);
    QFETCH(bool, accepted);
    QFETCH(QString, comment);
    QFETCH(bool, cancelAll);

    auto* memText = child<QPlainTextEdit>("memText");
    const ImageComment answer = ask([&] {
        QCOMPARE(child<QLabel>("txtTitle")->text(), QStringLiteral("photo.jpg (3/12)"));
        QCOMPARE(QApplication::focusWidget(), memText);
        // The Manhattan length adds both distances: 30 across and 20 down make 50 and fail.
        const QPoint offset = m_dialog->geometry().center() - m_main.geometry().center();
        QVERIFY2(offset.manhattanLength() <= 40, "not centred over the main window");

        // The text of the row before is still there and selected, so Delete clears it. Without
        // this the row that types nothing would return the old text.
        QTest::keyClick(memText, Qt::Key_Delete);
        typeInto(memText, typed);
        if (leaveBy == "ok")
            QTest::mouseClick(child<QPushButton>("btnOk"), Qt::LeftButton);
        else if (leaveBy == "cancel")
            QTest::mouseClick(child<QPushButton>("btnCancel"), Qt::LeftButton);
        else if (leaveBy == "cancelAll")
            QTest::mouseClick(child<QPushButton>("btnCancelAll"), Qt::LeftButton);
        else if (leaveBy == "esc")
            QTest::keyClick(memText, Qt::Key_Escape);
        else if (leaveBy == "close") {
            // What the title bar's close button sends to the window.
            QCloseEvent close;
            // Sent to the QWindow and not to the widget, since that is where the platform delivers
            // a close.
            QCoreApplication::sendEvent(m_dialog->windowHandle(), &close);
        }
    });
    QCOMPARE(answer.accepted, accepted);
    QCOMPARE(answer.comment, comment);
    QCOMPARE(answer.cancelAll, cancelAll);
    QVERIFY(!m_dialog->isVisible());
    // The edit keeps what was typed however the dialog was left, even where the answer's comment
    // is empty.
    QCOMPARE(memText->toPlainText(), typed);
}

void TestImageText::lastTextShownAllSelected()
{
    auto* memText = child<QPlainTextEdit>("memText");
    auto* ok = child<QPushButton>("btnOk");
    ImageComment answer = ask([&] {
        QTest::keyClick(memText, Qt::Key_Delete);
        typeInto(memText, "first line\nsecond line");
        QTest::mouseClick(ok, Qt::LeftButton);
    }, "photo.jpg", 1, 2);
    // The Return typed as one break comes back as CR LF.
    QCOMPARE(answer.comment, QStringLiteral("first line\r\nsecond line"));

    // OK alone keeps the last comment.
    answer = ask([&] {
        QCOMPARE(QApplication::focusWidget(), memText);
        // QTextCursor::selectedText gives U+2029 for a line break, where toPlainText gives a line
        // feed. Equality with the whole text shows that all of it is selected.
        QCOMPARE(memText->textCursor().selectedText(),
                 QStringLiteral("first line\u2029second line"));
        QTest::mouseClick(ok, Qt::LeftButton);
    }, "photo.jpg", 2, 2);
    QVERIFY(answer.accepted);
    QCOMPARE(answer.comment, QStringLiteral("first line\r\nsecond line"));

    // Typing replaces it.
    answer = ask([&] {
        QTest::keyClicks(memText, "other");
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QCOMPARE(answer.comment, QStringLiteral("other"));

    // A photo's remembered comment takes the place of the last text, all selected.
    answer = ask([&] {
        // The CR LF of the starting text must become one break in the edit, not two, and turn into
        // CR LF again in the answer.
        QCOMPARE(memText->textCursor().selectedText(), QStringLiteral("Hello\u2029there"));
        QTest::mouseClick(ok, Qt::LeftButton);
    }, "photo.jpg", 3, 12, QStringLiteral("Hello\r\nthere"));
    QCOMPARE(answer.comment, QStringLiteral("Hello\r\nthere"));
}

void TestImageText::pictureFitted_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<bool>("scaledDown");

    // A picture that fits is not enlarged.
    QTest::newRow("smaller: its own size") << QSize(35, 39) << false;
    QTest::newRow("landscape scaled down") << QSize(3000, 2000) << true;
    QTest::newRow("portrait scaled down") << QSize(301, 1999) << true;
    // Qt refuses to decode this one at full size.
    QTest::newRow("above the allocation limit") << QSize(7360, 4912) << true;
}

void TestImageText::pictureFitted()
{
    QFETCH(QSize, stored);
    QFETCH(bool, scaledDown);

    const QString name = QStringLiteral("fit-%1x%2.jpg").arg(stored.width()).arg(stored.height());
    writeSolid(m_dest + name, stored.width(), stored.height());
    // Of the rows only 7360 * 4912 = 36,152,320 pixels is above this bound. The null image proves
    // that a plain read fails here, so the dialog has to load the picture in another way to show
    // it.
    if (stored.width() * stored.height() > 30'000'000)
        QVERIFY(QImageReader(m_dest + name).read().isNull());

    QRect shown;
    QSize area;
    ask([&] {
        auto* image1 = child<QWidget>("Image1");
        // Measured while the dialog is open, because the expected size depends on the area the
        // layout really gives.
        area = image1->size();
        shown = redArea(image1->grab().toImage());
        QTest::mouseClick(child<QPushButton>("btnCancel"), Qt::LeftButton);
    }, name);

    // In an area of 300x150, for example, 3000x2000 would become 225x150. The checks allow one
    // pixel for rounding.
    const QSize expected = scaledDown ? stored.scaled(area, Qt::KeepAspectRatio) : stored;
    QVERIFY2(qAbs(shown.width() - expected.width()) <= 1
                 && qAbs(shown.height() - expected.height()) <= 1,
             qPrintable(QStringLiteral("shown %1x%2 in %3x%4")
                            .arg(shown.width()).arg(shown.height())
                            .arg(area.width()).arg(area.height())));
    // Both centres are in the coordinates of Image1, so their difference shows whether the picture
    // is centred in it.
    const QPoint offset = shown.center() - QRect(QPoint(0, 0), area).center();
    QVERIFY(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1);
}

void TestImageText::unreadablePictureThrowsBeforeShowing_data()
{
    QTest::addColumn<QByteArray>("bytes");   // empty: no file at all
    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("not a picture") << QByteArray("plain text, not a JPEG");
    // Begins as a JPEG does but holds no image data, so a look at the first bytes is not enough to
    // refuse it.
    QTest::newRow("JPEG marker only") << QByteArray("\xff\xd8\xff");
}

void TestImageText::unreadablePictureThrowsBeforeShowing()
{
    QFETCH(QByteArray, bytes);
    // A question that works comes first, so the title holds a known text that the failed one must
    // leave alone.
    ask([&] { QTest::mouseClick(child<QPushButton>("btnCancel"), Qt::LeftButton); });
    const QString titleBefore = child<QLabel>("txtTitle")->text();

    const QString name = QStringLiteral("bad.jpg");
    // The rows share one file name; a file left by another row would spoil the "missing file"
    // case.
    QFile::remove(m_dest + name);
    if (!bytes.isEmpty())
        writeFileBytes(m_dest + name, bytes);

    bool shown = false;
    QTimer guard;
    // If the dialog does open, this notes it and closes it, so the test fails instead of waiting
    // forever.
    connect(&guard, &QTimer::timeout, this, [&] {
        if (m_dialog->isVisible()) {
            shown = true;
            m_dialog->reject();
        }
    });
    guard.start(10);
    const QString error = errorOf([&] { m_dialog->AskImageComment({m_dest, name, 1, 1, {}}); });
    // The message must give the full path, so that the user can tell which picture failed.
    QVERIFY2(error.contains(m_dest + name), qPrintable(error));
    QVERIFY(!shown);
    // An unchanged title shows that the picture is loaded before the dialog's controls are
    // touched.
    QCOMPARE(child<QLabel>("txtTitle")->text(), titleBefore);
}

QTEST_MAIN(TestImageText)
#include "tst_imagetext.moc"
