/*
 * Decodes an image file at a reduced size and paints it centred in a frame. loadFile() decodes for
 * the size the frame has at that moment; paintEvent() fits the stored picture again at each paint.
 */
#include "ui/PictureView.h"

#include "common/Error.h"

#include <QImageReader>
#include <QPainter>

namespace tovi {

QImage readPictureFitted(const QString& path, const QSize& box, QSize* fullSize)
{
    QImageReader reader(path);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    // A 4000 x 3000 photo for an 800 x 800 box is decoded at 800 x 600. The lower bound of 1 keeps
    // a very thin picture's short side from becoming 0.
    if (size.isValid() && box.isValid()
        && (size.width() > box.width() || size.height() > box.height()))
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        throw cannotOpenFile(path, reader.errorString());
    if (fullSize)
        *fullSize = size.isValid() ? size : image.size();
    return image;
}

PictureView::PictureView(QWidget* parent) : QFrame(parent)
{
}

void PictureView::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

QSize PictureView::loadFile(const QString& path)
{
    emit progress(0);
    QSize fullSize;
    // The decoding comes first: when it throws, 100 is not reported.
    setPicture(readPictureFitted(path, contentsRect().size(), &fullSize));
    emit progress(100);
    return fullSize;
}

void PictureView::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_picture.isNull())
        return;
    const QRect area = contentsRect();
    QSize shown = m_picture.size();
    if (shown.width() > area.width() || shown.height() > area.height())
        shown.scale(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), shown);
    target.moveCenter(area.center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_picture);
}

} // namespace tovi
