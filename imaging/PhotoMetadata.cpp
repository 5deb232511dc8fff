#include "imaging/PhotoMetadata.h"

#include "common/OutputFile.h"

#include <exiv2/exiv2.hpp>

#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

namespace tovi {

namespace {

// The library reports damage through a process-wide handler; each thread collects what
// it is told while it reads a photo.
thread_local QString* t_problems = nullptr;

void addProblem(QString& problems, const QString& text)
{
    const QString line = text.simplified();
    if (line.isEmpty() || problems.contains(line))
        return;
    if (!problems.isEmpty())
        problems += QStringLiteral("; ");
    problems += line;
}

void collectLibraryMessage(int level, const char* text)
{
    if (level >= Exiv2::LogMsg::error && t_problems)
        addProblem(*t_problems, QString::fromUtf8(text));
}

std::mutex s_xmpToolkit;

// The XMP toolkit is not safe on several threads at once.
void lockXmpToolkit(void*, bool lock)
{
    if (lock)
        s_xmpToolkit.lock();
    else
        s_xmpToolkit.unlock();
}

void setUpLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::XmpParser::initialize(lockXmpToolkit, nullptr);
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::error);
        Exiv2::LogMsg::setHandler(collectLibraryMessage);
    });
}

// Sends the library's messages on this thread to problems while it lives.
class ProblemCollector {
public:
    explicit ProblemCollector(QString& problems) : m_previous(t_problems)
    {
        setUpLibrary();
        t_problems = &problems;
    }
    ~ProblemCollector() { t_problems = m_previous; }
    ProblemCollector(const ProblemCollector&) = delete;
    ProblemCollector& operator=(const ProblemCollector&) = delete;

private:
    QString* m_previous;
};

const Exiv2::byte* bytesOf(const QByteArray& data)
{
    return reinterpret_cast<const Exiv2::byte*>(data.constData());
}

bool isJpeg(const QByteArray& bytes)
{
    return bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xD8;
}

const Exiv2::Exifdatum* find(const Exiv2::ExifData& data, const char* key)
{
    const auto it = data.findKey(Exiv2::ExifKey(key));
    return it == data.end() ? nullptr : &*it;
}

const Exiv2::Xmpdatum* find(const Exiv2::XmpData& data, const char* key)
{
    const auto it = data.findKey(Exiv2::XmpKey(key));
    return it == data.end() ? nullptr : &*it;
}

const Exiv2::Iptcdatum* find(const Exiv2::IptcData& data, const char* key)
{
    const auto it = data.findKey(Exiv2::IptcKey(key));
    return it == data.end() ? nullptr : &*it;
}

QString textOf(const Exiv2::Metadatum* datum, long n = -1)
{
    if (!datum)
        return {};
    const std::string text = n < 0 ? datum->toString() : datum->toString(n);
    return QString::fromUtf8(text.c_str()).trimmed(); // up to a NUL, as Exif strings end
}

double realOf(const Exiv2::Exifdatum* datum)
{
    if (!datum || datum->count() < 1)
        return 0;
    const Exiv2::Rational r = datum->toRational(0);
    return r.first > 0 && r.second > 0 ? double(r.first) / r.second : 0;
}

// "yyyy:MM:dd HH:mm:ss" with an offset such as "+02:00" when one is recorded.
void readExifDate(const QString& text, const QString& offset, PhotoMetadata& m)
{
    const QDateTime read = QDateTime::fromString(text.left(19), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!read.isValid())
        return;
    static const QRegularExpression offsetForm(QStringLiteral("^([+-])(\\d\\d):(\\d\\d)$"));
    const QRegularExpressionMatch match = offsetForm.match(offset);
    if (match.hasMatch() && match.captured(2).toInt() <= 14 && match.captured(3).toInt() < 60) {
        const int seconds = (match.captured(2).toInt() * 60 + match.captured(3).toInt()) * 60;
        m.dateTaken = QDateTime(read.date(), read.time(), QTimeZone(match.captured(1) == u'-' ? -seconds : seconds));
        m.dateTakenHasZone = true;
    } else {
        m.dateTaken = QDateTime(read.date(), read.time(), Qt::UTC);
    }
}

