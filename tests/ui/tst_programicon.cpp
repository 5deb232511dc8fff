#include "ScriptedDialogs.h"
#include "common/Program.h"
#include "ui/Main.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

// The window's icon: the icon theme's, as the menu entry shows it, else the SVG built into
// the program. The themes are laid out in a temporary folder as the package lays them.
class TestProgramIcon : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowIcon_data();
    void windowIcon();

private:
    // A theme in folder, named as the folder, whose 32x32/apps holds the program's icon in
    // colour when that is valid.
    static void writeTheme(const QString& folder, const QColor& color, const QString& inherits = {});

    QTemporaryDir m_themes;
    QStringList m_searchPaths;
    QString m_themeName;
};

void TestProgramIcon::initTestCase()
{
    QVERIFY(m_themes.isValid());
    m_searchPaths = QIcon::themeSearchPaths();
    m_themeName = QIcon::themeName();
}

void TestProgramIcon::cleanupTestCase()
{
    QIcon::setThemeSearchPaths(m_searchPaths);
    QIcon::setThemeName(m_themeName);
}

void TestProgramIcon::writeTheme(const QString& folder, const QColor& color, const QString& inherits)
{
    const QString name = QDir(folder).dirName();
    QVERIFY(QDir().mkpath(folder + "/32x32/apps"));
    QFile index(folder + "/index.theme");
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=" + name.toUtf8() + "\nDirectories=32x32/apps\n");
    if (!inherits.isEmpty())
        index.write("Inherits=" + inherits.toUtf8() + "\n");
    index.write("\n[32x32/apps]\nSize=32\nType=Fixed\n");
    index.close();
    if (!color.isValid())
        return;
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(color);
    QVERIFY(image.save(folder + "/32x32/apps/" + QLatin1String(tovi::DesktopId) + ".png"));
}

void TestProgramIcon::windowIcon_data()
{
    QTest::addColumn<QString>("theme");   // the user's theme
    QTest::addColumn<QColor>("themed");   // the colour of its icon, invalid when it has none
    QTest::addColumn<QColor>("hicolor");  // the colour of hicolor's, invalid when it has none
    QTest::addColumn<QColor>("shown");    // the colour of the window's icon, invalid for the SVG

    QTest::newRow("the package's icon in hicolor")
        << "Plain" << QColor() << QColor(Qt::red) << QColor(Qt::red);
    QTest::newRow("the user's theme before hicolor")
        << "Plain" << QColor(Qt::green) << QColor(Qt::red) << QColor(Qt::green);
    QTest::newRow("the built-in SVG when no theme has it")
        << "Plain" << QColor() << QColor() << QColor();
}

void TestProgramIcon::windowIcon()
{
    QFETCH(QString, theme);
    QFETCH(QColor, themed);
    QFETCH(QColor, hicolor);
    QFETCH(QColor, shown);
    // A fresh folder per row: Qt keeps what it found for a folder it searched.
    QTemporaryDir themes(m_themes.filePath("rowXXXXXX"));
    QVERIFY(themes.isValid());
    writeTheme(themes.filePath("hicolor"), hicolor);
    writeTheme(themes.filePath(theme), themed, "hicolor");
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(theme);

    ScriptedDialogs dialogs;
    const std::unique_ptr<tovi::Main> main = tovi::createMainWindow(dialogs, QString());
    const QImage icon = main->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon.size(), QSize(32, 32));
    if (shown.isValid()) {
        QCOMPARE(icon.pixelColor(16, 16), shown);
        return;
    }
    QSvgRenderer svg(QStringLiteral(TOVI_ICON_SVG));
    QVERIFY(svg.isValid());
    QPixmap drawn(32, 32);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    svg.render(&painter);
    painter.end();
    QCOMPARE(icon, drawn.toImage().convertToFormat(QImage::Format_ARGB32));
    // Not an empty picture that any failed drawing would give.
    QVERIFY(icon.pixelColor(16, 16).alpha() > 0);
}

QTEST_MAIN(TestProgramIcon)
#include "tst_programicon.moc"
