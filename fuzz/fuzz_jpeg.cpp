// The path of a source photo: load, decode at a scale, resize, stamp text and picture, encode.
#include "common/Error.h"
#include "imaging/JpegImage.h"
#include "imaging/Overlays.h"
#include "imaging/Resampler.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <algorithm>
#include <cstdint>

namespace {

QString s_picture;

// A 20 x 15 picture with a 9 x 8 frame and a transparent colour (fuzz/corpus/gif).
const unsigned char Picture[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x14, 0x00, 0x0f, 0x00, 0xf1, 0x00, 0x00, 0xff, 0x00,
    0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x01, 0x00,
    0x00, 0x01, 0x00, 0x2c, 0x03, 0x00, 0x02, 0x00, 0x09, 0x00, 0x08, 0x00, 0x00, 0x02, 0x0f,
    0xc4, 0x14, 0x86, 0x90, 0xd7, 0xb8, 0x9c, 0x92, 0x54, 0xbd, 0x74, 0x6d, 0xdc, 0x34, 0x16,
    0x00, 0x3b};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    s_picture = QDir::temp().filePath(QStringLiteral("tovi-fuzz-picture-%1.gif").arg(QCoreApplication::applicationPid()));
    QFile file(s_picture);
    if (file.open(QIODevice::WriteOnly))
        file.write(reinterpret_cast<const char*>(Picture), sizeof Picture);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        tovi::JpegImage image;
        image.loadFromData(bytes, QStringLiteral("fuzz.jpg"));
        // Sizes up to the cap are real photos, but too slow to fuzz; the cap has its own tests.
        if (static_cast<qint64>(image.width()) * image.height() > 300'000)
            return 0;
        if (image.width() <= 0 || image.height() <= 0)
            return 0;
        // The thumbnail also at each decoding scale, with each filter.
        tovi::JpegImage thumb;
        thumb.setDecodeScale(1 + static_cast<int>(size % 8));
        thumb.assign(image);
        tovi::resizeImage(std::min(image.width(), 37), std::max(std::min(image.height(), 23), 2), thumb,
                          size % 2 ? tovi::Resampling::Smooth : tovi::Resampling::FourTap);
        thumb.encoded(QStringLiteral("fuzz_tn.jpg"));

        tovi::addPictureOverlay(s_picture, image);
        tovi::OverlayFont font;
        tovi::addTextOverlay(QStringLiteral("© fuzz"), font, image);
        image.encoded(QStringLiteral("fuzz-out.jpg"));
    } catch (const tovi::Error&) {
        // A clean refusal is the wanted outcome for a bad file.
    }
    return 0;
}