// An XMP date: ISO 8601, with a zone or none.
void readXmpDate(const QString& text, PhotoMetadata& m)
{
    QDateTime read = QDateTime::fromString(text, Qt::ISODate);
    if (!read.isValid() || !text.contains(u'T'))
        return;
    const QString time = text.mid(text.indexOf(u'T'));
    m.dateTakenHasZone = time.contains(u'+') || time.contains(u'-') || time.endsWith(u'Z');
    m.dateTaken = m.dateTakenHasZone ? read : QDateTime(read.date(), read.time(), Qt::UTC);
}

void readExif(const Exiv2::ExifData& exif, PhotoMetadata& m)
{
    if (const Exiv2::Exifdatum* o = find(exif, "Exif.Image.Orientation");
        o && o->typeId() == Exiv2::unsignedShort && o->count() == 1) {
        const long value = o->toLong(0);
        if (value >= 1 && value <= 8)
            m.orientation = static_cast<int>(value);
    }
    readExifDate(textOf(find(exif, "Exif.Photo.DateTimeOriginal")),
                 textOf(find(exif, "Exif.Photo.OffsetTimeOriginal")), m);
    m.make = textOf(find(exif, "Exif.Image.Make"));
    m.model = textOf(find(exif, "Exif.Image.Model"));
    m.lens = textOf(find(exif, "Exif.Photo.LensModel"));
    if (const Exiv2::Exifdatum* e = find(exif, "Exif.Photo.ExposureTime"); e && e->count() >= 1) {
        const Exiv2::Rational r = e->toRational(0);
        if (r.first > 0 && r.second > 0) {
            m.exposureNumerator = static_cast<uint32_t>(r.first);
            m.exposureDenominator = static_cast<uint32_t>(r.second);
        }
    }
    m.fNumber = realOf(find(exif, "Exif.Photo.FNumber"));
    m.focalLength = realOf(find(exif, "Exif.Photo.FocalLength"));
    if (const Exiv2::Exifdatum* iso = find(exif, "Exif.Photo.ISOSpeedRatings"); iso && iso->count() >= 1)
        m.iso = static_cast<int>(std::clamp(iso->toLong(0), 0L, 10'000'000L));
    m.hasLocation = m.hasLocation || std::any_of(exif.begin(), exif.end(), [](const Exiv2::Exifdatum& d) {
                        return d.groupName() == "GPSInfo";
                    });
    const QString description = textOf(find(exif, "Exif.Image.ImageDescription"));
    if (m.caption.isEmpty())
        m.caption = description;
}

void readXmp(const Exiv2::XmpData& xmp, PhotoMetadata& m)
{
    if (!m.dateTaken.isValid()) {
        for (const char* key : {"Xmp.exif.DateTimeOriginal", "Xmp.photoshop.DateCreated"}) {
            if (!m.dateTaken.isValid())
                readXmpDate(textOf(find(xmp, key)), m);
        }
    }
    if (m.lens.isEmpty())
        m.lens = textOf(find(xmp, "Xmp.exifEX.LensModel"));
    if (m.lens.isEmpty())
        m.lens = textOf(find(xmp, "Xmp.aux.Lens"));
    m.hasLocation = m.hasLocation || std::any_of(xmp.begin(), xmp.end(), [](const Exiv2::Xmpdatum& d) {
                        return d.key().rfind("Xmp.exif.GPS", 0) == 0;
                    });
    if (const Exiv2::Xmpdatum* d = find(xmp, "Xmp.dc.description"))
        m.caption = textOf(d, 0); // the default language's
}

void readIptc(const Exiv2::IptcData& iptc, PhotoMetadata& m)
{
    if (m.caption.isEmpty())
        m.caption = textOf(find(iptc, "Iptc.Application2.Caption"));
}

} // namespace

PhotoMetadata readPhotoMetadata(const QByteArray& jpeg)
{
    PhotoMetadata m;
    if (!isJpeg(jpeg))
        return m;
    ProblemCollector collector(m.problem);
    try {
        const auto image = Exiv2::ImageFactory::open(bytesOf(jpeg), static_cast<long>(jpeg.size()));
        try {
            image->readMetadata();
        } catch (const Exiv2::AnyError& e) {
            addProblem(m.problem, QString::fromUtf8(e.what()));
        }
        // The XMP first: its description is the one meant for people; then what is missing.
        readXmp(image->xmpData(), m);
        readIptc(image->iptcData(), m);
        readExif(image->exifData(), m);
    } catch (const std::exception& e) {
        addProblem(m.problem, QString::fromUtf8(e.what()));
    }
    return m;
}

