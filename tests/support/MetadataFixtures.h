#pragma once

// Photos carrying metadata, written in code with Exiv2: everything a camera, a phone and
// a photo manager write, personal data among it, or a chosen part of it.

#include "imaging/JpegImage.h"
#include "support/ExifFixtures.h"
#include "support/ImageFixtures.h"

#include <exiv2/exiv2.hpp>

#include <QByteArray>
#include <QString>
#include <functional>

namespace fixtures {

// A small plain JPEG, as the encoder writes it (a JFIF segment, no metadata).
inline QByteArray plainJpeg(int width = 64, int height = 48, int quality = 90)
{
    tovi::JpegImage image;
    image.setQuality(quality);
    image.assign(gradient(width, height));
    return image.encoded(QStringLiteral("fixture.jpg"));
}

// The JPEG with the metadata the function sets, written by Exiv2.
inline QByteArray withExiv2(const QByteArray& jpeg, const std::function<void(Exiv2::Image&)>& set)
{
    const auto image = Exiv2::ImageFactory::open(
        reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), static_cast<long>(jpeg.size()));
    image->readMetadata();
    set(*image);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.open();
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf buffer = io.read(static_cast<long>(io.size()));
    io.close();
    return QByteArray(reinterpret_cast<const char*>(buffer.pData_), static_cast<qsizetype>(buffer.size_));
}

inline const char* const FaceRegionXmp = R"(<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about=""
    xmlns:dc="http://purl.org/dc/elements/1.1/"
    xmlns:exif="http://ns.adobe.com/exif/1.0/"
    xmlns:xmpMM="http://ns.adobe.com/xap/1.0/mm/"
    xmlns:mwg-rs="http://www.metadataworkinggroup.com/schemas/regions/"
    xmlns:stArea="http://ns.adobe.com/xmp/sType/Area#"
    exif:GPSLatitude="52,31.2N" exif:GPSLongitude="13,24.6E"
    xmpMM:DocumentID="xmp.did:history-of-edits">
   <dc:description><rdf:Alt><rdf:li xml:lang="x-default">Sunset over the bay</rdf:li></rdf:Alt></dc:description>
   <mwg-rs:Regions rdf:parseType="Resource">
    <mwg-rs:RegionList><rdf:Bag><rdf:li rdf:parseType="Resource">
     <mwg-rs:Name>Jane Faceperson</mwg-rs:Name><mwg-rs:Type>Face</mwg-rs:Type>
     <mwg-rs:Area stArea:x="0.5" stArea:y="0.5" stArea:w="0.1" stArea:h="0.1" stArea:unit="normalized"/>
    </rdf:li></rdf:Bag></mwg-rs:RegionList>
   </mwg-rs:Regions>
  </rdf:Description>
 </rdf:RDF>
</x:xmpmeta>
<?xpacket end="w"?>)";

// A multi-picture segment and, after the picture's end, the preview it points to.
inline QByteArray withTrailingPreview(const QByteArray& jpeg)
{
    const QByteArray mpf = segment(0xE2, QByteArray("MPF\0MM\0*\0\0\0\x08", 12));
    return withSegments(jpeg, mpf) + plainJpeg(16, 12);
}

// Everything at once: GPS, serial numbers, the owner, maker notes, an Exif preview, XMP
// with a face region and a description, an IPTC caption, a comment, orientation 6, an ICC
// profile, a multi-picture preview after the end; and the details a visitor may see.
inline QByteArray fullyTaggedPhoto()
{
    QByteArray photo = withExiv2(plainJpeg(), [](Exiv2::Image& image) {
        Exiv2::ExifData& exif = image.exifData();
        exif["Exif.Image.Orientation"] = uint16_t(6);
        exif["Exif.Image.Make"] = "Camco";
        exif["Exif.Image.Model"] = "C-30";
        exif["Exif.Image.Artist"] = "Ann Artist";
        exif["Exif.Image.Copyright"] = "(c) Ann Artist";
        exif["Exif.Image.ImageDescription"] = "Exif description";
        exif["Exif.Photo.DateTimeOriginal"] = "2024:06:14 18:32:05";
        exif["Exif.Photo.OffsetTimeOriginal"] = "+02:00";
        exif["Exif.Photo.LensModel"] = "CL 35mm F1.4";
        exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
        exif["Exif.Photo.FNumber"] = Exiv2::URational(28, 10);
        exif["Exif.Photo.ISOSpeedRatings"] = uint16_t(400);
        exif["Exif.Photo.FocalLength"] = Exiv2::URational(35, 1);
        exif["Exif.Photo.BodySerialNumber"] = "BODY-SERIAL-1234";
        exif["Exif.Photo.LensSerialNumber"] = "LENS-SERIAL-5678";
        exif["Exif.Photo.CameraOwnerName"] = "Owen Owner";
        exif["Exif.Photo.UserComment"] = "charset=Ascii private note";
        Exiv2::DataValue makerNote(Exiv2::undefined);
        makerNote.read(reinterpret_cast<const Exiv2::byte*>("MAKERNOTE-SECRET"), 16);
        exif["Exif.Photo.MakerNote"] = makerNote;
        exif["Exif.GPSInfo.GPSVersionID"] = "2 3 0 0";
        exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
        exif["Exif.GPSInfo.GPSLatitude"] = "52/1 31/1 12/1";
        exif["Exif.GPSInfo.GPSLongitudeRef"] = "E";
        exif["Exif.GPSInfo.GPSLongitude"] = "13/1 24/1 36/1";
        const QByteArray preview = plainJpeg(16, 12);
        Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(preview.constData()),
                                                static_cast<long>(preview.size()));
        image.setXmpPacket(FaceRegionXmp);
        image.iptcData()["Iptc.Application2.Caption"] = "IPTC caption";
        image.iptcData()["Iptc.Application2.Byline"] = "Ann Artist";
        image.setComment("Owner's comment");
    });
    return withTrailingPreview(withSegments(photo, iccSegments(iccProfile(300), 1)));
}

} // namespace fixtures
