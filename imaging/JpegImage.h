#pragma once

#include "common/FileState.h"
#include "imaging/Bitmap.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>

namespace tovi {

// Beyond these a file is refused before anything is allocated for it: a few bytes of
// header can declare 65500 x 65500 pixels, or thousands of progressive scans. Real
// photos and panoramas stay well inside.
inline constexpr qint64 MaxPixels = 300'000'000;
inline constexpr int MaxScans = 256;
inline constexpr long MaxCodecMemory = 2'000'000'000;
// Real ICC profiles stay well below this; a marker chain can carry almost 16 MiB of anything.
inline constexpr qsizetype MaxColourProfileBytes = 1024 * 1024;

// Decoding scales, in eighths of the stored size: libjpeg can leave out the finer DCT
// coefficients and decode straight at 1/8 ... 8/8 of the size, much cheaper than
// decoding every pixel and throwing most of them away.
inline constexpr int FullScale = 8;

// The smallest scale whose decode is at least twice the output's width and height, so
// that a good reduction from it looks like one from the whole picture; FullScale when
// none is (the output is as large as half the photo or larger). source and output are
// turned alike.
int dctScaleFor(QSize source, QSize output);

// A JPEG file read, and perhaps decoded, apart from any JpegImage: plain data that a
// worker thread may make for the thread that owns the images. An error met on the way
// is kept and surfaces where reading or decoding would have raised it.
struct JpegFile {
    QString path;
    QByteArray bytes;
    std::exception_ptr readError;   // rethrown by JpegImage::load
    FileStamp read;                 // the file the bytes are of, as it stood when read
    // Set by decodeJpegFile: the picture, or what decoding it threw, for the first decode.
    std::optional<Bitmap> decoded;
    std::exception_ptr decodeError;
    // The orientation the decoded picture was already turned upright by; 1 when not turned.
    int turned = 1;
    // The scale it was decoded at, in eighths of the stored size.
    int scale = FullScale;
};

// Never throws: a failure goes to readError, with loadFromFile's text.
JpegFile readJpegFile(const QString& path);

// Width and height from the header; empty when the bytes have none that the image could
// decode (nothing, a bad header, four components, more than MaxPixels). Never throws.
QSize decodableJpegSize(const QByteArray& bytes);

// Decodes file.bytes as the first decode of an image loaded from it would, at scale
// eighths of its size, turned upright by its Exif orientation when asked. Never throws;
// when cancel turns true it stops early and leaves the file undecoded.
void decodeJpegFile(JpegFile& file, const std::atomic<bool>* cancel = nullptr, bool upright = false,
                    int scale = FullScale);

// A JPEG picture: the file's bytes (shared, read-only, between images assigned
// from one another) and, once needed, the decoded bitmap. An image that was only
// loaded saves as exactly the bytes it was loaded from; one that was handed a
// bitmap encodes it on save, with its own quality and progressive flag.
// Every failure throws Error with the user's text naming the file: Cannot open/create
// file, or `Cannot read "path": JPEG error #N (the codec's words)`.
class JpegImage {
public:
    JpegImage() = default;

    // Reads the whole file and its header; an empty file loads as a 0 x 0 image.
    // The progressive flag follows the file (more than one scan); quality stays.
    // A four-component (CMYK/YCCK) file, or one over MaxPixels, is refused with an
    // error naming it; the image then stays as it was. Only a regular file is read.
    void loadFromFile(const QString& path);
    // The same from bytes in memory; path only names them in errors.
    void loadFromData(const QByteArray& bytes, const QString& path);
    // The same from a file read beforehand; a decoded picture it carries serves as this
    // image's decode, counted where it was made, and a decoding error it carries is
    // thrown at the first decode.
    void load(JpegFile&& file);

    // Those of the held bitmap, else of the header.
    int width() const;
    int height() const;

