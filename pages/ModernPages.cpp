/*
 * Produces the pages of the modern style as HTML lists and figures, along with the style sheet,
 * script and viewer files they link to. An index page takes openIndexPage, then a cell call for
 * each photo or album, then writeFoot, which closes the list that the first call left open; an
 * image page is written by a single call. What varies from page to page arrives in the facts
 * structs, while three flags set at construction hold for the whole gallery. The page file is only
 * written to here, so opening and closing it is left to the caller.
 */
#include "pages/ModernPages.h"

#include "pages/HtmlText.h"
#include "pages/PageStyle.h"
#include "pages/PageNames.h"
#include "pages/PageTexts.h"

#include "common/Error.h"

#include <QFile>
#include <QRegularExpression>

namespace tovi {

namespace {

// The value is not escaped here: it must already be fit to stand between double quotes.
QString quoted(const QString& attribute, const QString& value)
{
    return attribute + QStringLiteral("=\"") + value + QLatin1Char('"');
}

QString number(int value)
{
    return QString::number(value);
}

// From the first line to the end of <head>. prefetch names a file the visitor will
// likely want next; viewer adds the photo viewer's style sheet; root leads from the page's
// folder to the gallery's.
void writeHead(PageFile& f, bool passwordProtect, const QString& pageTitle, const QString& root,
               const QString& prefetch = QString(), bool viewer = false)
{
    // The include line has to stay ahead of the doctype, as the first line of the page.
    if (passwordProtect)
        f.writeLine(IncludeLine);
    f.writeLine(QStringLiteral("<!DOCTYPE html>"));
    f.writeLine(QStringLiteral("<html lang=\"en\">"));
    f.writeLine(QStringLiteral("<head>"));
    f.writeLine(QStringLiteral("<meta charset=\"utf-8\">"));
    f.writeLine(QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"));
    f.writeLine(QStringLiteral("<meta name=\"generator\" content=\"") + GeneratorName + QStringLiteral("\">"));
    // pageTitle is inserted as markup, so callers escape it first.
    f.writeLine(QStringLiteral("<title>") + pageTitle + QStringLiteral("</title>"));
    // The viewer's sheet is linked before the gallery's own, so that at equal specificity the
    // gallery's rules win.
    if (viewer)
        f.writeLine(QStringLiteral("<link rel=\"stylesheet\" href=\"") + root + QLatin1String(ViewerStyleSheetName)
                    + QStringLiteral("\">"));
    f.writeLine(QStringLiteral("<link rel=\"stylesheet\" href=\"") + root + QLatin1String(ModernStyleSheetName)
                + QStringLiteral("\">"));
    // Unlike the style sheets and the script, this target gets no root in front: it is relative to
    // the page's own folder.
    if (!prefetch.isEmpty())
        f.writeLine(QStringLiteral("<link rel=\"prefetch\" href=\"") + linkTarget(prefetch)
                    + QStringLiteral("\">"));
    // defer makes the script run once the document is parsed, so it can stand in the head and
    // still find the page's elements.
    f.writeLine(QStringLiteral("<script src=\"") + root + QLatin1String(ModernScriptName)
                + QStringLiteral("\" defer></script>"));
    f.writeLine(QStringLiteral("</head>"));
}

// Closes a footer that it does not open: the caller must have written "<footer>" before.
void writeClosingLines(PageFile& f)
{
    f.writeLine(QStringLiteral("<p>") + MadeWithLine + QStringLiteral("</p>"));
    f.writeLine(QStringLiteral("</footer>"));
    f.writeLine(QStringLiteral("</body>"));
    f.writeLine(QStringLiteral("</html>"));
}

// The arrows around a link's words are read out as nothing.
const QString BackArrow = QStringLiteral("<span aria-hidden=\"true\">&laquo;</span> ");
// The space is part of each arrow, before this one and after the other, so both are joined to the
// words directly.
const QString OnArrow = QStringLiteral(" <span aria-hidden=\"true\">&raquo;</span>");

// One item of a navigation list. key: the key (and swipe) that follows the link.
QString navigationItem(const QString& target, const QString& words, const QString& extra = QString(),
                       const QString& key = QString())
{
    // target and words are inserted as they are and must be escaped already. extra is one or more
    // whole attributes, such as rel="prev", without a leading space.
    QString item = QStringLiteral("<li><a ") + quoted(QStringLiteral("href"), target);
    if (!extra.isEmpty())
        item += QLatin1Char(' ') + extra;
    if (!key.isEmpty())
        item += QLatin1Char(' ') + quoted(QStringLiteral("data-key"), key);
    return item + QLatin1Char('>') + words + QStringLiteral("</a></li>");
}

// The label tells several navigation blocks on one page apart for screen readers, so it should
// differ between them. The items are complete list items, written unchanged.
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
    // Page 1 of 3 gives 1, 2, 3, Next; page 2 of 3 gives Previous, 1, 2, 3, Next. Only Previous
    // and Next carry a key, so that an arrow key stands for one target within the list.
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

// source is a raw name and is turned into a link here, but alt must come in escaped. extra follows
// the alt attribute with nothing between, so it has to begin with a space, as both callers make
// sure.
QString imageTag(const QString& source, QSize size, const QString& alt, const QString& extra)
{
    return QStringLiteral("<img ") + quoted(QStringLiteral("src"), linkTarget(source)) + QLatin1Char(' ')
        + quoted(QStringLiteral("width"), number(size.width())) + QLatin1Char(' ')
        + quoted(QStringLiteral("height"), number(size.height())) + QLatin1Char(' ')
        + quoted(QStringLiteral("alt"), alt) + extra + QLatin1Char('>');
}

// name: escaped already.
QString altText(const QString& comment, const QString& name)
{
    // The test is made on the stripped text, not on the comment: a comment of just "<br>" comes
    // out empty and the name is used instead.
    const QString text = attributeText(comment);
    return text.isEmpty() ? name : text;
}

// Falls back to the file name when there is no name to show. The result is escaped and goes
// straight into markup.
QString shownNameOf(const QString& shownName, const QString& imageName)
{
    return htmlName(shownName.isEmpty() ? imageName : shownName);
}

// The anchor of a photo's thumbnail on its index page.
QString photoAnchor(int photoNo)
{
    // Used for the id in writeCell and for the fragment in writeImagePage. The link back works
    // only while a cell's photoNo and the image page's imageNo count alike.
    return QStringLiteral("photo-") + number(photoNo);
}

// The full-size and the large image as candidates for the browser to choose from. A comma
// at either end of a name would be taken for the list's.
QString sourceSet(const QString& imageName, QSize savedSize, const QString& largeName, QSize largeSize)
{
    // Commas are replaced after linkTarget, so that the percent sign of "%2C" does not pass
    // through it.
    const auto candidate = [](const QString& name, QSize size) {
        return linkTarget(name).replace(QLatin1Char(','), QStringLiteral("%2C")) + QLatin1Char(' ')
            + number(size.width()) + QLatin1Char('w');
    };
    // Widths of 1024 and 2048 give candidates ending in "1024w" and "2048w". The browser weighs
    // these against the sizes attribute, which is why writeImagePage writes the two together.
    return candidate(imageName, savedSize) + QStringLiteral(", ") + candidate(largeName, largeSize);
}

// The width a picture page shows the picture at, as its style sheet sizes it: at most its
// own width, the page's and what the screen's height leaves (more on a phone held sideways).
QString shownWidth(QSize size)
{
    // The cast keeps the fraction: 1600 by 1200 gives 1.3333, where integer division would give 1.
    // The height must not be zero.
    const QString ratio = QString::number(static_cast<double>(size.width()) / size.height(), 'f', 4);
    // The ratio turns the height left over into a width. For 1600 by 1200 in a window 900px high
    // with a 16px rem, a margin of 10rem leaves 740px, so the height allows about 987px of width.
    const auto within = [&](const char* margin) {
        return QStringLiteral("min(") + number(size.width()) + QStringLiteral("px, 100vw - 2rem, (100vh - ")
            + QLatin1String(margin) + QStringLiteral(") * ") + ratio + QLatin1Char(')');
    };
    // The browser takes the first entry whose condition holds, so the one without a condition must
    // come last. These margins have to follow the style sheet, or the browser may choose its image
    // for the wrong width.
    return QStringLiteral("(max-height: 32rem) ") + within("1rem") + QStringLiteral(", ") + within("10rem");
}

// Thumbnails of the first rows come at once; the rest as the visitor scrolls to them.
constexpr int EagerRows = 2;

// The trail of an album's pages: links up, the page's own album last.
void writeTrail(PageFile& f, const QList<Crumb>& trail)
{
    // An empty trail writes nothing at all, so callers need no check of their own.
    if (trail.isEmpty())
        return;
    f.writeLine(QStringLiteral("<nav class=\"trail\" aria-label=\"Albums\"><ol>"));
    // An empty link marks the page's own album, which is written as plain text with aria-current
    // instead of as a link.
    for (const Crumb& crumb : trail)
        f.writeLine(crumb.link.isEmpty()
                        ? QStringLiteral("<li><span aria-current=\"page\">") + htmlText(crumb.title)
                              + QStringLiteral("</span></li>")
                        : QStringLiteral("<li><a href=\"") + pathTarget(crumb.link) + QStringLiteral("\">")
                              + htmlText(crumb.title) + QStringLiteral("</a></li>"));
    f.writeLine(QStringLiteral("</ol></nav>"));
}

// What the style sheet adds for albums: the trail and the album cards.
const char AlbumRules[] =
    "\r\n/* Albums: the trail up to the top album, and a card for each sub-album. */\r\n"
    ".trail ol { display: flex; flex-wrap: wrap; justify-content: center; gap: .25rem .5rem; margin: .5rem 0 0; padding: 0; list-style: none; }\r\n"
    ".trail li + li::before { content: \"\\203A\"; margin-right: .5rem; color: var(--quiet); }\r\n"
    ".thumbs li.album { padding: .5rem; border-radius: .5rem; background: var(--panel); }\r\n"
    ".album a { text-decoration: none; font-weight: 600; text-align: center; }\r\n"
    ".album a:hover .name { text-decoration: underline; }\r\n"
    ".album img { margin: 0 auto; border-radius: .25rem; }\r\n"
    ".album .name { display: block; }\r\n";

// What the style sheet adds for the photo's details under the picture.
const char DetailsRules[] =
    "\r\n/* Details: when a photo was taken, and with what. */\r\n"
    ".details { margin: .5rem 0 0; color: var(--quiet); font-size: .875rem; }\r\n"
    ".pswp__details { display: block; font-size: .875rem; }\r\n";

// A vendored file, byte for byte as pinned.
QByteArray vendoredBytes(const QString& resourcePath)
{
    // The bytes are read without any text conversion. A resource that cannot be opened throws, so
    // that a gallery is not given an empty file in its place.
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read \"%1\". %2").arg(resourcePath, file.errorString()));
    return file.readAll();
}

// The methods are const and keep nothing of a page, so one object can serve all pages of a
// gallery. The flags must suit that whole gallery, because its pages share one style sheet.
class ModernPages : public PageStyle {
public:
    ModernPages(bool viewer, bool albums, bool details) : m_viewer(viewer), m_albums(albums), m_details(details) {}
    QList<StyleFile> styleFiles() const override;
    void openIndexPage(PageFile& f, const IndexPageFacts& page) const override;
    void writeCell(PageFile& f, const CellFacts& cell) const override;
    void writeAlbumCell(PageFile& f, const AlbumCellFacts& album) const override;
    // Cells are items of one continuous list, so there is no row to fill up or end.
    void closeRow(PageFile&, int) const override {}
    void writeFoot(PageFile& f, const FootFacts& foot) const override;
    void writeImagePage(PageFile& f, const ImagePageFacts& page) const override;

private:
    // Ties together the viewer files in styleFiles, the sheet link and script name on index pages,
    // and the data attributes of the cells. Each of these relies on the others being there.
    bool m_viewer;
    // Adds only style rules: album cells and trails are written whatever its value, and would go
    // without their rules if it were false.
    bool m_albums;
    // Also affects the style sheet alone; the details themselves are written wherever the facts
    // contain them.
    bool m_details;
};

QList<StyleFile> ModernPages::styleFiles() const
{
    QList<StyleFile> files;
    // The style sheet has to stay first in this list, since the additions below are appended to
    // the first file.
    for (const char* name : {ModernStyleSheetName, ModernScriptName})
        files.append({QLatin1String(name),
                      templateText(QStringLiteral(":/pages/modern/") + QLatin1String(name))});
    // Only galleries with albums carry their rules, so that others keep the sheet they had.
    if (m_albums)
        files.first().bytes += AlbumRules;
    if (m_details)
        files.first().bytes += DetailsRules;
    // Saved under the same constants that writeHead and openIndexPage use for their links, so
    // names and links cannot drift apart.
    if (m_viewer) {
        files.append({QLatin1String(ViewerScriptName),
                      vendoredBytes(QStringLiteral(":/pages/viewer/photoswipe.umd.min.js"))});
        files.append({QLatin1String(ViewerStyleSheetName),
                      vendoredBytes(QStringLiteral(":/pages/viewer/photoswipe.css"))});
    }
    return files;
}

// Writes everything up to the opening tag of the thumbnail list and leaves main and the list open
// for the cells.
void ModernPages::openIndexPage(PageFile& f, const IndexPageFacts& page) const
{
    // Only the title element gets the fallback name; an untitled gallery has no h1.
    const QString displayTitle = page.title.isEmpty() ? UntitledGallery : page.title;
    writeHead(f, page.passwordProtect,
              htmlText(displayTitle) + QStringLiteral(" - page ") + number(page.pageNo)
                  + QStringLiteral(" of ") + number(page.pageCount),
              page.root, QString(), m_viewer);
    f.writeLine(QStringLiteral("<body>"));
    // Avoids an empty header: it is written when at least one of title, subtitle and trail has
    // something to show.
    if (!page.title.isEmpty() || !page.subtitle.isEmpty() || !page.trail.isEmpty()) {
        f.writeLine(QStringLiteral("<header>"));
        if (!page.title.isEmpty())
            f.writeLine(QStringLiteral("<h1>") + htmlText(page.title) + QStringLiteral("</h1>"));
        if (!page.subtitle.isEmpty())
            f.writeLine(QStringLiteral("<p class=\"subtitle\">") + htmlText(page.subtitle)
                        + QStringLiteral("</p>"));
        writeTrail(f, page.trail);
        f.writeLine(QStringLiteral("</header>"));
    }
    if (page.pageCount > 1)
        writePageNavigation(f, QStringLiteral("Pages"), page.pageCount, page.pageNo, page.firstPageName);
    f.writeLine(QStringLiteral("<main>"));
    // The script loads the viewer's own when a photo is opened; the viewer counts the
    // photos of the whole gallery.
    f.writeLine(QStringLiteral("<ul class=\"thumbs\" style=\"--columns:") + number(page.columns)
                + (m_viewer ? QStringLiteral("\" data-viewer=\"") + page.root + QLatin1String(ViewerScriptName)
                           + QStringLiteral("\" data-photos=\"") + number(page.imageCount)
                           : QString())
                + QStringLiteral("\">"));
}

// Closes what openIndexPage left open, in reverse order, so it must come after the last cell.
void ModernPages::writeFoot(PageFile& f, const FootFacts& foot) const
{
    f.writeLine(QStringLiteral("</ul>"));
    f.writeLine(QStringLiteral("</main>"));
    f.writeLine(QStringLiteral("<footer>"));
    if (foot.pageCount > 1)
        writePageNavigation(f, QStringLiteral("Pages, again"), foot.pageCount, foot.pageNo,
                            foot.firstPageName);
    f.writeLine(QStringLiteral("<p>") + number(foot.imagesOnPage) + QStringLiteral(" of ")
                + number(foot.imageCount) + QStringLiteral(" images</p>"));
    writeClosingLines(f);
}

// The cell is built from the inside out: first the image tag, then the link around it if there is
// an image page, and last the list item that holds both and the captions.
void ModernPages::writeCell(PageFile& f, const CellFacts& cell) const
{
    // With 4 columns, positions 0 to 7 load at once and those from 8 on are lazy. The position
    // counts from 0 on each page, not through the gallery.
    const bool lazy = cell.positionOnPage >= EagerRows * cell.columns;
    const QString name = shownNameOf(cell.shownName, cell.imageName);
    QString picture = imageTag(cell.thumbName, cell.thumbSize, altText(cell.comment, name),
                               lazy ? QStringLiteral(" loading=\"lazy\"") : QString());
    // The viewer shows the full-size image at the size it was saved, known before it loads;
    // with a large image, that one, and the full-size image where the screen is small.
    const bool large = !cell.largeName.isEmpty();
    // Address and size must describe the same file, so both follow the same flag here and in the
    // attributes below.
    const QSize viewerSize = large ? cell.largeSize : cell.savedFullSize;
    // A default QSize is invalid, so a cell without a saved size gets no viewer attributes, even
    // when a large image is there. The details belong to this block and are left out with it.
    QString viewerData = m_viewer && cell.savedFullSize.isValid()
        ? QLatin1Char(' ') + quoted(QStringLiteral("data-pswp-src"), linkTarget(large ? cell.largeName : cell.imageName))
            + QLatin1Char(' ') + quoted(QStringLiteral("data-pswp-width"), number(viewerSize.width())) + QLatin1Char(' ')
            + quoted(QStringLiteral("data-pswp-height"), number(viewerSize.height()))
            + (cell.details.isEmpty() ? QString()
                                      : QLatin1Char(' ') + quoted(QStringLiteral("data-details"), htmlName(cell.details)))
        : QString();
    // Reached only with a valid saved size, which the source set needs for the full-size
    // candidate.
    if (!viewerData.isEmpty() && large)
        viewerData += QLatin1Char(' ') + quoted(QStringLiteral("data-pswp-srcset"),
                                                sourceSet(cell.imageName, cell.savedFullSize, cell.largeName,
                                                          cell.largeSize));
    // The viewer attributes sit on the link, so a cell without an image page loses them as well
    // and shows a bare thumbnail.
    if (!cell.pageName.isEmpty())
        picture = QStringLiteral("<a href=\"") + linkTarget(cell.pageName) + QLatin1Char('"') + viewerData
            + QLatin1Char('>') + picture + QStringLiteral("</a>");
    // Image pages lead back to the thumbnail by its id.
    f.writeLine(cell.photoNo > 0
                    ? QStringLiteral("<li ") + quoted(QStringLiteral("id"), photoAnchor(cell.photoNo))
                          + QLatin1Char('>')
                    : QStringLiteral("<li>"));
    f.writeLine(picture);
    f.writeLine(QStringLiteral("<span class=\"name\">") + name + QStringLiteral("</span>"));
    // The caption gives fullSize, while the viewer gets savedFullSize or the large size. They are
    // separate facts and not interchangeable.
    f.writeLine(QStringLiteral("<span class=\"size\">") + number(cell.fullSize.width())
                + QLatin1Char('x') + number(cell.fullSize.height()) + QStringLiteral("</span>"));
    f.writeLine(QStringLiteral("</li>"));
}

// Cover and title share one link, so an album without a cover can still be opened by its title.
void ModernPages::writeAlbumCell(PageFile& f, const AlbumCellFacts& album) const
{
    f.writeLine(QStringLiteral("<li class=\"album\">"));
    QString picture;
    // The title beside it says what the link is: the cover is decoration.
    if (!album.thumbName.isEmpty())
        picture = QStringLiteral("<img src=\"") + pathTarget(album.thumbName) + QStringLiteral("\" ")
            + quoted(QStringLiteral("width"), number(album.thumbSize.width())) + QLatin1Char(' ')
            + quoted(QStringLiteral("height"), number(album.thumbSize.height())) + QStringLiteral(" alt=\"\">");
    f.writeLine(QStringLiteral("<a href=\"") + pathTarget(album.link) + QStringLiteral("\">") + picture
                + QStringLiteral("<span class=\"name\">") + htmlText(album.title) + QStringLiteral("</span></a>"));
    // The count text is escaped here, so albumCountText should return plain text.
    f.writeLine(QStringLiteral("<span class=\"size\">") + htmlText(albumCountText(album))
                + QStringLiteral("</span>"));
    f.writeLine(QStringLiteral("</li>"));
}

void ModernPages::writeImagePage(PageFile& f, const ImagePageFacts& page) const
{
    // Back to the index page that lists the photo, at its thumbnail.
    const QString indexTarget =
        linkTarget(page.listingPageName.isEmpty() ? page.indexPageName : page.listingPageName)
        + QLatin1Char('#') + photoAnchor(page.imageNo);
    // Already escaped, and used for both the heading and the fallback alt text.
    const QString name = shownNameOf(page.shownName, page.imageName);
    // The parameter hides the outer name on purpose of use: inside the lambda it is a raw file
    // name, not the escaped one above.
    const auto pageTarget = [&](const QString& name) {
        return linkTarget(pageNameOf(name, page.indexPageName));
    };
    // On the last picture the image links to the index instead: for photo 5 of 5 the target ends
    // in "#photo-5".
    const QString nextTarget = page.nextName.isEmpty() ? indexTarget : pageTarget(page.nextName);

    // What is prefetched is the next image file, not its page; on the last picture the name is
    // empty and the line is left out. The viewer argument keeps its default, so image pages do not
    // link the viewer's sheet.
    writeHead(f, page.passwordProtect, htmlText(page.title), page.root, page.nextName);
    f.writeLine(QStringLiteral("<body class=\"picture\">"));
    f.writeLine(QStringLiteral("<header>"));
    writeTrail(f, page.trail);
    // There are three items on every image page. At either end of the gallery an Index link takes
    // the place of the missing neighbour, so both arrow keys and Escape have a target; it carries
    // no rel, as the index is neither previous nor next.
    writeNavigation(
        f, QStringLiteral("Pictures"),
        {page.previousName.isEmpty()
             ? navigationItem(indexTarget, BackArrow + QStringLiteral("Index"), QString(),
                              QStringLiteral("ArrowLeft"))
             : navigationItem(pageTarget(page.previousName), BackArrow + QStringLiteral("Previous"),
                              QStringLiteral("rel=\"prev\""), QStringLiteral("ArrowLeft")),
         navigationItem(indexTarget, QStringLiteral("Home"), QString(), QStringLiteral("Escape")),
         page.nextName.isEmpty()
             ? navigationItem(indexTarget, QStringLiteral("Index") + OnArrow, QString(),
                              QStringLiteral("ArrowRight"))
             : navigationItem(nextTarget, QStringLiteral("Next") + OnArrow,
                              QStringLiteral("rel=\"next\""), QStringLiteral("ArrowRight"))});
    f.writeLine(QStringLiteral("</header>"));
    f.writeLine(QStringLiteral("<main>"));
    f.writeLine(QStringLiteral("<h1>") + name + QStringLiteral("</h1>"));

    // A missing comment and an empty one are treated alike from here on.
    const QString comment = page.comment.value_or(QString());
    // The size the picture takes is known before it loads, so nothing moves when it comes.
    // A large image lets it grow to a big screen's size; the browser takes the smaller
    // image where that serves.
    const bool large = !page.largeName.isEmpty();
    // This size goes into the style properties and the sizes attribute. The width and height
    // attributes below keep savedSize, because they describe the file named in src.
    const QSize shown = large ? page.largeSize : page.savedSize;
    QString fit;
    if (large)
        fit = QLatin1Char(' ') + quoted(QStringLiteral("srcset"),
                                        sourceSet(page.imageName, page.savedSize, page.largeName, page.largeSize))
            + QLatin1Char(' ') + quoted(QStringLiteral("sizes"), shownWidth(shown));
    // The leading space is needed even without a srcset, because imageTag appends this text
    // directly after the alt attribute.
    fit += QStringLiteral(" style=\"--w:") + number(shown.width()) + QStringLiteral(";--h:")
        + number(shown.height()) + QStringLiteral("\"");
    f.writeLine(QStringLiteral("<figure>"));
    f.writeLine(QStringLiteral("<a href=\"") + nextTarget + QStringLiteral("\">")
                + imageTag(page.imageName, page.savedSize, altText(comment, name), fit)
                + QStringLiteral("</a>"));
    // The caption uses htmlText on the whole comment, whereas the alt text above is the same
    // comment stripped of its tags.
    if (!comment.isEmpty())
        f.writeLine(QStringLiteral("<figcaption>") + htmlText(comment)
                    + QStringLiteral("</figcaption>"));
    f.writeLine(QStringLiteral("</figure>"));
    if (!page.details.isEmpty())
        f.writeLine(QStringLiteral("<p class=\"details\">") + htmlName(page.details) + QStringLiteral("</p>"));
    f.writeLine(QStringLiteral("<p class=\"count\">") + number(page.imageNo) + QStringLiteral(" of ")
                + number(page.imageCount) + QStringLiteral("</p>"));
    f.writeLine(QStringLiteral("</main>"));
    f.writeLine(QStringLiteral("<footer>"));
    writeClosingLines(f);
}

} // namespace

