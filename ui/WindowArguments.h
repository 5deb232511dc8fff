#pragma once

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

// Reads the arguments after the program name. A relative FOLDER is taken from the
// working folder. A FOLDER that is missing or not a folder is no usage error: the
// window opens as usual and message says why. Pure but for looking at FOLDER, and
// needs no application object, so --help and --version work without a display.
WindowArguments parseWindowArguments(const QStringList& arguments);

// A flag of tovi's, as --help and the manual page list it.
struct WindowFlag {
    QStringList names; // without dashes: {"h", "help"}
    QString help;
};
QList<WindowFlag> windowFlags();

// The text --help prints.
QString windowUsage();

} // namespace tovi
