#include "common/StandardDescriptors.h"
#include "settings/SettingsStore.h"
#include "ui/Dialogs.h"
#include "ui/Main.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (!tovi::openClosedStandardDescriptors())
        return 3;
    QApplication app(argc, argv);
    // No display name: on X11 Qt would append it to every window title.
    QApplication::setApplicationName(QStringLiteral("Tovi"));
    tovi::QtDialogs dialogs;
    const std::unique_ptr<tovi::Main> window =
        tovi::createMainWindow(dialogs, tovi::SettingsStore::standardPath());
    window->show();
    return app.exec();
}