// The class is local to this file, so callers get it through the base type. All three parameters
// are bool, and the compiler will not notice if two are swapped.
std::unique_ptr<PageStyle> modernPageStyle(bool photoViewer, bool albums, bool details)
{
    return std::make_unique<ModernPages>(photoViewer, albums, details);
}

// Turns a comment that may hold HTML into text for a quoted attribute: "Sea &amp;
// <b>sand</b><br>at dusk" becomes "Sea &amp; sand at dusk". Character references already there are
// kept, and the rest is escaped.
QString attributeText(const QString& markup)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br[^>]*>"),
                                              QRegularExpression::CaseInsensitiveOption);
    // A tag needs a letter, "/", "!" or "?" right after the "<", so the sign in "3 < 5" is kept as
    // text and escaped later.
    static const QRegularExpression tag(QStringLiteral("<[/!?A-Za-z][^>]*>"));
    // The closing semicolon is required: the "&" in "B & W" does not match and is escaped like
    // other text.
    static const QRegularExpression reference(
        QStringLiteral("&(?:#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z][A-Za-z0-9]*);"));
    QString plain = markup;
    // Line breaks go first, since the general pattern matches them too and would turn "one<br>two"
    // into "onetwo".
    plain.replace(lineBreak, QStringLiteral(" "));
    plain.replace(tag, QString());
    // Trims the ends and reduces each run of white space, line ends included, to one space, so the
    // attribute stays on one line.
    plain = plain.simplified();

    QString out;
    // Index in plain just after the last reference copied. For "a &amp; b" the match runs from 2
    // to 7: "a " is escaped, the reference is copied as it is, and done becomes 7.
    qsizetype done = 0;
    for (const QRegularExpressionMatch& m : reference.globalMatch(plain)) {
        out += htmlName(plain.mid(done, m.capturedStart() - done)) + m.captured();
        done = m.capturedEnd();
    }
    // Adds what follows the last reference, here " b", or the whole text when there was none.
    return out + htmlName(plain.mid(done));
}

} // namespace tovi
