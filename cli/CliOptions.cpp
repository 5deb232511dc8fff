#include "cli/CliOptions.h"

#include "cli/OptionFiles.h"

#include <QColor>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

namespace tovi {

namespace {

const QString Usage = QStringLiteral(R"(Usage: tovi-cli [OPTION]... SOURCE DEST
Makes a web gallery of SOURCE's *.jpg files in the folder DEST.

  --title TEXT           gallery title
  --subtitle TEXT        subtitle shown on the index pages
  --thumb-size WxH       thumbnail box (default {ThumbWidth}x{ThumbHeight}, sides 1..{ThumbSideMax})
  --thumb-prefix TEXT    put before each thumbnail's name (default none)
  --thumb-suffix TEXT    put after each thumbnail's base name (default {ThumbSuffix})
  --thumb-quality N      thumbnail JPEG quality 0..100 (default {ThumbQuality})
  --thumb-enlarge        enlarge thumbnails of small photos too
  --keep-size            keep full-size images at their original size
  --full-size WxH        full-size box (default {FullWidth}x{FullHeight}, sides 1..{FullSideMax})
  --full-quality N       full-size JPEG quality 0..100 (default {FullQuality}; 100 means 90)
  --full-enlarge         enlarge full-size images of small photos too
  --no-upright           leave photos as stored instead of turning them upright
                         by their Exif orientation
  --no-colour-profile    leave the photos' colour profiles out of the images made anew
  --smooth               reduce with an area average, which keeps fine lines whole
                         (slower)
  --thumbs-only          only thumbnails and index pages, no image pages
  --text TEXT            stamp TEXT on every full-size image
  --font FONT            its font: FACE,POINTS[,bold][,italic][,underline][,strikeout][,#RRGGBB]
                         (default {FontName},{FontSize})
  --picture FILE         stamp the GIF picture FILE on every full-size image
  --columns TEXT         thumbnails per row (default {Columns})
  --rows TEXT            rows per index page (default {Rows})
  --single-page          put all thumbnails on one index page
  --index-name NAME      name of the first index page (default {IndexPageName})
  --password-file FILE   protect the gallery with the password on FILE's first line
                         (only with --index-name default.asp)
  --no-count-in-title    leave the image number out of image page titles
  --comments FILE        comments, lines of IMAGENAME<TAB>COMMENT ("\n" breaks a line)
  --yes                  answer Yes to every question
  --open                 open the first index page when done
  -q, --quiet            no log lines, no progress bar
  -h, --help             show this help
      --version          show the version

The run log goes to standard output, questions and messages to standard error.
Exit status: 0 gallery completed, 1 ended by a check or a No answer,
2 bad usage, 3 an error ended the run.
)");

CliOptions usageError(const QString& error)
{
    CliOptions options;
    options.action = CliOptions::Action::UsageError;
    options.error = error;
    return options;
}

bool readSize(const QString& text, int maximum, int& width, int& height)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,9})x(\\d{1,9})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    width = match.captured(1).toInt();
    height = match.captured(2).toInt();
    return width >= 1 && width <= maximum && height >= 1 && height <= maximum;
}

bool readQuality(const QString& text, int& quality)
{
    bool ok = false;
    quality = text.toInt(&ok);
    return ok && quality >= defaults::QualityMin && quality <= defaults::QualityMax;
}

bool readFont(const QString& description, OverlayFont& font)
{
    const QStringList parts = description.split(QLatin1Char(','));
    if (parts.size() < 2 || parts[0].trimmed().isEmpty())
        return false;
    bool ok = false;
    font = OverlayFont();
    font.face = parts[0].trimmed();
    font.points = parts[1].trimmed().toInt(&ok);
    if (!ok || font.points < defaults::FontSizeMin || font.points > defaults::FontSizeMax)
        return false;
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

} // namespace

QString cliUsage()
{
    namespace d = defaults;
    const std::pair<const char*, QString> values[] = {
        {"ThumbWidth", QString::number(d::ThumbWidth)},
        {"ThumbHeight", QString::number(d::ThumbHeight)},
        {"ThumbSideMax", QString::number(d::ThumbSideMax)},
        {"ThumbSuffix", QString::fromLatin1(d::ThumbSuffix)},
        {"ThumbQuality", QString::number(d::ThumbQuality)},
        {"FullWidth", QString::number(d::FullWidth)},
        {"FullHeight", QString::number(d::FullHeight)},
        {"FullSideMax", QString::number(d::FullSideMax)},
        {"FullQuality", QString::number(d::FullQuality)},
        {"FontName", QString::fromLatin1(d::FontName)},
        {"FontSize", QString::number(d::FontSize)},
        {"Columns", QString::number(d::Columns)},
        {"Rows", QString::number(d::Rows)},
        {"IndexPageName", QString::fromLatin1(d::IndexPageName)},
    };
    QString usage = Usage;
    for (const auto& [name, value] : values)
        usage.replace(QLatin1Char('{') + QLatin1String(name) + QLatin1Char('}'), value);
    return usage;
}

