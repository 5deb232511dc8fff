#include "common/Program.h"
#include "common/StandardDescriptors.h"
#include "settings/SettingsStore.h"
#include "ui/Dialogs.h"
#include "ui/Main.h"
#include "ui/WindowArguments.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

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

QtMessageHandler qtsOwnHandler = nullptr;

// While the application connects to its display: Qt gives up on one it cannot reach by
// aborting, which would look like a crash.
void endWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        if (qtsOwnHandler)
            qtsOwnHandler(type, context, text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
        return;
    }
    std::fprintf(stderr, "tovi: %s\n", qPrintable(tovi::NoDisplayMessage));
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char* argv[])
{
    if (!tovi::openClosedStandardDescriptors())
        return 3;
    using tovi::WindowArguments;
    // Before QApplication, which needs a display: the command line is answered without one.
    const QStringList given = commandLine(argc, argv);
    const WindowArguments arguments = tovi::parseWindowArguments(given);
    if (answered(arguments))
        return 0;
    if (arguments.action == WindowArguments::Action::UsageError) {
        std::fprintf(stderr, "tovi: %s\nTry 'tovi --help'.\n", qPrintable(arguments.message));
        return 2;
    }
    if (const QString missing = tovi::missingDisplay(tovi::splitToolkitOptions(given),
                                                     QProcessEnvironment::systemEnvironment());
        !missing.isEmpty()) {
        std::fprintf(stderr, "tovi: %s\n", qPrintable(missing));
        return 1;
    }

    qtsOwnHandler = qInstallMessageHandler(endWithoutDisplay);
    QApplication app(argc, argv);
    qInstallMessageHandler(qtsOwnHandler);
    // No display name: on X11 Qt would append it to every window title.
    QApplication::setApplicationName(QStringLiteral("Tovi"));
    QApplication::setApplicationVersion(QString::fromLatin1(tovi::Version));
    // Wayland compositors find the menu entry, and so the icon, by this name.
    QApplication::setDesktopFileName(QString::fromLatin1(tovi::DesktopId));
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
