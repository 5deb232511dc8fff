#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace tovi {

// What a photo's Exif, XMP and IPTC blocks say of it, as far as the gallery uses it.
// Unknown fields stay empty or zero.
struct PhotoMetadata {
    int orientation = 1; // the Exif orientation, 1 to 8; 1 when missing or odd
    // The clock reading where the photo was taken. Qt::OffsetFromUTC when the photo
    // records its offset from UTC; else Qt::UTC, standing for an unknown zone, so that
    // times compare as read. Invalid when unknown.
    QDateTime dateTaken;
    bool dateTakenHasZone = false;
    QString make;
    QString model;
    QString lens;
    uint32_t exposureNumerator = 0; // the exposure time in seconds, as recorded; 0/0 unknown
    uint32_t exposureDenominator = 0;
    double fNumber = 0;
    int iso = 0;
    double focalLength = 0; // in millimetres
    bool hasLocation = false; // any GPS data, in Exif or XMP
    QString caption;          // XMP description, IPTC caption or Exif image description
    // What the metadata library said of a damaged block, in its words; empty when every
    // block read cleanly. What it could read is still filled in.
    QString problem;
};

// The metadata of a JPEG file in memory. Never throws; anything but a JPEG reads as none.
PhotoMetadata readPhotoMetadata(const QByteArray& jpeg);

// The metadata of the JPEG file at path, reading only its head. A file that cannot be
// read, or is larger than the input bound, reads as none (with problem saying why).
PhotoMetadata readPhotoMetadataFile(const QString& path);

// When the photo at path was taken (see PhotoMetadata::dateTaken); invalid when unknown.
QDateTime photoDateTaken(const QString& path);

// Which metadata a copy of a photo's bytes keeps.
enum class KeptMetadata {
    All,    // the bytes as they are
    Public, // the colour profile, and of Exif only orientation, date taken, make, model,
            // lens, exposure settings, artist and copyright
};

// The photo's bytes with only the metadata that keep allows: segments before the scan
// that carry anything else are dropped or rewritten, the compressed picture stays byte
// for byte, and what follows its end goes. Bytes with nothing to leave out come back as
// they are. Never throws; problem (when given) gets what the library said of damaged
// metadata, which is then left out whole.
QByteArray withMetadata(const QByteArray& jpeg, KeptMetadata keep, QString* problem = nullptr);

} // namespace tovi
