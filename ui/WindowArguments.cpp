#include "ui/WindowArguments.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace tovi {

QString windowUsage()
{
    return QStringLiteral(R"(Usage: tovi [FOLDER]
Opens the Tovi window, which makes a web gallery of a folder of JPEG photos.
With FOLDER, the window opens with FOLDER as the source folder.

  -h, --help             show this help
      --version          show the version

The window also takes Qt's own options, such as -style NAME.
tovi-cli makes the same galleries from a terminal: see tovi-cli --help.
)");
}

WindowArguments parseWindowArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    parser.addOption(QCommandLineOption(QStringLiteral("version")));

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
