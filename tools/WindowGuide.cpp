// tovi-window-guide OUTDIR [READY]: opens the window on the photos in the home folder,
// previews one, makes a gallery of them in ~/web, and saves the window with each tab
// in front into OUTDIR (window.png with the source browser, tab-NAME.png for the others).
// With READY it creates that file before the last picture and waits until the folder
// tree's root shows nothing but the home folder's: scripts/screenshot.sh then takes the
// system's folders out of the root it made, once the program no longer needs them.

#include "settings/SettingsStore.h"
#include "ui/Dialogs.h"
#include "ui/Main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <cstdio>
#include <functional>

namespace {

const QString Photo = QStringLiteral(u"Holiday \u00d6land 1.jpg");

template <typename T>
T* control(QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Runs the event loop until done() holds; ends the program when it does not in time.
void waitFor(const char* what, const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(60000);
    while (!done()) {
        if (deadline.hasExpired())
            qFatal("tovi-window-guide: gave up waiting for %s", what);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

void save(QWidget& window, const QString& path)
{
    QCoreApplication::processEvents();
    if (!window.grab().save(path, "PNG"))
        qFatal("tovi-window-guide: cannot write %s", qPrintable(path));
    std::printf("%s\n", qPrintable(path));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovi"));
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty() || arguments.size() > 2) {
        std::fputs("usage: tovi-window-guide OUTDIR [READY]\n", stderr);
        return 2;
    }
    const QDir out(arguments[0]);
    const QString home = QDir::homePath();

    tovi::QtDialogs dialogs;
    const std::unique_ptr<tovi::Main> main =
        tovi::createMainWindow(dialogs, tovi::SettingsStore::standardPath());
    QWidget& window = *main;
    window.show();
    auto* tabs = control<QTabWidget>(window, "pgctrlMain");
    auto* files = control<QTreeView>(window, "fileView");
    main->openSourceFolder(home);
    control<QLineEdit>(window, "edDestPath")->setText(home + QStringLiteral("/web"));
    control<QLineEdit>(window, "edHTMLTitle")->setText(QStringLiteral("Summer 2026"));
    control<QAbstractButton>(window, "chkLoadIndex")->setChecked(false);

    QModelIndex photo;
    waitFor("the photos to be listed", [&] {
        const QModelIndex root = files->rootIndex();
        for (int row = 0; row < files->model()->rowCount(root); ++row) {
            const QModelIndex index = files->model()->index(row, 0, root);
            if (index.data().toString() == Photo)
                photo = index;
        }
        return photo.isValid();
    });
    files->setCurrentIndex(photo);
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, files->visualRect(photo).center());
    waitFor("the preview", [&] { return control<QLabel>(window, "txtImageName")->text() == Photo; });

    for (const char* tab : {"Resize", "Overlay", "Html", "About"}) {
        tabs->setCurrentWidget(control<QWidget>(window, (QByteArray("tab") + tab).constData()));
        save(window, out.filePath(QStringLiteral("tab-%1.png").arg(QString::fromLatin1(tab).toLower())));
    }

    tabs->setCurrentWidget(control<QWidget>(window, "tabHtml"));
    control<QAbstractButton>(window, "btnCreate")->click();
    waitFor("the gallery", [&] {
        return !main->isRunning()
            && control<QPlainTextEdit>(window, "memLog")->toPlainText().contains(QLatin1String("Creation of gallery finished"));
    });
    tabs->setCurrentWidget(control<QWidget>(window, "tabLog"));
    save(window, out.filePath(QStringLiteral("tab-log.png")));

    tabs->setCurrentWidget(control<QWidget>(window, "tabBrowseSource"));
    if (arguments.size() == 2) {
        QFile ready(arguments[1]);
        if (!ready.open(QIODevice::WriteOnly))
            qFatal("tovi-window-guide: cannot create %s", qPrintable(arguments[1]));
        ready.close();
        auto* tree = control<QTreeView>(window, "dirView");
        const auto* folders = qobject_cast<const QFileSystemModel*>(tree->model());
        const QModelIndex root = folders->index(QStringLiteral("/"));
        waitFor("the root to hold only the home folder's", [&] { return folders->rowCount(root) == 1; });
    }
    save(window, out.filePath(QStringLiteral("window.png")));
    return 0;
}
