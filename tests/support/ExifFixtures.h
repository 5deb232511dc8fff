#pragma once

// JPEG marker segments made in code: an Exif block with an orientation tag, and ICC
// profiles in APP2 markers, for inserting into JPEG files written by the tests.

#include <QByteArray>
#include <QList>
#include <cstdint>

namespace fixtures {

inline void put16(QByteArray& out, uint32_t value, bool bigEndian)
{
    const char high = static_cast<char>((value >> 8) & 0xff);
    const char low = static_cast<char>(value & 0xff);
    out += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1} : QByteArray{&low, 1} + QByteArray{&high, 1};
}

inline void put32(QByteArray& out, uint32_t value, bool bigEndian)
{
    put16(out, bigEndian ? value >> 16 : value & 0xffff, bigEndian);
    put16(out, bigEndian ? value & 0xffff : value >> 16, bigEndian);
}

// A marker segment: FF, the marker, the big-endian length, the payload.
inline QByteArray segment(uint8_t marker, const QByteArray& payload)
{
    QByteArray out("\xff");
    out += static_cast<char>(marker);
    put16(out, static_cast<uint32_t>(payload.size() + 2), true);
    return out + payload;
}

// The Exif block's TIFF part: a first IFD with an unrelated tag, then the orientation.
inline QByteArray exifTiff(int orientation, bool bigEndian = true, int type = 3, int count = 1)
{
    QByteArray tiff(bigEndian ? "MM" : "II");
    put16(tiff, 42, bigEndian);
    put32(tiff, 8, bigEndian);
    put16(tiff, 2, bigEndian);                 // two entries
    put16(tiff, 0x010f, bigEndian);            // Make, ASCII, 4 bytes in place
    put16(tiff, 2, bigEndian);
    put32(tiff, 4, bigEndian);
    tiff += QByteArray("Cam", 4);
    put16(tiff, 0x0112, bigEndian);            // Orientation
    put16(tiff, static_cast<uint32_t>(type), bigEndian);
    put32(tiff, static_cast<uint32_t>(count), bigEndian);
    put16(tiff, static_cast<uint32_t>(orientation), bigEndian);
    put16(tiff, 0, bigEndian);
    put32(tiff, 0, bigEndian);                 // no next IFD
    return tiff;
}

inline QByteArray exifSegment(const QByteArray& tiff)
{
    return segment(0xE1, QByteArray("Exif\0\0", 6) + tiff);
}

// The segments inserted right after the file's start-of-image marker.
inline QByteArray withSegments(const QByteArray& jpeg, const QByteArray& segments)
{
    return jpeg.left(2) + segments + jpeg.mid(2);
}

inline QByteArray withOrientation(const QByteArray& jpeg, int orientation, bool bigEndian = true)
{
    return withSegments(jpeg, exifSegment(exifTiff(orientation, bigEndian)));
}

// A small payload shaped like an ICC profile: its size, the "acsp" signature, no tags.
inline QByteArray iccProfile(int size, int seed = 0)
{
    QByteArray profile(size, '\0');
    for (int i = 0; i < size; ++i)
        profile[i] = static_cast<char>((i * 7 + seed) & 0xff);
    QByteArray head;
    put32(head, static_cast<uint32_t>(size), true);
    profile.replace(0, 4, head);
    profile.replace(36, 4, "acsp");
    profile.replace(128, 4, QByteArray(4, '\0'));
    return profile;
}

// The profile split over count APP2 markers, written in the given order of their numbers.
inline QByteArray iccSegments(const QByteArray& profile, int count, const QList<int>& order = {})
{
    QList<QByteArray> parts;
    const qsizetype chunk = (profile.size() + count - 1) / count;
    for (int i = 0; i < count; ++i) {
        QByteArray payload("ICC_PROFILE", 12);
        payload += static_cast<char>(i + 1);
        payload += static_cast<char>(count);
        payload += profile.mid(i * chunk, chunk);
        parts << segment(0xE2, payload);
    }
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += parts[order.isEmpty() ? i : order[i]];
    return out;
}

} // namespace fixtures
