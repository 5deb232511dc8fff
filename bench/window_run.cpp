// One gallery made through the real window, driven as a user drives it: the window
// opens as at a first start (no options file yet, so the options are tovi-cli's
// defaults), the source folder is typed into its path edit and listed, the
// destination and title are set and "Create Gallery" is pressed; the program ends
// when the run has. Timed as a whole process against tovi-cli with the same folders
// and title, it shows what the window adds to a run; the two galleries are the same.
//
//   tovi-bench-window SOURCE DEST [TITLE]
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM names another, so it can
// also be timed on a virtual X screen. Exit status 0 when the gallery was completed.

#include "ui/Dialogs.h"
#include "ui/Main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>

namespace {

// Every question answered Yes, every box printed on standard error.
class AnsweringDialogs : public tovi::Dialogs {
public:
    bool askYesNo(QWidget*, const QString& text, const QString& caption, QMessageBox::Icon) override
    {
        std::fprintf(stderr, "%s: %s [Yes]\n", qPrintable(caption), qPrintable(text));
        return true;
    }
    void showMessage(QWidget*, const QString& text, const QString& caption, QMessageBox::Icon) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return QString(); }
    bool chooseOverlayFont(QWidget*, tovi::OverlayFont&) override { return false; }
    QColor chooseColor(QWidget*, const QColor&) override { return QColor(); }
    QString chooseOverlayPicture(QWidget*, const QString&) override { return QString(); }
    tovi::ImageComment askImageComment(tovi::ImageText&, const tovi::CommentQuestion&) override
    {
        return tovi::ImageComment();
    }
    bool openUrl(const QUrl&) override { return true; }
    void beep() override {}
};

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: tovi-bench-window SOURCE DEST [TITLE]\n");
        return 2;
    }

    // A first start: the options file's folder is empty, and nothing is saved to it.
    QTemporaryDir settings;
    AnsweringDialogs dialogs;
    const std::unique_ptr<tovi::Main> window =
        tovi::createMainWindow(dialogs, settings.filePath(QStringLiteral("Tovi.reg")));
    window->show();
    while (!window->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    // The user picks the folder some time before pressing Create: its listing, which
    // the information panel waits for, is not part of the run.
    auto* info = window->findChild<QPlainTextEdit*>(QStringLiteral("memInfo"));
    bool listed = false;
    QObject::connect(info, &QPlainTextEdit::textChanged, [&listed] { listed = true; });
    auto* path = window->findChild<QLineEdit*>(QStringLiteral("txtPath"));
    path->setText(QDir(args[0]).absolutePath());
    window->findChild<QAbstractButton*>(QStringLiteral("sbtnBrowseSource"))->click();
    QDeadlineTimer listing(10000);
    while (!listed && !listing.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    window->findChild<QLineEdit*>(QStringLiteral("edDestPath"))->setText(QDir(args[1]).absolutePath());
    window->findChild<QLineEdit*>(QStringLiteral("edHTMLTitle"))
        ->setText(args.size() > 2 ? args[2] : QStringLiteral("Gallery"));
    window->findChild<QAbstractButton*>(QStringLiteral("chkLoadIndex"))->setChecked(false);
    QCoreApplication::processEvents();

    window->findChild<QAbstractButton*>(QStringLiteral("btnCreate"))->click();
    const QString log = window->findChild<QPlainTextEdit*>(QStringLiteral("memLog"))->toPlainText();
    return log.contains(QLatin1String(" ; Creation of gallery finished @ ")) ? 0 : 1;
}
