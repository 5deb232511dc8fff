/*
 * Checks the strip of page links that pageNavigation builds for a gallery page. Each row gives a
 * page count, the current page, the first page's file name and the exact HTML expected, and the
 * test body compares whole strings. A changed space or attribute in the markup therefore fails
 * here.
 */
#include "pages/Navigation.h"

#include <QTest>

using namespace tovi;

class TestNavigation : public QObject {
    Q_OBJECT

private slots:
    void navigation_data();
    void navigation();
};

void TestNavigation::navigation_data()
{
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("pageNo");
    QTest::addColumn<QString>("firstPageName");
    QTest::addColumn<QString>("expected");

    // A single page gives just a non-breaking space, without the closing table-cell tag that the
    // longer strips end with.
    QTest::newRow("one page: no links") << 1 << 1 << "index.html" << "&nbsp;";
    QTest::newRow("first page: Previous stays on the page")
        << 3 << 1 << "index.html"
        << "<a class=navigation href=\"#\">&laquo; Previous</a>"
           " | <a class=nav_selected href=\"index.html\">1</a>"
           " | <a class=navigation href=\"page2.html\">2</a>"
           " | <a class=navigation href=\"page3.html\">3</a>"
           " | <a class=navigation href=\"page2.html\">Next &raquo;</a></td>";
    // Later pages are named "page" plus their number plus the first page's extension, so
    // default.asp leads to page2.asp and page3.asp, while page 1 keeps the given name wherever it
    // is linked.
    QTest::newRow("page 2: Previous is the first page's own name")
        << 3 << 2 << "default.asp"
        << "<a class=navigation href=\"default.asp\">&laquo; Previous</a>"
           " | <a class=navigation href=\"default.asp\">1</a>"
           " | <a class=nav_selected href=\"page2.asp\">2</a>"
           " | <a class=navigation href=\"page3.asp\">3</a>"
           " | <a class=navigation href=\"page3.asp\">Next &raquo;</a></td>";
    QTest::newRow("middle page")
        << 4 << 3 << "index.html"
        << "<a class=navigation href=\"page2.html\">&laquo; Previous</a>"
           " | <a class=navigation href=\"index.html\">1</a>"
           " | <a class=navigation href=\"page2.html\">2</a>"
           " | <a class=nav_selected href=\"page3.html\">3</a>"
           " | <a class=navigation href=\"page4.html\">4</a>"
           " | <a class=navigation href=\"page4.html\">Next &raquo;</a></td>";
    QTest::newRow("last page: Next stays on the page")
        << 2 << 2 << "index.html"
        << "<a class=navigation href=\"index.html\">&laquo; Previous</a>"
           " | <a class=navigation href=\"index.html\">1</a>"
           " | <a class=nav_selected href=\"page2.html\">2</a>"
           " | <a class=navigation href=\"#\">Next &raquo;</a></td>";
    // A first name without a dot has no extension to carry over, so page 2 is plain page2.
    QTest::newRow("first page without extension")
        << 2 << 1 << "gallery"
        << "<a class=navigation href=\"#\">&laquo; Previous</a>"
           " | <a class=nav_selected href=\"gallery\">1</a>"
           " | <a class=navigation href=\"page2\">2</a>"
           " | <a class=navigation href=\"page2\">Next &raquo;</a></td>";
    // A browser would read a bare percent sign as the start of an escape, so h%m becomes h%25m,
    // both in the first page's name and in the extension page 2 takes from it.
    QTest::newRow("percent in the extension encoded")
        << 2 << 2 << "index.h%m"
        << "<a class=navigation href=\"index.h%25m\">&laquo; Previous</a>"
           " | <a class=navigation href=\"index.h%25m\">1</a>"
           " | <a class=nav_selected href=\"page2.h%25m\">2</a>"
           " | <a class=navigation href=\"#\">Next &raquo;</a></td>";
    // In UTF-8 í is two bytes, giving %C3%AD, and # becomes %23 because it would otherwise start a
    // fragment. Page 2 takes over the extension alone.
    QTest::newRow("non-ASCII first page name as UTF-8")
        << 2 << 1 << u"galería#1.html"_qs
        << "<a class=navigation href=\"#\">&laquo; Previous</a>"
           " | <a class=nav_selected href=\"galer%C3%ADa%231.html\">1</a>"
           " | <a class=navigation href=\"page2.html\">2</a>"
           " | <a class=navigation href=\"page2.html\">Next &raquo;</a></td>";
}

void TestNavigation::navigation()
{
    QFETCH(int, pageCount);
    QFETCH(int, pageNo);
    QFETCH(QString, firstPageName);
    QFETCH(QString, expected);
    QCOMPARE(pageNavigation(pageCount, pageNo, firstPageName), expected);
}

QTEST_GUILESS_MAIN(TestNavigation)
#include "tst_navigation.moc"
