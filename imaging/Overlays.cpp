/*
 * Stamps a picture or a text into the bottom right corner of an image, 2 pixels from the edges.
 * Both functions draw on a copy of the decoded bitmap and assign it back, which drops the
 * compressed data, so the next save encodes again.
 */
#include "imaging/Overlays.h"

#include "imaging/Bitmap.h"
#include "imaging/Canvas.h"
#include "imaging/GifPicture.h"

#include <utility>

namespace tovi {

void addPictureOverlay(const QString& path, JpegImage& image)
{
    Bitmap bitmap;
    image.copyToBitmap(bitmap);
    // The logical screen's corner, given its size; only what lands on the bitmap is kept.
    const auto corner = [&](QSize screen) {
        return QPoint(bitmap.width() - screen.width() - 2, bitmap.height() - screen.height() - 2);
    };
    GifPicture picture;
    picture.loadFromFile(path, [&](QSize screen) {
        // The bitmap's area in the screen's own coordinates: for an 800 x 600 bitmap and a 100 x
        // 50 screen the corner is (698, 548), so the rectangle starts at (-698, -548).
        return QRect(-corner(screen), QSize(bitmap.width(), bitmap.height()));
    });
    const QPoint at = corner(QSize(picture.width(), picture.height()));
    Canvas(bitmap).draw(at.x(), at.y(), picture);
    image.assign(std::move(bitmap));
}

void addTextOverlay(const QString& text, const OverlayFont& font, JpegImage& image)
{
    // Leaving before the decode keeps the image's compressed bytes as they are.
    if (text.isEmpty())
        return;
    Bitmap bitmap;
    image.copyToBitmap(bitmap);
    Canvas canvas(bitmap);
    canvas.setFont(font);
    const QSize extent = canvas.textExtent(text);
    const int x = bitmap.width() - extent.width() - 2;
    const int y = bitmap.height() - extent.height() - 2;
    // Four white copies, each shifted one pixel diagonally, form an outline; the coloured text
    // must come last to lie on top.
    canvas.setFontColor(qRgb(255, 255, 255));
    canvas.drawText(x - 1, y + 1, text);
    canvas.drawText(x + 1, y + 1, text);
    canvas.drawText(x + 1, y - 1, text);
    canvas.drawText(x - 1, y - 1, text);
    canvas.setFontColor(font.color);
    canvas.drawText(x, y, text);
    image.assign(std::move(bitmap));
}

} // namespace tovi
