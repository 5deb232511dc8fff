#include "ui/ProgramIcon.h"

#include "common/Program.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace tovi {

QIcon programIcon()
{
    // Drawn here rather than by Qt's SVG icon plugin, which a system may lack.
    QIcon bundled;
    QSvgRenderer svg(QStringLiteral(":/tovi/tovi.svg"));
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        svg.render(&painter);
        painter.end();
        bundled.addPixmap(pixmap);
    }
    return QIcon::fromTheme(QString::fromLatin1(DesktopId), bundled);
}

} // namespace tovi
