/*
 * Turns tovi-cli's arguments into one CliOptions: the settings for a run, or another action such
 * as help or a usage error. The option table, the aliases and the program's own flags are joined
 * into one list that feeds both the parser and the help text, so the two can't drift apart.
 * Settings are layered: defaults, then the options file, the folders, the flags in table order and
 * last the aliases. The readers of single options return an empty string on success, and the first
 * text that isn't empty ends the parse as the usage error.
 */
#include "cli/CliOptions.h"

#include "cli/OptionFiles.h"
#include "engine/Options.h"

#include <QColor>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

namespace tovi {

namespace {

const QString Description =
    QStringLiteral("Makes a web gallery of SOURCE's *.jpg and *.jpeg files in the folder DEST.");

const QString Epilogue = QStringLiteral(R"(
The run log goes to standard output; questions, messages and, after a completed
run, one line that sums it up go to standard error.
Exit status: 0 gallery completed, 1 ended by a check or a No answer,
2 bad usage, 3 an error ended the run.
)");

// tovi-cli's own flags, after the options' ones.
struct OwnFlag {
    QStringList names;
    const char* help;
    // Left empty for a flag without a value; QCommandLineOption expects a value only when this
    // name is there.
    const char* valueName = "";
};
const OwnFlag ownFlags[] = {
    {{QStringLiteral("options-file")},
     "take every option from FILE, a settings file as the window keeps it or --print-options "
     "writes it; flags given beside it change what it says",
     "FILE"},
    {{QStringLiteral("print-options")},
     "write the options (FILE's and the flags') in that format to standard output and make no "
     "gallery; SOURCE and DEST may then be left out"},
    {{QStringLiteral("shard")},
     "make only the full-size images and thumbnails of share K of N of the photos (0 <= K < N), "
     "for a gallery made by many machines at once; a run with --update then completes it",
     "K/N"},
    {{QStringLiteral("yes")}, "answer Yes to every question"},
    {{QStringLiteral("q"), QStringLiteral("quiet")}, "no log lines, no progress bar, no summary line"},
    {{QStringLiteral("h"), QStringLiteral("help")}, "show this help"},
    {{QStringLiteral("version")}, "show the version"},
};

// Earlier flags kept as other names for one value of an option's choice.
struct AliasFlag {
    const char* flag;
    const char* option; // the row's name
    const char* choice; // the choice's name
};
// Both names must match the option table: the option is looked up by its row's name, and the
// choice by its own.
const AliasFlag aliasFlags[] = {
    {"smooth", "reduction", "smooth"},
};

// "--reduction smooth"
QString aliasMeaning(const AliasFlag& alias)
{
    return QStringLiteral("--%1 %2")
        .arg(QLatin1String(optionNamed(QString::fromLatin1(alias.option)).cli.flag), QLatin1String(alias.choice));
}

// Starts from a fresh CliOptions, so nothing read before the error reaches the caller.
CliOptions usageError(const QString& error)
{
    CliOptions options;
    options.action = CliOptions::Action::UsageError;
    options.error = error;
    return options;
}

QString flagOf(const Option& option)
{
    return QStringLiteral("--") + QLatin1String(option.cli.flag);
}

// Text that isn't a whole number, or is too large for an int, fails in toInt; the rest must lie
// within the row's limits, both ends included.
std::optional<int> numberIn(const Option& option, const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= option.min && n <= option.max ? std::optional<int>(n) : std::nullopt;
}

bool readSize(const Option& option, const QString& text, int& width, int& height)
{
    // Nine digits at most, so the largest side, 999999999, still fits an int and toInt can't
    // overflow. "600x450" gives 600 and 450; "600 x 450" and "600X450" are refused.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,9})x(\\d{1,9})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    width = match.captured(1).toInt();
    height = match.captured(2).toInt();
    return width >= option.min && width <= option.max && height >= option.min && height <= option.max;
}

// The face and the size are required and come first; the styles and the colour may follow in any
// order. "Serif, 24, bold, #FF0000" gives a bold red Serif of 24 points, as long as 24 is within
// the limits of the FontSize row.
bool readFont(const QString& description, OverlayFont& font)
{
    const Option& size = optionNamed(u"FontSize");
    const QStringList parts = description.split(QLatin1Char(','));
    if (parts.size() < 2 || parts[0].trimmed().isEmpty())
        return false;
    bool ok = false;
    // Reset first, so a style that isn't named is off, even if the options file had it on. On
    // failure the font may be half filled, which doesn't matter as the caller then drops the
    // options.
    font = OverlayFont();
    font.face = parts[0].trimmed();
    font.points = parts[1].trimmed().toInt(&ok);
    if (!ok || font.points < size.min || font.points > size.max)
        return false;
    // Styles are compared in lower case, so "Bold" works too. The length of 7 and the leading #
    // hold colours to the #RRGGBB form, because isValidColorName alone would also take names and
    // other lengths. An empty part, as after a trailing comma, is refused.
    for (qsizetype i = 2; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed().toLower();
        if (part == QLatin1String("bold"))
            font.bold = true;
        else if (part == QLatin1String("italic"))
            font.italic = true;
        else if (part == QLatin1String("underline"))
            font.underline = true;
        else if (part == QLatin1String("strikeout"))
            font.strikeOut = true;
        else if (part.size() == 7 && part.startsWith(QLatin1Char('#')) && QColor::isValidColorName(part))
            font.color = QColor::fromString(part).rgb();
        else
            return false;
    }
    return true;
}

// The flags whose options have behaviour of their own; "" when the value was taken,
// else the usage error.
QString readExplicit(const Option& option, const QString& value, CliOptions& options)
{
    GallerySettings& s = options.settings;
    const QLatin1String flag(option.cli.flag);
    if (flag == QLatin1String("text")) {
        s.stampText = true;
        s.overlayText = value;
    } else if (flag == QLatin1String("font")) {
        if (!readFont(value, s.overlayFont))
            return QStringLiteral("--font takes FACE,POINTS[,bold][,italic][,underline][,strikeout][,#RRGGBB]");
    } else if (flag == QLatin1String("picture")) {
        s.stampPicture = true;
        // Made absolute, so that the setting names the same file when it is later used from
        // another working folder.
        s.overlayPicture = QFileInfo(value).absoluteFilePath();
    } else if (flag == QLatin1String("index-name")) {
        if (value.trimmed().isEmpty())
            return QStringLiteral("--index-name must not be blank");
        // Stored as typed, blanks included; only the test above trims. The separate other name
        // changes only when the name isn't one of the known choices.
        s.indexPageName = value;
        s.indexChoice = indexChoiceOf(value);
        if (s.indexChoice == IndexChoice::Other)
            s.otherIndexName = value;
    } else if (flag == QLatin1String("password-file")) {
        // This looks at the name as it stands now, from the defaults, the options file or an
        // --index-name already taken. Rows are read in table order, so index-name must come before
        // password-file in the table.
        if (s.indexPageName != DefaultAspName)
            return QStringLiteral("--password-file needs --index-name ") + DefaultAspName;
        QString error;
        const std::optional<QString> password = readPasswordFile(value, error);
        if (!password)
            return error;
        s.passwordProtect = true;
        s.password = *password;
    } else if (flag == QLatin1String("comments")) {
        // The file is read here, so a bad one stops the program as a usage error before any
        // gallery work. Its lines are kept both as read and by image name.
        QString error;
        const std::optional<QList<CommentLine>> lines = readCommentsFile(value, error);
        if (!lines)
            return error;
        s.imageComments = true;
        options.commentsFile = value;
        options.commentLines = *lines;
        options.comments = commentsByImageName(*lines);
    } else {
        // A row marked Explicit needs a branch above. One without stops the program, but only once
        // its flag is given.
        qFatal("no code for --%s", option.cli.flag);
    }
    return QString();
}

// Takes one option's flag; "" when it was taken, else the usage error.
QString readOption(const Option& option, const QCommandLineParser& parser, CliOptions& options,
                   bool fromFile)
{
    GallerySettings& s = options.settings;
    const QString flag = QLatin1String(option.cli.flag);
    const bool given = parser.isSet(flag);
    // A flag that isn't given still has a meaning when there is no options file: it sets the
    // opposite of flagSets. With flagSets false, giving the flag stores false and leaving it out
    // stores true. With an options file, leaving it out keeps the file's value.
    if (option.cli.form == CliForm::Flag) {
        if (!given && fromFile)
            return QString();
        option.field.set(s, given == option.cli.flagSets);
        return QString();
    }
    if (!given)
        return QString();
    const QString value = parser.value(flag);
    if (option.fileNamePart && value.contains(QLatin1Char('/')))
        return QStringLiteral("%1 must not hold \"/\"").arg(flagOf(option));
    switch (option.cli.form) {
    case CliForm::Text:
        option.field.set(s, value);
        break;
    case CliForm::Number:
        if (const std::optional<int> n = numberIn(option, value))
            option.field.set(s, *n);
        else
            return QStringLiteral("%1 takes a number from %2 to %3").arg(flagOf(option)).arg(option.min).arg(option.max);
        break;
    case CliForm::EditText:
        // This form has no usage error: the fallback goes along for text that isn't a number, so
        // each such row must have one.
        option.field.set(s, readIntegerText(value, *option.textFallback));
        break;
    case CliForm::Size: {
        int width = 0;
        int height = 0;
        if (!readSize(option, value, width, height))
            return QStringLiteral("%1 takes WxH, each side %2 to %3").arg(flagOf(option)).arg(option.min).arg(option.max);
        // The height belongs to the row right after this one. The two rows must stay neighbours in
        // the table, and the option must be the table's own element, not a copy, or the pointer
        // step would miss.
        option.field.set(s, width);
        (&option + 1)->field.set(s, height);
        break;
    }
    case CliForm::Choice: {
        // The names gather for the error text while the search runs; when no choice matches, the
        // list is complete. The match is exact, upper and lower case included.
        QStringList names;
        for (const OptionChoice& choice : option.choices) {
            names << QLatin1String(choice.name);
            if (value == QLatin1String(choice.name)) {
                option.field.set(s, choice.value);
                return QString();
            }
        }
        return QStringLiteral("%1 takes %2").arg(flagOf(option), names.join(u'|'));
    }
    case CliForm::Explicit:
        return readExplicit(option, value, options);
    // Neither form gets this far: flags returned above, and a row without a flag is never added to
    // the parser, so it can't have been given.
    case CliForm::None:
    case CliForm::Flag:
        break;
    }
    return QString();
}

// The parser of every flag, each described as --help shows it.
void addFlags(QCommandLineParser& parser)
{
    // A word after a single dash is read as one long name: -quiet means --quiet, not the letters
    // q, u, i, e and t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(Description);
    for (const CliFlagText& flag : cliFlagTexts())
        parser.addOption(QCommandLineOption(flag.names, flag.help, flag.valueName));
    parser.addPositionalArgument(QStringLiteral("SOURCE"), QStringLiteral("the folder of the photos"));
    parser.addPositionalArgument(QStringLiteral("DEST"), QStringLiteral("the folder the gallery goes into"));
}

} // namespace

QList<CliFlagText> cliFlagTexts()
{
    QList<CliFlagText> flags;
    for (const Option& option : optionTable()) {
        if (option.cli.form == CliForm::None)
            continue;
        // The value name is dropped for plain flags, or the parser would take the next argument,
        // perhaps SOURCE, as their value.
        flags.append({{QLatin1String(option.cli.flag)},
                      option.cli.form == CliForm::Flag ? QString() : QLatin1String(option.cli.valueName),
                      cliHelpText(option)});
    }
    for (const AliasFlag& alias : aliasFlags)
        flags.append({{QLatin1String(alias.flag)}, QString(), QStringLiteral("the same as ") + aliasMeaning(alias)});
    for (const OwnFlag& own : ownFlags)
        flags.append({own.names, QLatin1String(own.valueName), QLatin1String(own.help)});
    return flags;
}

QString cliUsage()
{
    QCommandLineParser parser;
    addFlags(parser);
    // Qt names the program by its path and its options "[options]".
    const QString help = parser.helpText();
    // The text is cut at its first line break, which replaces Qt's usage line and keeps all that
    // follows it.
    return QStringLiteral("Usage: tovi-cli [OPTION]... SOURCE DEST")
        + help.mid(help.indexOf(QLatin1Char('\n'))) + Epilogue;
}

CliOptions parseCliOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    addFlags(parser);
    // The parser skips the first entry as the program's name, so one is put in front. Unlike
    // process, parse returns on an error and leaves the exit to the caller.
    if (!parser.parse(QStringList{QStringLiteral("tovi-cli")} + arguments))
        return usageError(parser.errorText());

