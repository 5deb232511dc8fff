#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tovi {

// What tovi's command line asks for: tovi [FOLDER], --help or --version.
struct WindowArguments {
    enum class Action { Open, Help, Version, UsageError };
    Action action = Action::Open;
    // Open: the source folder to open on, absolute; "" opens as a start without one does.
    QString folder;
    // Open: why the folder given is not opened on, for standard error; "" when it is.
    // UsageError: what is wrong with the command line.
    QString message;
};

// Reads the arguments after the program name, leaving Qt's own options (-style NAME,
// --platform NAME, ...) to Qt. A relative FOLDER is taken from the
// working folder. A FOLDER that is missing or not a folder is no usage error: the
// window opens as usual and message says why. Pure but for looking at FOLDER, and
// needs no application object, so --help and --version work without a display.
WindowArguments parseWindowArguments(const QStringList& arguments);

// The command line parted into Qt's own options and tovi's.
struct ToolkitSplit {
    QStringList own;  // tovi's arguments, in their order
    QString platform; // of -platform NAME; "" when not given
    QString display;  // of -display NAME; "" when not given
};
ToolkitSplit splitToolkitOptions(const QStringList& arguments);

// What tovi says when it starts with no display to open the window on.
inline const QString NoDisplayMessage = QStringLiteral(
    "no display to open the window on: set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland), "
    "or make galleries with tovi-cli");

// NoDisplayMessage when the window could not open for want of a display the environment
// names (DISPLAY, WAYLAND_DISPLAY, the platform named by QT_QPA_PLATFORM or -platform);
// "" when Qt is to try. A display named but not reachable is found by Qt.
QString missingDisplay(const ToolkitSplit& split, const QProcessEnvironment& environment);

// A flag of tovi's, as --help and the manual page list it.
struct WindowFlag {
    QStringList names; // without dashes: {"h", "help"}
    QString help;
};
QList<WindowFlag> windowFlags();

// The text --help prints.
QString windowUsage();

} // namespace tovi