// Every metadata segment comes before the scan; a few megabytes hold them in any real photo.
constexpr qint64 MetadataHeadBytes = 8 * 1024 * 1024;

PhotoMetadata readPhotoMetadataFile(const QString& path)
{
    const InputFile file = tryReadInputFile(path, MetadataHeadBytes);
    if (file.state != InputFile::Read) {
        PhotoMetadata none;
        none.problem = file.reason;
        return none;
    }
    return readPhotoMetadata(file.bytes);
}

QDateTime photoDateTaken(const QString& path)
{
    return readPhotoMetadataFile(path).dateTaken;
}

// ---------------------------------------------------------------------------------------
// Copies with less metadata

namespace {

constexpr uint8_t StartOfScan = 0xDA;
constexpr uint8_t EndOfImage = 0xD9;

bool startsWith(const QByteArray& bytes, qsizetype at, std::string_view prefix)
{
    return bytes.size() - at >= static_cast<qsizetype>(prefix.size())
        && std::memcmp(bytes.constData() + at, prefix.data(), prefix.size()) == 0;
}

// The Exif tags a published copy keeps: how to show the picture, and what a visitor may
// like to know of how it was taken.
bool isPublicTag(const std::string& key)
{
    static constexpr std::array<std::string_view, 32> Kept = {
        "Exif.Image.Orientation",
        "Exif.Image.Make",
        "Exif.Image.Model",
        "Exif.Image.Artist",
        "Exif.Image.Copyright",
        "Exif.Image.ExifTag", // where the following stand
        "Exif.Photo.DateTimeOriginal",
        "Exif.Photo.OffsetTimeOriginal",
        "Exif.Photo.SubSecTimeOriginal",
        "Exif.Photo.LensMake",
        "Exif.Photo.LensModel",
        "Exif.Photo.LensSpecification",
        "Exif.Photo.ExposureTime",
        "Exif.Photo.FNumber",
        "Exif.Photo.ISOSpeedRatings",
        "Exif.Photo.SensitivityType",
        "Exif.Photo.RecommendedExposureIndex",
        "Exif.Photo.ISOSpeed",
        "Exif.Photo.FocalLength",
        "Exif.Photo.FocalLengthIn35mmFilm",
        "Exif.Photo.ExposureProgram",
        "Exif.Photo.ExposureBiasValue",
        "Exif.Photo.ExposureMode",
        "Exif.Photo.ExposureIndex",
        "Exif.Photo.MeteringMode",
        "Exif.Photo.Flash",
        "Exif.Photo.WhiteBalance",
        "Exif.Photo.ShutterSpeedValue",
        "Exif.Photo.ApertureValue",
        "Exif.Photo.MaxApertureValue",
        "Exif.Photo.LightSource",
        "Exif.Photo.ColorSpace", // how to read the colours, as the profile is kept
    };
    return std::find(Kept.begin(), Kept.end(), key) != Kept.end();
}

// The Exif segment's payload ("Exif\0\0" and a TIFF block) with only the public tags;
// the payload itself when it holds nothing else; empty when nothing is left or it cannot
// be read.
QByteArray publicExif(const QByteArray& payload, QString& problems)
{
    const QByteArray tiff = payload.mid(6);
    QString read;
    try {
        Exiv2::ExifData exif;
        Exiv2::ByteOrder order = Exiv2::invalidByteOrder;
        {
            ProblemCollector collector(read);
            order = Exiv2::ExifParser::decode(exif, bytesOf(tiff), static_cast<uint32_t>(tiff.size()));
        }
        if (!read.isEmpty() || order == Exiv2::invalidByteOrder) {
            addProblem(problems, read.isEmpty() ? QStringLiteral("unreadable Exif block") : read);
            return {};
        }
        const auto before = exif.count();
        for (auto it = exif.begin(); it != exif.end();)
            it = isPublicTag(it->key()) ? std::next(it) : exif.erase(it);
        if (exif.count() == before)
            return payload;
        if (exif.empty())
            return {};
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, order, exif);
        if (blob.empty() || blob.size() > 65533 - 6)
            return {};
        return QByteArray("Exif\0\0", 6) + QByteArray(reinterpret_cast<const char*>(blob.data()),
                                                      static_cast<qsizetype>(blob.size()));
    } catch (const std::exception& e) {
        addProblem(problems, QString::fromUtf8(e.what()));
        return {};
    }
}

enum class SegmentFate { Keep, Drop, PublicExif };

