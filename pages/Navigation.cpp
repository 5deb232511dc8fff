/*
 * Builds the row of links between index pages as one string of markup; nothing is kept between
 * calls. Page numbers count from 1, and the closing "</td>" belongs to the text only when there is
 * more than one page.
 */
#include "pages/Navigation.h"

#include "pages/HtmlText.h"
#include "pages/PageNames.h"

namespace tovi {

QString pageNavigation(int pageCount, int pageNo, const QString& firstPageName)
{
    if (pageCount <= 1)
        return QStringLiteral("&nbsp;");

    // With index.html as the first page, target(1) is made from index.html and target(3) from
    // page3.html.
    const auto target = [&](int k) { return linkTarget(indexPageName(firstPageName, k)); };
    // "#" stays on the same page: an anchor, not a file name.
    const QString previous = pageNo == 1 ? QStringLiteral("#") : target(pageNo - 1);
    const QString next = pageNo == pageCount ? QStringLiteral("#") : target(pageNo + 1);

    QString text = QStringLiteral("<a class=navigation href=\"") + previous
        + QStringLiteral("\">&laquo; Previous</a>");
    for (int k = 1; k <= pageCount; ++k) {
        text += QStringLiteral(" | <a class=")
            + (k == pageNo ? QStringLiteral("nav_selected") : QStringLiteral("navigation"))
            + QStringLiteral(" href=\"") + target(k) + QStringLiteral("\">")
            + QString::number(k) + QStringLiteral("</a>");
    }
    text += QStringLiteral(" | <a class=navigation href=\"") + next
        + QStringLiteral("\">Next &raquo;</a></td>");
    return text;
}

} // namespace tovi