    CliOptions options;
    // Answered before the folders are checked, so --help works alone. An unknown flag beside it is
    // still an error, as parse has already failed.
    if (parser.isSet(QStringLiteral("help"))) {
        options.action = CliOptions::Action::Help;
        return options;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        options.action = CliOptions::Action::Version;
        return options;
    }
    // The parser would quietly use the last of several values. Flags without a value collect none
    // here, so a repeated --yes passes.
    for (const QString& name : parser.optionNames()) {
        if (parser.values(name).size() > 1)
            return usageError(QStringLiteral("--%1 is given more than once").arg(name));
    }
    const bool printOptions = parser.isSet(QStringLiteral("print-options"));
    const QStringList positional = parser.positionalArguments();
    // With --print-options both folders may be missing, but a single one is still refused.
    if (positional.size() != 2 && !(printOptions && positional.isEmpty()))
        return usageError(QStringLiteral("expected SOURCE and DEST folders"));

    GallerySettings& s = options.settings;
    const QString optionsFile = parser.value(QStringLiteral("options-file"));
    if (!optionsFile.isEmpty()) {
        QString error;
        const std::optional<GallerySettings> stored = readOptionsFile(optionsFile, error);
        if (!stored)
            return usageError(error);
        // Replaces the settings as a whole, so it must come before the folders and flags, which
        // then change single values. When no folders are given, the file's own remain.
        s = *stored;
        // Opening the gallery in a browser is the window's habit; tovi-cli does it on --open.
        s.openIndexAfterRun = false;
    }
    const auto folder = [](const QString& path) {
        return withTrailingDelimiter(QFileInfo(path).absoluteFilePath());
    };
    if (!positional.isEmpty()) {
        s.sourceFolder = folder(positional[0]);
        s.destinationFolder = folder(positional[1]);
    }
    options.yes = parser.isSet(QStringLiteral("yes"));
    options.quiet = parser.isSet(QStringLiteral("quiet"));
    if (parser.isSet(QStringLiteral("shard"))) {
        static const QRegularExpression pattern(QStringLiteral("^(\\d{1,6})/(\\d{1,6})$"));
        const QRegularExpressionMatch match = pattern.match(parser.value(QStringLiteral("shard")));
        // Without a match the captured texts are empty and read as 0, so building the shard before
        // the test does no harm. 0/4 and 3/4 pass; 4/4 and 0/0 are refused.
        const Shard shard{match.captured(1).toInt(), match.captured(2).toInt()};
        if (!match.hasMatch() || shard.count < 1 || shard.index >= shard.count)
            return usageError(QStringLiteral("--shard takes K/N with 0 <= K < N, such as 0/4"));
        options.shard = shard;
    }

