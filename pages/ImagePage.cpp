/*
 * Writes one complete image page to its own file: head, navigation row, picture with its name, an
 * optional comment, the same navigation row again and the image count. The comment is requested
 * through a callback halfway through, while the page file is open. The askComments flag is passed
 * by reference and carries the user's wish to stop being asked from one page to the next, so the
 * caller should hand the same variable to each call.
 */
#include "pages/ImagePage.h"

#include "pages/HtmlText.h"
#include "pages/PageFile.h"
#include "pages/PageNames.h"
#include "pages/PageTexts.h"

namespace tovi {

namespace {

// One cell of the navigation row. start and label are fragments of markup: the first ends inside
// the onclick attribute and the second begins by closing the href, so neither stands alone.
struct NavigationCell {
    QString start;
    QString target; // already a link target
    QString alignment;
    QString label;
};

// Puts the target in twice, once as a script string with its quotes escaped and once as the link
// itself, so a click anywhere in the cell has the same goal as the link.
QString cellLine(const NavigationCell& cell)
{
    return cell.start + QLatin1Char('\'') + scriptString(cell.target)
        + QStringLiteral("'\" onMouseOver=\"this.style.backgroundColor='#aaaaaa';\" "
                         "onMouseOut=\"this.style.backgroundColor='';\" align=")
        + cell.alignment + QStringLiteral("><a class=nav_selected href=\"") + cell.target
        + cell.label;
}

void writeNavigationRow(PageFile& f, const NavigationCell (&cells)[3])
{
    f.writeLine(QStringLiteral("\t\t\t\t<tr bgcolor=\"#cccccc\" align=center>"));
    for (const NavigationCell& cell : cells)
        f.writeLine(cellLine(cell));
    f.writeLine(QStringLiteral("\t\t\t\t</tr>"));
}

} // namespace

// destinationDir is joined to the file name as it is and must end with a separator. The names are
// plain file names, not yet encoded. An empty prevName or nextName marks the first or last image.
void writeImagePage(const QString& title, const QString& destinationDir,
                    const QString& indexPageName, const QString& prevName,
                    const QString& imageName, const QString& nextName, int imageWidth, int imageNo,
                    int imageCount, bool bComments, bool bPassword, bool countInTitle,
                    bool& askComments, const CommentAsker& askImageComment,
                    const PageWriting& writing)
{
    const QString indexTarget = linkTarget(indexPageName);
    // Goes from a neighbour's image name to its page name and only then encodes, the same
    // pageNameOf that names the file written here, so links and files agree.
    const auto pageTarget = [&](const QString& name) {
        return linkTarget(pageNameOf(name, indexPageName));
    };
    const QString sideStart = QStringLiteral(
        "\t\t\t\t\t<td width=33% bgcolor=\"#cccccc\" style=\"cursor:hand;\" onclick=\"window.location=");
    const QString middleStart = QStringLiteral(
        "\t\t\t\t\t<td bgcolor=\"#cccccc\" style=\"cursor:hand;\" onclick=\"window.location=");
    // At either end of the gallery the missing neighbour is replaced by a link to the index, with
    // a label to match.
    const NavigationCell cells[3] = {
        prevName.isEmpty()
            ? NavigationCell{sideStart, indexTarget, QStringLiteral("left"),
                             QStringLiteral("\">&laquo; Index</a></td>")}
            : NavigationCell{sideStart, pageTarget(prevName), QStringLiteral("left"),
                             QStringLiteral("\">&laquo; Previous</a></td>")},
        NavigationCell{middleStart, indexTarget, QStringLiteral("center"),
                       QStringLiteral("\">Home</a></td>")},
        nextName.isEmpty()
            ? NavigationCell{sideStart, indexTarget, QStringLiteral("right"),
                             QStringLiteral("\">Index &raquo;</a></td>")}
            : NavigationCell{sideStart, pageTarget(nextName), QStringLiteral("right"),
                             QStringLiteral("\">Next &raquo;</a></td>")},
    };

    PageFile f(writing);
    f.open(destinationDir + pageNameOf(imageName, indexPageName));
    // Precedes the html tag, so the included content comes before the page's own.
    if (bPassword)
        f.writeLine(QStringLiteral("<!--#include file=_include.asp-->"));
    f.writeLine(QStringLiteral("<html>"));
    f.writeLine(QStringLiteral("<head>"));
    f.writeLine(QStringLiteral("\t\t<meta name=\"generator\" content=\"Tovi - Vandrel\">"));
    // For image 3 of 12 in a gallery titled Holiday, countInTitle makes this Holiday (3/12). The
    // text stays open until the count has been decided.
    QString titleLine = QStringLiteral("\t\t<title>") + htmlText(title);
    if (countInTitle)
        titleLine += QStringLiteral(" (") + QString::number(imageNo) + QLatin1Char('/')
            + QString::number(imageCount) + QLatin1Char(')');
    f.writeLine(titleLine + QStringLiteral("</title>"));
    f.writeLine(QStringLiteral("\t\t<style type=\"text/css\">"));
    f.writeLine(QLatin1String(BodyStyle));
    for (const char* style : LinkStyles)
        f.writeLine(QLatin1String(style));
    // Image pages also style a bare .nav_selected, between the link rules.
    f.writeLine(QStringLiteral("\t\t\t.nav_selected { font-family:arial,verdana,helvetica; font-size:12px;color: #000000; font-weight:bold; text-decoration:none}"));
    f.writeLine(QLatin1String(SelectedHoverStyle));
    f.writeLine(QStringLiteral("\t\t</style>"));
    f.writeLine(QStringLiteral("\t</head>"));
    f.writeLine(QStringLiteral("\t<body bgcolor=#ffffff>"));
    f.writeLine(QStringLiteral("\t\t<div align=center>"));
    f.writeLine(QStringLiteral("\t\t\t<table summary=\"Image\" bgcolor=\"#000000\" align=center border=0 cellpadding=5 cellspacing=1>"));
    writeNavigationRow(f, cells);
    f.writeLine(QStringLiteral("\t\t\t\t<tr>"));
    // An imageWidth of 640 gives a cell 655 wide.
    f.writeLine(QStringLiteral("\t\t\t\t\t<td width=") + QString::number(imageWidth + 15)
                + QStringLiteral(" colspan=3 bgcolor=\"#ffffff\" valign=top align=center>"));
    f.writeLine(htmlName(imageName) + QStringLiteral("<br>"));
    // The picture links to the next page, or to the index after the last image.
    f.writeLine(QStringLiteral("\t\t\t\t\t\t<a href=\"")
                + (nextName.isEmpty() ? indexTarget : pageTarget(nextName)) + QStringLiteral("\">"));
    f.writeLine(QStringLiteral("           <img vspace=1 border=0 src=\"") + linkTarget(imageName)
                + QStringLiteral("\"></a>"));
    // Both flags must be set: bComments turns comments on, and askComments turns false once the
    // user has cancelled them all.
    if (bComments && askComments) {
        // The page is half written at this point and waits for the answer.
        const ImageComment answer = askImageComment(destinationDir, imageName, imageNo, imageCount);
        if (answer.accepted)
            f.writeLine(QStringLiteral("           <br>") + htmlText(answer.comment));
        // Independent of accepted: a comment given together with cancelAll is still written above,
        // and the questions stop from the next page on.
        askComments = !answer.cancelAll;
    }
    f.writeLine(QStringLiteral("\t\t\t\t\t</td>"));
    f.writeLine(QStringLiteral("\t\t\t\t</tr>"));
    writeNavigationRow(f, cells);
    f.writeLine(QStringLiteral("\t\t\t</table>"));
    f.writeLine(QString::number(imageNo) + QStringLiteral(" of ") + QString::number(imageCount)
                + QStringLiteral("<br>"));
    f.writeLine(QStringLiteral("\t\t<font color=\"ffffff\">This Gallery was created with Tovi</font>"));
    f.writeLine(QStringLiteral("\t\t</div>"));
    f.writeLine(QStringLiteral("\t</body>"));
    f.writeLine(QStringLiteral("</html>"));
    f.close();
}

} // namespace tovi