SegmentFate fateOf(uint8_t marker, const QByteArray& bytes, qsizetype payload)
{
    if (marker < 0xE0 && marker != 0xFE)
        return SegmentFate::Keep; // tables and frame headers: the picture itself
    if (marker == 0xE0 && startsWith(bytes, payload, std::string_view("JFIF\0", 5)))
        return SegmentFate::Keep;
    if (marker == 0xE1 && startsWith(bytes, payload, std::string_view("Exif\0", 5)))
        return SegmentFate::PublicExif;
    if (marker == 0xE2 && startsWith(bytes, payload, std::string_view("ICC_PROFILE\0", 12)))
        return SegmentFate::Keep;
    if (marker == 0xEE && startsWith(bytes, payload, "Adobe"))
        return SegmentFate::Keep; // how the colour components were transformed
    return SegmentFate::Drop; // XMP, IPTC, previews, maker segments, comments
}

// Where the compressed data after the first scan ends: just past the end-of-image marker,
// or the end of the bytes when there is none.
qsizetype endOfImage(const QByteArray& bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    const qsizetype size = bytes.size();
    while (at + 1 < size) {
        if (p[at] != 0xFF) {
            ++at;
            continue;
        }
        const uint8_t marker = p[at + 1];
        if (marker == EndOfImage)
            return at + 2;
        if (marker == 0x00 || marker == 0xFF || (marker >= 0xD0 && marker <= 0xD7)) {
            ++at; // a stuffed byte, fill, or a restart marker
            continue;
        }
        // Another segment between scans (tables, the next scan's header): skip its length.
        if (at + 3 >= size)
            return size;
        const qsizetype length = p[at + 2] << 8 | p[at + 3];
        at += 2 + std::max<qsizetype>(length, 2);
    }
    return size;
}

} // namespace

QByteArray withMetadata(const QByteArray& jpeg, KeptMetadata keep, QString* problem)
{
    if (keep == KeptMetadata::All || !isJpeg(jpeg))
        return jpeg;
    QString problems;
    QByteArray out = jpeg.left(2);
    bool changed = false;
    const auto* p = reinterpret_cast<const uint8_t*>(jpeg.constData());
    const qsizetype size = jpeg.size();
    qsizetype at = 2;
    while (at < size) {
        if (p[at] != 0xFF || at + 1 >= size) {
            // Not a marker where one belongs: what follows cannot be told apart; keep it.
            out += jpeg.mid(at);
            at = size;
            break;
        }
        const uint8_t marker = p[at + 1];
        if (marker == 0xFF) {
            // Fill before a marker is optional; a copy leaves it out, since before a segment
            // left out it would make the next bytes read as a marker.
            ++at;
            continue;
        }
        if (marker == StartOfScan || marker == EndOfImage || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            const qsizetype end = marker == StartOfScan ? endOfImage(jpeg, at + 2) : at + 2;
            out += jpeg.mid(at, end - at);
            if (marker == StartOfScan || marker == EndOfImage) {
                changed = changed || end < size; // whatever trails the picture (previews) goes
                at = size;
            } else {
                at = end;
            }
            if (at == size)
                break;
            continue;
        }
        if (at + 3 >= size) {
            out += jpeg.mid(at);
            break;
        }
        const qsizetype length = p[at + 2] << 8 | p[at + 3];
        const qsizetype payload = at + 4;
        const qsizetype next = std::min(at + 2 + length, size);
        switch (length < 2 ? SegmentFate::Keep : fateOf(marker, jpeg, payload)) {
        case SegmentFate::Keep:
            out += jpeg.mid(at, next - at);
            break;
        case SegmentFate::Drop:
            changed = true;
            break;
        case SegmentFate::PublicExif: {
            const QByteArray original = jpeg.mid(payload, next - payload);
            const QByteArray kept = publicExif(original, problems);
            if (kept.size() == original.size() && kept == original) {
                out += jpeg.mid(at, next - at);
                break;
            }
            changed = true;
            if (!kept.isEmpty()) {
                out += '\xff';
                out += static_cast<char>(marker);
                out += static_cast<char>((kept.size() + 2) >> 8);
                out += static_cast<char>((kept.size() + 2) & 0xff);
                out += kept;
            }
            break;
        }
        }
        at = next;
    }
    if (problem)
        *problem = problems;
    return changed ? out : jpeg;
}

} // namespace tovi
