#include "common/Program.h"
#include "common/StandardDescriptors.h"
#include "settings/SettingsStore.h"
#include "ui/Dialogs.h"
#include "ui/Main.h"
#include "ui/WindowArguments.h"

#include <QApplication>
#include <cstdio>

namespace {

QStringList commandLine(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Answers --help and --version; false when the window is to open.
bool answered(const tovi::WindowArguments& arguments)
{
    switch (arguments.action) {
    case tovi::WindowArguments::Action::Help:
        std::fputs(tovi::windowUsage().toLocal8Bit().constData(), stdout);
        return true;
    case tovi::WindowArguments::Action::Version:
        std::printf("tovi %s\n", tovi::Version);
        return true;
    default:
        return false;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (!tovi::openClosedStandardDescriptors())
        return 3;
    using tovi::WindowArguments;
    // Before QApplication, which needs a display: --help and --version print without one.
    if (answered(tovi::parseWindowArguments(commandLine(argc, argv))))
        return 0;

    QApplication app(argc, argv);
    // No display name: on X11 Qt would append it to every window title.
    QApplication::setApplicationName(QStringLiteral("Tovi"));
    QApplication::setApplicationVersion(QString::fromLatin1(tovi::Version));
    // Wayland compositors find the menu entry, and so the icon, by this name.
    QApplication::setDesktopFileName(QString::fromLatin1(tovi::DesktopId));

    // Read again without Qt's own options (-style, -platform, ...), which QApplication took.
    const WindowArguments arguments = tovi::parseWindowArguments(app.arguments().mid(1));
    if (answered(arguments))
        return 0;
    if (arguments.action == WindowArguments::Action::UsageError) {
        std::fprintf(stderr, "tovi: %s\nTry 'tovi --help'.\n", qPrintable(arguments.message));
        return 2;
    }
    if (!arguments.message.isEmpty())
        std::fprintf(stderr, "tovi: %s\n", qPrintable(arguments.message));

    tovi::QtDialogs dialogs;
    const std::unique_ptr<tovi::Main> window =
        tovi::createMainWindow(dialogs, tovi::SettingsStore::standardPath());
    // Boxes shown without a parent window take the application's icon.
    QApplication::setWindowIcon(window->windowIcon());
    window->show();
    if (!arguments.folder.isEmpty())
        window->openSourceFolder(arguments.folder);
    return app.exec();
}
