// The overlay picture's path: read a GIF and draw its first frame onto a photo.
#include "common/Error.h"
#include "imaging/Bitmap.h"
#include "imaging/Canvas.h"
#include "imaging/GifPicture.h"

#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // One 24-bit and one 8-bit photo, as a colour and a grey source give.
    for (const auto format : {tovi::Bitmap::Format::Bgr24, tovi::Bitmap::Format::Indexed8}) {
        tovi::Bitmap photo(41, 29, format);
        if (format == tovi::Bitmap::Format::Indexed8)
            photo.setPalette({qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(255, 255, 255)});
        const auto corner = [&](QSize screen) {
            return QPoint(photo.width() - screen.width() - 2, photo.height() - screen.height() - 2);
        };
        try {
            tovi::GifPicture picture;
            picture.loadFromData(bytes, QStringLiteral("fuzz.gif"), [&](QSize screen) {
                return QRect(-corner(screen), QSize(photo.width(), photo.height()));
            });
            const QPoint at = corner(QSize(picture.width(), picture.height()));
            tovi::Canvas(photo).draw(at.x(), at.y(), picture);
        } catch (const tovi::Error&) {
        }
    }
    return 0;
}