    int quality() const { return m_quality; }
    void setQuality(int quality) { m_quality = quality; }
    bool progressive() const { return m_progressive; }
    void setProgressive(bool progressive) { m_progressive = progressive; }
    // Encode one grey component; the gallery never sets it, the sample maker does.
    bool greyscale() const { return m_greyscale; }
    void setGreyscale(bool greyscale) { m_greyscale = greyscale; }
    // Show the picture as its Exif orientation says: the decoded pixels are turned
    // upright and the sizes are the upright ones. Off, the pixels stay as stored.
    bool upright() const { return m_upright; }
    void setUpright(bool upright) { m_upright = upright; }
    // Decode at this many eighths of the stored size (see dctScaleFor); the sizes of an
    // undecoded image stay the stored ones. FullScale unless set.
    int decodeScale() const { return m_decodeScale; }
    void setDecodeScale(int eighths) { m_decodeScale = eighths; }
    // Write the source's ICC colour profile into every encode; the pixels are not converted.
    bool keepsColourProfile() const { return m_keepsColourProfile; }
    void setKeepsColourProfile(bool keep) { m_keepsColourProfile = keep; }

    // Shares the other's compressed data and copies its bitmap if it holds one;
    // this image's quality and flags stay.
    void assign(const JpegImage& other);
    // Drops the compressed data and holds a copy of the bitmap (or the bitmap itself).
    void assign(const Bitmap& bitmap);
    void assign(Bitmap&& bitmap);

    // The decoded picture: 24 bits for colour sources, 8-bit with 236 dithered
    // greys for one-component sources. Decodes at most once per compressed data.
    void copyToBitmap(Bitmap& target);
    // The same picture without the copy; valid until this image changes.
    const Bitmap& decodedBitmap();

    // Encodes first when no compressed data is held, then writes the bytes as they are,
    // replacing whatever stands at path (never writing through it).
    void saveToFile(const QString& path);
    // The bytes saveToFile writes; path names the file in an encoder's error.
    QByteArray encoded(const QString& path);

    // The compressed bytes held now (empty when none); encodes nothing.
    QByteArray compressedData() const;
    // The Exif orientation of the compressed data held now; 1 without one.
    int orientation() const;
    // The ICC profile of the file last loaded into this image or the one it was assigned
    // from, kept through changes of the picture; empty when it had none, or one that is no
    // ICC profile (no "acsp" signature, a declared size other than its own) or is larger
    // than MaxColourProfileBytes.
    const QByteArray& colourProfile() const { return m_colourProfile; }
    // Whether that file held a profile that was left out for one of those reasons.
    bool colourProfileLeftOut() const { return m_colourProfileLeftOut; }
    bool hasBitmap() const { return m_bitmap != nullptr; }

    // Counts every decode this image makes from compressed data into counter (not the
    // ones handed to it by load); lets the run, tests and benchmarks check reuse.
    void countDecodesIn(int* counter) { m_decodeCounter = counter; }

private:
    struct Compressed {
        QByteArray bytes;
        QString path; // where the bytes came from or went, for errors
        int width = 0;
        int height = 0;
        // What a decode made beforehand yields; taken by the first decode of these bytes.
        mutable std::optional<Bitmap> decoded;
        mutable std::exception_ptr decodeError;
        mutable int decodedTurn = 1; // the orientation decoded was turned by
        mutable int decodedScale = FullScale; // and the scale it was decoded at
        int orientation = 1;
    };

    void encode(const QString& path);

    std::shared_ptr<const Compressed> m_data;
    std::unique_ptr<Bitmap> m_bitmap;
    int m_quality = 90;
    bool m_progressive = false;
    bool m_greyscale = false;
    bool m_upright = false;
    int m_decodeScale = FullScale;
    bool m_keepsColourProfile = false;
    QByteArray m_colourProfile;
    bool m_colourProfileLeftOut = false;
    int* m_decodeCounter = nullptr;
};

} // namespace tovi
