/*
 * Reads the window's command line and tests for a display, from plain strings and an environment
 * passed in, so both can happen before an application object exists. splitToolkitOptions() parts
 * Qt's options from the rest; parseWindowArguments() gives the rest to a QCommandLineParser, while
 * missingDisplay() uses the platform and display noted in such a split. windowFlags() is the one
 * list behind both the parser's options and the help text, so a flag added there shows up in both.
 */
#include "ui/WindowArguments.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace tovi {

namespace {

// Qt's own options, which QApplication takes out of the command line, with one or two
// dashes as Qt takes them. Known here so that the rest can be read before there is an
// application, which needs a display.
const QStringList ToolkitOptionsWithValue{
    QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
    QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"), QStringLiteral("session"), QStringLiteral("style"),
    QStringLiteral("stylesheet"), QStringLiteral("display"), QStringLiteral("geometry"),
    QStringLiteral("name"), QStringLiteral("title"), QStringLiteral("icon"),
};
const QStringList ToolkitFlags{
    QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("sync"),
    QStringLiteral("nograb"), QStringLiteral("dograb"), QStringLiteral("testability"),
};
// Taken only as -name=value.
const QStringList ToolkitJoinedOptions{
    QStringLiteral("style"), QStringLiteral("stylesheet"), QStringLiteral("qmljsdebugger"),
    QStringLiteral("dialogs"), QStringLiteral("fontengine"),
};

// The option's name without its dashes, or "" for what is no option.
QString optionName(const QString& argument)
{
    if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")
        || argument == QLatin1String("--"))
        return QString();
    return argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
}

} // namespace

ToolkitSplit splitToolkitOptions(const QStringList& arguments)
{
    ToolkitSplit split;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) {
            // The "--" goes along with what follows it, so the parser too takes the rest as
            // positional: "-- -style" keeps "-style" as a FOLDER.
            split.own += arguments.mid(i);
            break;
        }
        const QString name = optionName(argument);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        // For "-style=fusion" the name is "style=fusion" and equals is 5, so "style" is looked up
        // and the argument dropped. "-platform=xcb" is not in that list and stays in own, where
        // the parser rejects it as unknown.
        if (equals > 0 && ToolkitJoinedOptions.contains(name.left(equals))) {
            continue;
        } else if (ToolkitFlags.contains(name)) {
            continue;
        } else if (ToolkitOptionsWithValue.contains(name)) {
            // The next argument is the value whatever it looks like, and is skipped here or it
            // would be taken for a FOLDER. With nothing after it the option is just dropped; when
            // -platform or -display is repeated, the last value wins.
            if (i + 1 < arguments.size()) {
                ++i;
                if (name == QLatin1String("platform"))
                    split.platform = arguments[i];
                else if (name == QLatin1String("display"))
                    split.display = arguments[i];
            }
            continue;
        }
        split.own << argument;
    }
    return split;
}

QString missingDisplay(const ToolkitSplit& split, const QProcessEnvironment& environment)
{
    const QString platform = split.platform.isEmpty()
        ? environment.value(QStringLiteral("QT_QPA_PLATFORM")) : split.platform;
    const bool x11 = !split.display.isEmpty() || !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    // Qt's choice when none is named: Wayland or X11, and both need their display.
    const bool needsOne = platform.isEmpty() || platform == QLatin1String("xcb");
    // WAYLAND_DISPLAY alone is enough when no platform is named, but not for "xcb", which needs
    // X11. Another name, such as "offscreen", passes without a display.
    if (!needsOne || x11 || (platform.isEmpty() && wayland))
        return QString();
    return NoDisplayMessage;
}

QList<WindowFlag> windowFlags()
{
    // parseWindowArguments() asks for "help" and "version" by these names, and windowUsage() goes
    // by the length of the first name, so a short one comes first.
    return {
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("show this help")},
        {{QStringLiteral("version")}, QStringLiteral("show the version")},
    };
}

QString windowUsage()
{
    QString flags;
    for (const WindowFlag& flag : windowFlags()) {
        // As Qt lays out tovi-cli's: a short name first, the help from column 26.
        QStringList dashed;
        for (const QString& name : flag.names)
            dashed << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        QString names = dashed.join(QStringLiteral(", "));
        // Four spaces stand in for a missing "-h, ", so the long names line up. Two spaces, the 22
        // padded characters and one more space put the help at column 26.
        if (flag.names.first().size() > 1)
            names.prepend(QStringLiteral("    "));
        flags += QStringLiteral("  %1 %2\n").arg(names, -22).arg(flag.help);
    }
    return QStringLiteral("Usage: tovi [FOLDER]\n"
                          "Opens the Tovi window, which makes a web gallery of a folder of JPEG photos.\n"
                          "With FOLDER, the window opens with FOLDER as the source folder.\n\n")
        + flags
        + QStringLiteral("\nThe window also takes Qt's own options, such as -style NAME.\n"
                         "tovi-cli makes the same galleries from a terminal: see tovi-cli --help.\n");
}

WindowArguments parseWindowArguments(const QStringList& commandLine)
{
    const QStringList arguments = splitToolkitOptions(commandLine).own;
    QCommandLineParser parser;
    // Without this, "-help" would be read as the short flags h, e, l and p.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const WindowFlag& flag : windowFlags())
        parser.addOption(QCommandLineOption(flag.names, flag.help));

    WindowArguments result;
    // parse() skips its first element as the program name, so one is put in front; otherwise
    // FOLDER would be lost. Unlike process(), it returns false on an error and does not exit.
    if (!parser.parse(QStringList{QStringLiteral("tovi")} + arguments)) {
        result.action = WindowArguments::Action::UsageError;
        result.message = parser.errorText();
        return result;
    }
    // Tested before the positional count, so "--help a b" shows the help and is no usage error.
    if (parser.isSet(QStringLiteral("help"))) {
        result.action = WindowArguments::Action::Help;
        return result;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        result.action = WindowArguments::Action::Version;
        return result;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        result.action = WindowArguments::Action::UsageError;
        result.message = QStringLiteral("expected one FOLDER at most");
        return result;
    }
    if (positional.isEmpty())
        return result;

    const QString& given = positional.first();
    const QFileInfo info(given);
    // From here action stays Open: a FOLDER that cannot be used sets message and leaves folder
    // empty.
    if (!info.exists())
        result.message = QStringLiteral("\"%1\" does not exist; opening as usual").arg(given);
    else if (!info.isDir())
        result.message = QStringLiteral("\"%1\" is not a folder; opening as usual").arg(given);
    else
        result.folder = QDir::cleanPath(info.absoluteFilePath());
    return result;
}

} // namespace tovi