    // Every row is visited, given or not, because plain flags also store a value when they are
    // left out. The loop variable must stay a reference, as sizes reach for the next row.
    for (const Option& option : optionTable()) {
        if (const QString error = readOption(option, parser, options, !optionsFile.isEmpty()); !error.isEmpty())
            return usageError(error);
    }
    // Aliases run after the rows and so override the options file too. Giving an alias together
    // with its option is refused even if both ask for the same value, as in --smooth --reduction
    // smooth.
    for (const AliasFlag& alias : aliasFlags) {
        if (!parser.isSet(QLatin1String(alias.flag)))
            continue;
        const Option& option = optionNamed(QString::fromLatin1(alias.option));
        if (parser.isSet(QLatin1String(option.cli.flag)))
            return usageError(QStringLiteral("--%1 is %2; give only one of them")
                                  .arg(QLatin1String(alias.flag), aliasMeaning(alias)));
        // A choice name that matches nothing here would set nothing and raise no error.
        for (const OptionChoice& choice : option.choices) {
            if (qstrcmp(choice.name, alias.choice) == 0)
                option.field.set(s, choice.value);
        }
    }
    // Set last, so options are printed only after passing the same checks as those of a run.
    if (printOptions)
        options.action = CliOptions::Action::PrintOptions;
    return options;
}

} // namespace tovi
