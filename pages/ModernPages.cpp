#include "pages/ModernPages.h"

#include "pages/HtmlText.h"
#include "pages/PageNames.h"
#include "pages/PageTexts.h"

#include <QRegularExpression>

namespace tovi {

namespace {

QString quoted(const QString& attribute, const QString& value)
{
    return attribute + QStringLiteral("=\"") + value + QLatin1Char('"');
}

QString number(int value)
{
    return QString::number(value);
}

// From the first line to the end of <head>. prefetch names a file the visitor will
// likely want next.
void writeHead(PageFile& f, bool bPassword, const QString& pageTitle,
               const QString& prefetch = QString())
{
    if (bPassword)
        f.writeLine(QStringLiteral("<!--#include file=_include.asp-->"));
    f.writeLine(QStringLiteral("<!DOCTYPE html>"));
    f.writeLine(QStringLiteral("<html lang=\"en\">"));
    f.writeLine(QStringLiteral("<head>"));
    f.writeLine(QStringLiteral("<meta charset=\"utf-8\">"));
    f.writeLine(QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"));
    f.writeLine(QStringLiteral("<meta name=\"generator\" content=\"Tovi - Vandrel\">"));
    f.writeLine(QStringLiteral("<title>") + pageTitle + QStringLiteral("</title>"));
    f.writeLine(QStringLiteral("<link rel=\"stylesheet\" href=\"") + QLatin1String(ModernStyleSheetName)
                + QStringLiteral("\">"));
    if (!prefetch.isEmpty())
        f.writeLine(QStringLiteral("<link rel=\"prefetch\" href=\"") + linkTarget(prefetch)
                    + QStringLiteral("\">"));
    f.writeLine(QStringLiteral("<script src=\"") + QLatin1String(ModernScriptName)
                + QStringLiteral("\" defer></script>"));
    f.writeLine(QStringLiteral("</head>"));
}

void writeFoot(PageFile& f)
{
    f.writeLine(QStringLiteral("<p>This Gallery was created with Tovi</p>"));
    f.writeLine(QStringLiteral("</footer>"));
    f.writeLine(QStringLiteral("</body>"));
    f.writeLine(QStringLiteral("</html>"));
}

// The arrows around a link's words are read out as nothing.
const QString BackArrow = QStringLiteral("<span aria-hidden=\"true\">&laquo;</span> ");
const QString OnArrow = QStringLiteral(" <span aria-hidden=\"true\">&raquo;</span>");

// One item of a navigation list. key: the key (and swipe) that follows the link.
QString navigationItem(const QString& target, const QString& words, const QString& extra = QString(),
                       const QString& key = QString())
{
    QString item = QStringLiteral("<li><a ") + quoted(QStringLiteral("href"), target);
    if (!extra.isEmpty())
        item += QLatin1Char(' ') + extra;
    if (!key.isEmpty())
        item += QLatin1Char(' ') + quoted(QStringLiteral("data-key"), key);
    return item + QLatin1Char('>') + words + QStringLiteral("</a></li>");
}

void writeNavigation(PageFile& f, const QString& label, const QStringList& items)
{
    f.writeLine(QStringLiteral("<nav ") + quoted(QStringLiteral("aria-label"), label)
                + QStringLiteral(">"));
    f.writeLine(QStringLiteral("<ul>"));
    for (const QString& item : items)
        f.writeLine(item);
    f.writeLine(QStringLiteral("</ul>"));
    f.writeLine(QStringLiteral("</nav>"));
}

// Previous, every page by its number, Next; the first page has no Previous, the last no
// Next, and the current page is marked.
void writePageNavigation(PageFile& f, const QString& label, int pageCount, int pageNo,
                         const QString& firstPageName)
{
    const auto target = [&](int k) { return linkTarget(indexPageName(firstPageName, k)); };
    QStringList items;
    if (pageNo > 1)
        items << navigationItem(target(pageNo - 1), BackArrow + QStringLiteral("Previous"),
                                QStringLiteral("rel=\"prev\""), QStringLiteral("ArrowLeft"));
    for (int k = 1; k <= pageCount; ++k) {
        items << navigationItem(target(k),
                                QStringLiteral("<span class=\"unseen\">Page </span>") + number(k),
                                k == pageNo ? QStringLiteral("aria-current=\"page\"") : QString());
    }
    if (pageNo < pageCount)
        items << navigationItem(target(pageNo + 1), QStringLiteral("Next") + OnArrow,
                                QStringLiteral("rel=\"next\""), QStringLiteral("ArrowRight"));
    writeNavigation(f, label, items);
}

QString imageTag(const QString& source, QSize size, const QString& alt, const QString& extra)
{
    return QStringLiteral("<img ") + quoted(QStringLiteral("src"), linkTarget(source)) + QLatin1Char(' ')
        + quoted(QStringLiteral("width"), number(size.width())) + QLatin1Char(' ')
        + quoted(QStringLiteral("height"), number(size.height())) + QLatin1Char(' ')
        + quoted(QStringLiteral("alt"), alt) + extra + QLatin1Char('>');
}

QString altText(const QString& comment, const QString& name)
{
    const QString text = attributeText(comment);
    return text.isEmpty() ? htmlName(name) : text;
}

// Thumbnails of the first rows come at once; the rest as the visitor scrolls to them.
constexpr int EagerRows = 2;

} // namespace

void writeModernPageFiles(const QString& destinationDir, const PageWriting& writing)
{
    for (const char* name : {ModernStyleSheetName, ModernScriptName}) {
        const QByteArray text = templateText(QStringLiteral(":/pages/modern/") + QLatin1String(name));
        PageFile f(writing);
        f.open(destinationDir + QLatin1String(name));
        f.write(text);
        f.close();
    }
}

void writeModernIndexPageHead(PageFile& f, const QString& fileName, const QString& title,
                              const QString& subtitle, int pageCount, int pageNo, int columns,
                              bool bPassword, const LogSink& addLogLine)
{
    const QString firstPageName = fileNameOf(fileName);
    const QString pagePath = folderOf(fileName) + indexPageName(firstPageName, pageNo);
    addLogLine(QString::fromLatin1(CreatingPageFormat)
                   .arg(number(pageNo), number(pageCount), pagePath));
    f.open(pagePath);

    const QString displayTitle = title.isEmpty() ? QStringLiteral("Tovi Gallery") : title;
    writeHead(f, bPassword,
              htmlText(displayTitle) + QStringLiteral(" - page ") + number(pageNo)
                  + QStringLiteral(" of ") + number(pageCount));
    f.writeLine(QStringLiteral("<body>"));
    if (!title.isEmpty() || !subtitle.isEmpty()) {
        f.writeLine(QStringLiteral("<header>"));
        if (!title.isEmpty())
            f.writeLine(QStringLiteral("<h1>") + htmlText(title) + QStringLiteral("</h1>"));
        if (!subtitle.isEmpty())
            f.writeLine(QStringLiteral("<p class=\"subtitle\">") + htmlText(subtitle)
                        + QStringLiteral("</p>"));
        f.writeLine(QStringLiteral("</header>"));
    }
    if (pageCount > 1)
        writePageNavigation(f, QStringLiteral("Pages"), pageCount, pageNo, firstPageName);
    f.writeLine(QStringLiteral("<main>"));
    f.writeLine(QStringLiteral("<ul class=\"thumbs\" style=\"--columns:") + number(columns)
                + QStringLiteral("\">"));
}

void writeModernIndexPageFoot(PageFile& f, const QString& fileName, int pageCount, int pageNo,
                              int imagesOnPage, int imageCount)
{
    f.writeLine(QStringLiteral("</ul>"));
    f.writeLine(QStringLiteral("</main>"));
    f.writeLine(QStringLiteral("<footer>"));
    if (pageCount > 1)
        writePageNavigation(f, QStringLiteral("Pages, again"), pageCount, pageNo,
                            fileNameOf(fileName));
    f.writeLine(QStringLiteral("<p>") + number(imagesOnPage) + QStringLiteral(" of ")
                + number(imageCount) + QStringLiteral(" images</p>"));
    writeFoot(f);
    f.close();
}

void writeModernThumbnail(PageFile& f, bool bImageHTML, const QString& indexPageName, int columns,
                          const ModernThumbnail& thumbnail)
{
    const bool lazy = thumbnail.positionOnPage >= EagerRows * columns;
    QString picture = imageTag(thumbnail.thumbName, thumbnail.thumbSize,
                               altText(thumbnail.comment, thumbnail.imageName),
                               lazy ? QStringLiteral(" loading=\"lazy\"") : QString());
    if (bImageHTML)
        picture = QStringLiteral("<a href=\"")
            + linkTarget(pageNameOf(thumbnail.imageName, indexPageName)) + QStringLiteral("\">")
            + picture + QStringLiteral("</a>");
    f.writeLine(QStringLiteral("<li>"));
    f.writeLine(picture);
    f.writeLine(QStringLiteral("<span class=\"name\">") + htmlName(thumbnail.imageName)
                + QStringLiteral("</span>"));
    f.writeLine(QStringLiteral("<span class=\"size\">") + number(thumbnail.fullSize.width())
                + QLatin1Char('x') + number(thumbnail.fullSize.height()) + QStringLiteral("</span>"));
    f.writeLine(QStringLiteral("</li>"));
}

QString writeModernImagePage(const QString& title, const QString& destinationDir,
                             const QString& indexPageName, const QString& prevName,
                             const QString& imageName, const QString& nextName, QSize imageSize,
                             int imageNo, int imageCount, bool bComments, bool bPassword,
                             bool countInTitle, bool& askComments,
                             const CommentAsker& askImageComment, const PageWriting& writing)
{
    const QString indexTarget = linkTarget(indexPageName);
    const auto pageTarget = [&](const QString& name) {
        return linkTarget(pageNameOf(name, indexPageName));
    };
    const QString nextTarget = nextName.isEmpty() ? indexTarget : pageTarget(nextName);

    PageFile f(writing);
    f.open(destinationDir + pageNameOf(imageName, indexPageName));
    QString pageTitle = htmlText(title);
    if (countInTitle)
        pageTitle += QStringLiteral(" (") + number(imageNo) + QLatin1Char('/') + number(imageCount)
            + QLatin1Char(')');
    writeHead(f, bPassword, pageTitle, nextName);
    f.writeLine(QStringLiteral("<body class=\"picture\">"));
    f.writeLine(QStringLiteral("<header>"));
    writeNavigation(
        f, QStringLiteral("Pictures"),
        {prevName.isEmpty()
             ? navigationItem(indexTarget, BackArrow + QStringLiteral("Index"), QString(),
                              QStringLiteral("ArrowLeft"))
             : navigationItem(pageTarget(prevName), BackArrow + QStringLiteral("Previous"),
                              QStringLiteral("rel=\"prev\""), QStringLiteral("ArrowLeft")),
         navigationItem(indexTarget, QStringLiteral("Home"), QString(), QStringLiteral("Escape")),
         nextName.isEmpty()
             ? navigationItem(indexTarget, QStringLiteral("Index") + OnArrow, QString(),
                              QStringLiteral("ArrowRight"))
             : navigationItem(nextTarget, QStringLiteral("Next") + OnArrow,
                              QStringLiteral("rel=\"next\""), QStringLiteral("ArrowRight"))});
    f.writeLine(QStringLiteral("</header>"));
    f.writeLine(QStringLiteral("<main>"));
    f.writeLine(QStringLiteral("<h1>") + htmlName(imageName) + QStringLiteral("</h1>"));

    QString comment;
    if (bComments && askComments) {
        const ImageComment answer = askImageComment(destinationDir, imageName, imageNo, imageCount);
        if (answer.accepted)
            comment = answer.comment;
        askComments = !answer.cancelAll;
    }
    // The size the picture takes is known before it loads, so nothing moves when it comes.
    const QString fit = QStringLiteral(" style=\"--w:") + number(imageSize.width())
        + QStringLiteral(";--h:") + number(imageSize.height()) + QStringLiteral("\"");
    f.writeLine(QStringLiteral("<figure>"));
    f.writeLine(QStringLiteral("<a href=\"") + nextTarget + QStringLiteral("\">")
                + imageTag(imageName, imageSize, altText(comment, imageName), fit)
                + QStringLiteral("</a>"));
    if (!comment.isEmpty())
        f.writeLine(QStringLiteral("<figcaption>") + htmlText(comment)
                    + QStringLiteral("</figcaption>"));
    f.writeLine(QStringLiteral("</figure>"));
    f.writeLine(QStringLiteral("<p class=\"count\">") + number(imageNo) + QStringLiteral(" of ")
                + number(imageCount) + QStringLiteral("</p>"));
    f.writeLine(QStringLiteral("</main>"));
    f.writeLine(QStringLiteral("<footer>"));
    writeFoot(f);
    f.close();
    return comment;
}

QString attributeText(const QString& markup)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br[^>]*>"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[/!?A-Za-z][^>]*>"));
    static const QRegularExpression reference(
        QStringLiteral("&(?:#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z][A-Za-z0-9]*);"));
    QString plain = markup;
    plain.replace(lineBreak, QStringLiteral(" "));
    plain.replace(tag, QString());
    plain = plain.simplified();

    QString out;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& m : reference.globalMatch(plain)) {
        out += htmlName(plain.mid(done, m.capturedStart() - done)) + m.captured();
        done = m.capturedEnd();
    }
    return out + htmlName(plain.mid(done));
}

} // namespace tovi
