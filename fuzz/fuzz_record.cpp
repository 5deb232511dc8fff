// The record an update run finds in the destination: parse any bytes, and check that a
// record that was read is written out and read back as the same record.
#include "engine/GalleryRecord.h"

#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const tovi::RecordRead read = tovi::parseGalleryRecord(bytes);
    if (read.state != tovi::RecordRead::Read)
        return 0;
    const tovi::RecordRead again = tovi::parseGalleryRecord(read.record.toBytes());
    if (again.state != tovi::RecordRead::Read || again.record != read.record)
        __builtin_trap();
    return 0;
}
