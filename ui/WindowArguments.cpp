#include "ui/WindowArguments.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace tovi {

QList<WindowFlag> windowFlags()
{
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

WindowArguments parseWindowArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const WindowFlag& flag : windowFlags())
        parser.addOption(QCommandLineOption(flag.names, flag.help));

    WindowArguments result;
    if (!parser.parse(QStringList{QStringLiteral("tovi")} + arguments)) {
        result.action = WindowArguments::Action::UsageError;
        result.message = parser.errorText();
        return result;
    }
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
    if (!info.exists())
        result.message = QStringLiteral("\"%1\" does not exist; opening as usual").arg(given);
    else if (!info.isDir())
        result.message = QStringLiteral("\"%1\" is not a folder; opening as usual").arg(given);
    else
        result.folder = QDir::cleanPath(info.absoluteFilePath());
    return result;
}

} // namespace tovi