CliOptions parseCliOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const auto valued = [&](const char* name) {
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    };
    const auto flag = [&](const QStringList& names) { parser.addOption(QCommandLineOption(names)); };
    for (const char* name : {"title", "subtitle", "thumb-size", "thumb-prefix", "thumb-suffix",
                             "thumb-quality", "full-size", "full-quality", "text", "font", "picture",
                             "columns", "rows", "index-name", "password-file", "comments"})
        valued(name);
    for (const char* name : {"thumb-enlarge", "keep-size", "full-enlarge", "no-upright",
                             "no-colour-profile", "smooth", "thumbs-only", "single-page",
                             "no-count-in-title", "yes", "open", "version"})
        flag({QString::fromLatin1(name)});
    flag({QStringLiteral("q"), QStringLiteral("quiet")});
    flag({QStringLiteral("h"), QStringLiteral("help")});

    if (!parser.parse(QStringList{QStringLiteral("tovi-cli")} + arguments))
        return usageError(parser.errorText());

    CliOptions options;
    if (parser.isSet(QStringLiteral("help"))) {
        options.action = CliOptions::Action::Help;
        return options;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        options.action = CliOptions::Action::Version;
        return options;
    }
    for (const QString& name : parser.optionNames()) {
        if (parser.values(name).size() > 1)
            return usageError(QStringLiteral("--%1 is given more than once").arg(name));
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2)
        return usageError(QStringLiteral("expected SOURCE and DEST folders"));

    GallerySettings& s = options.settings;
    const auto folder = [](const QString& path) {
        return withTrailingDelimiter(QFileInfo(path).absoluteFilePath());
    };
    s.SourceDir = folder(positional[0]);
    s.DestinationDir = folder(positional[1]);
    s.bLoadIndex = parser.isSet(QStringLiteral("open"));
    options.yes = parser.isSet(QStringLiteral("yes"));
    options.quiet = parser.isSet(QStringLiteral("quiet"));

    const auto value = [&](const char* name) { return parser.value(QString::fromLatin1(name)); };
    const auto isSet = [&](const char* name) { return parser.isSet(QString::fromLatin1(name)); };

    s.Title = value("title");
    s.Subtitle = value("subtitle");
    if (isSet("thumb-size") && !readSize(value("thumb-size"), defaults::ThumbSideMax, s.ThumbWidth, s.ThumbHeight))
        return usageError(QStringLiteral("--thumb-size takes WxH, each side 1 to %1").arg(defaults::ThumbSideMax));
    if (isSet("full-size") && !readSize(value("full-size"), defaults::FullSideMax, s.FullWidth, s.FullHeight))
        return usageError(QStringLiteral("--full-size takes WxH, each side 1 to %1").arg(defaults::FullSideMax));
    if (isSet("thumb-prefix"))
        s.ThumbPrefix = value("thumb-prefix");
    if (isSet("thumb-suffix"))
        s.ThumbSuffix = value("thumb-suffix");
    for (const QString& affix : {s.ThumbPrefix, s.ThumbSuffix}) {
        if (affix.contains(QLatin1Char('/')))
            return usageError(QStringLiteral("thumbnail prefix and suffix must not hold \"/\""));
    }
    if (isSet("thumb-quality") && !readQuality(value("thumb-quality"), s.ThumbQuality))
        return usageError(QStringLiteral("--thumb-quality takes a number from 0 to 100"));
    if (isSet("full-quality") && !readQuality(value("full-quality"), s.FullQuality))
        return usageError(QStringLiteral("--full-quality takes a number from 0 to 100"));
    s.NoThumbEnlarge = !isSet("thumb-enlarge");
    s.NoFullEnlarge = !isSet("full-enlarge");
    s.bResize = !isSet("keep-size");
    s.bImageHTML = !isSet("thumbs-only");
    s.bUpright = !isSet("no-upright");
    s.bColourProfiles = !isSet("no-colour-profile");
    s.bSmoothReduction = isSet("smooth");

    if (isSet("text")) {
        s.bTextOverlay = true;
        s.OverlayText = value("text");
    }
    if (isSet("font") && !readFont(value("font"), s.overlayFont))
        return usageError(QStringLiteral(
            "--font takes FACE,POINTS[,bold][,italic][,underline][,strikeout][,#RRGGBB]"));
    if (isSet("picture")) {
        s.bImageOverlay = true;
        s.OverlayPicture = QFileInfo(value("picture")).absoluteFilePath();
    }

    if (isSet("columns"))
        s.Columns = readIntegerText(value("columns"), defaults::ColumnsFallback);
    if (isSet("rows"))
        s.Rows = readIntegerText(value("rows"), defaults::RowsFallback);
    s.bMultiPages = !isSet("single-page");
    s.bImageCountInTitle = !isSet("no-count-in-title");

    if (isSet("index-name")) {
        s.IndexPageName = value("index-name");
        if (s.IndexPageName.trimmed().isEmpty())
            return usageError(QStringLiteral("--index-name must not be blank"));
        if (s.IndexPageName.contains(QLatin1Char('/')))
            return usageError(QStringLiteral("--index-name takes a file name, not a path"));
    }
    if (isSet("password-file")) {
        if (s.IndexPageName != QLatin1String("default.asp"))
            return usageError(
                QStringLiteral("--password-file needs --index-name default.asp"));
        QString error;
        const std::optional<QString> password = readPasswordFile(value("password-file"), error);
        if (!password)
            return usageError(error);
        s.bPassword = true;
        s.Password = *password;
    }
    if (isSet("comments")) {
        QString error;
        const std::optional<QList<CommentLine>> lines = readCommentsFile(value("comments"), error);
        if (!lines)
            return usageError(error);
        s.bComments = true;
        options.commentsFile = value("comments");
        options.commentLines = *lines;
        options.comments = commentsByImageName(*lines);
    }
    return options;
}

} // namespace tovi
