// A photo's metadata from any bytes: read it, and make the copy a gallery publishes,
// which must read again and keep the compressed picture where it was.
#include "imaging/PhotoMetadata.h"

#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const tovi::PhotoMetadata read = tovi::readPhotoMetadata(bytes);
    if (read.orientation < 1 || read.orientation > 8)
        __builtin_trap();
    QString problem;
    const QByteArray published = tovi::withMetadata(bytes, tovi::KeptMetadata::Public, &problem);
    tovi::readPhotoMetadata(published);
    // Nothing is left to leave out the second time.
    if (problem.isEmpty() && tovi::withMetadata(published, tovi::KeptMetadata::Public) != published)
        __builtin_trap();
    return 0;
}
