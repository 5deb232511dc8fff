/*
 * Opens the font and picture dialogs of QtDialogs for real and accepts each from a zero-delay
 * timer. The timer is set before the blocking call, so it fires inside the dialog's own event loop
 * and finds the dialog as the active modal widget. What the callback captures is compared once the
 * call has returned.
 */
#include "support/ImageFixtures.h"
#include "ui/Dialogs.h"
#include "ui/OverlayFontDialog.h"
#include "ui/PictureView.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tovi;

// The window's real dialogs, opened modally offscreen and answered as a user would.
class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void fontDialogAcceptedKeepsArial();
    void pictureDialogPreviewsAndReturnsTheFile();
};

void TestDialogs::fontDialogAcceptedKeepsArial()
{
    OverlayFont arial;
    arial.face = QStringLiteral("Arial");
    arial.points = 14;
    // The font goes in as the starting choice and comes back as the answer, so accepting without a
    // change must leave it equal to arial.
    OverlayFont font = arial;
    bool shown = false;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<OverlayFontDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        shown = QTest::qWaitForWindowExposed(dialog);
        dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttons"))->button(QDialogButtonBox::Ok)->click();
    });
    QtDialogs dialogs;
    QVERIFY(dialogs.chooseOverlayFont(nullptr, font));
    QVERIFY(shown);
    QCOMPARE(font, arial);
}

void TestDialogs::pictureDialogPreviewsAndReturnsTheFile()
{
    QTemporaryDir dir;
    const QString gif = dir.filePath(QStringLiteral("logo.gif"));
    QVERIFY(fixtures::writeGif(gif, fixtures::twoColourGif(31, 19)));
    // Stays invalid when the dialog holds no PictureView, so the size check at the end fails then
    // too.
    QSize previewed;
    QString filter;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        filter = dialog->nameFilters().join(QLatin1Char(';'));
        // The dialog opens on the file last chosen, its preview beside the list.
        if (auto* preview = dialog->findChild<PictureView*>())
            previewed = preview->picture().size();
        // QFileDialog::accept is protected, so it is called by name as a slot.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QtDialogs dialogs;
    QCOMPARE(dialogs.chooseOverlayPicture(nullptr, gif), gif);
    QCOMPARE(filter, QStringLiteral("GIF Image (*.gif)"));
    QCOMPARE(previewed, QSize(31, 19));
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
