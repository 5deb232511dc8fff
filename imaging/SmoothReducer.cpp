#include "imaging/SmoothReducer.h"

#include <QImage>
#include <new>

namespace tovi {

void SmoothResampleBitmap(const Bitmap& source, Bitmap& destination)
{
    // Qt's smooth scaling is fast on 32-bit pixels only; 24-bit ones go a slow generic way.
    QImage wide(source.width(), source.height(), QImage::Format_RGB32);
    if (wide.isNull())
        throw std::bad_alloc();
    for (int y = 0; y < source.height(); ++y) {
        const uint8_t* in = source.scanLine(y);
        auto* out = reinterpret_cast<QRgb*>(wide.scanLine(y));
        for (int x = 0; x < source.width(); ++x, in += 3)
            out[x] = qRgb(in[2], in[1], in[0]);
    }
    const QImage scaled = wide.scaled(destination.width(), destination.height(), Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation);
    if (scaled.isNull() || scaled.format() != QImage::Format_RGB32)
        throw std::bad_alloc();
    for (int y = 0; y < destination.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
        uint8_t* out = destination.scanLine(y);
        for (int x = 0; x < destination.width(); ++x, out += 3) {
            out[0] = static_cast<uint8_t>(qBlue(in[x]));
            out[1] = static_cast<uint8_t>(qGreen(in[x]));
            out[2] = static_cast<uint8_t>(qRed(in[x]));
        }
    }
}

} // namespace tovi
