// How close each reduction comes to a good one: a 4000 x 3000 picture of one-pixel
// black and white stripes, a zone plate (rings whose fineness grows to a pixel at the
// corners) and photo-like pictures from tovi-samples, each reduced as the gallery
// reduces it to the default 600 x 600 full-size box and 200 x 200 thumbnail box. Prints
// the standard deviation of the stripes' result (0 for a perfect even grey) and the
// PSNR against ImageMagick's Lanczos reduction of the whole decode.
//
//   tovi-reduction-quality [--photos N] [--keep] [WORKDIR]
//
// Needs convert-im6.q16 (Debian: imagemagick). Takes a few minutes: each reference is a
// Lanczos reduction of 12 megapixels.

#include "engine/GallerySettings.h"
#include "engine/OutputNames.h"
#include "engine/PhotoQueue.h"
#include "imaging/JpegImage.h"
#include "imaging/Resampler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <optional>

using namespace tovi;

namespace {

constexpr int Width = 4000;
constexpr int Height = 3000;
constexpr double Pi = 3.14159265358979323846;
const QString Reference = QStringLiteral("convert-im6.q16");

struct Choice {
    const char* name;
    ReductionChoice reduction;
};
// Smooth must come before Fast: main keeps Smooth's thumbnail of a picture and compares Fast's
// with it later in the same pass over this array.
const Choice choices[] = {
    {"classic", ReductionChoice::Classic},
    {"smooth", ReductionChoice::Smooth},
    {"fast", ReductionChoice::Fast},
};

// Top quality keeps the compression from blurring the fine patterns that the reductions are to be
// tested on.
void writeJpeg(const Bitmap& bitmap, const QString& path)
{
    JpegImage image;
    image.setQuality(100);
    image.assign(bitmap);
    image.saveToFile(path);
}

// Columns alternate between 0 and 255, so the source has a mean of 127.5 and a standard deviation
// of 127.5. Averaging whole pairs of columns gives an even grey; what deviation is left after a
// reduction is aliasing.
Bitmap stripes()
{
    Bitmap bitmap(Width, Height);
    for (int y = 0; y < Height; ++y) {
        uint8_t* row = bitmap.scanLine(y);
        for (int x = 0; x < Width; ++x)
            std::fill_n(row + 3 * x, 3, x % 2 ? uint8_t{255} : uint8_t{0});
    }
    return bitmap;
}

// Rings around the centre whose spacing shrinks to two pixels at the corners.
Bitmap zonePlate()
{
    Bitmap bitmap(Width, Height);
    const double corner = std::hypot(Width / 2.0, Height / 2.0);
    for (int y = 0; y < Height; ++y) {
        uint8_t* row = bitmap.scanLine(y);
        for (int x = 0; x < Width; ++x) {
            const double dx = x - Width / 2.0;
            const double dy = y - Height / 2.0;
            // The phase grows by Pi * r / corner per pixel of radius. With corner = hypot(2000,
            // 1500) = 2500, that is Pi at r = 2500, a ring every two pixels, and Pi / 2 at r =
            // 1250, a ring every four.
            const double phase = Pi / 2.0 * (dx * dx + dy * dy) / corner;
            std::fill_n(row + 3 * x, 3, static_cast<uint8_t>(std::lround(127.5 + 127.5 * std::cos(phase))));
        }
    }
    return bitmap;
}

// The reduction the gallery makes of a photo to the box, the decode scale its options
// choose included; the thumbnail comes from the full-size picture unless `direct`.
Bitmap reduced(const QString& path, ReductionChoice reduction, QSize box, const Bitmap* from = nullptr)
{
    JpegImage image;
    // A given bitmap is reduced as it is: the path is not read and no decode scale applies. This
    // is how main makes the 200 box from the finished 600 one.
    if (from) {
        image.assign(*from);
    } else {
        image.loadFromFile(path);
        GallerySettings settings;
        settings.reduction = reduction;
        settings.imagePages = false; // the box is the thumbnail's: decoded just for it
        settings.thumbWidth = box.width();
        settings.thumbHeight = box.height();
        settings.neverEnlargeThumbs = false;
        image.setDecodeScale(ImageSteps::from(settings).decodeScale(image.width(), image.height()));
    }
    // The box is a limit, not the result's size: a 4000 x 3000 photo becomes 600 x 450 in the 600
    // box and 200 x 150 in the 200 box.
    const QSize size = fitToBox(image.width(), image.height(), box.width(), box.height());
    resizeImage(size.width(), size.height(), image,
                reduction == ReductionChoice::Classic ? Resampling::FourTap : Resampling::Smooth);
    return image.decodedBitmap();
}

// Has ImageMagick reduce the file to fit the box, keeping its proportions, and reads the result
// back as red, green, blue bytes for psnr. Gives nothing when the program can't start, takes over
// ten minutes or exits with an error. An output that can't be read becomes a null image, whose
// size matches no bitmap, so psnr answers NaN for it.
std::optional<QImage> referenceOf(const QString& path, QSize box, const QString& out)
{
    QProcess convert;
    convert.start(Reference, {path, QStringLiteral("-filter"), QStringLiteral("Lanczos"), QStringLiteral("-resize"),
                              QStringLiteral("%1x%2").arg(box.width()).arg(box.height()), out});
    if (!convert.waitForFinished(600000) || convert.exitCode() != 0) {
        std::fprintf(stderr, "%s failed on %s\n", qPrintable(Reference), qPrintable(path));
        return std::nullopt;
    }
    return QImage(out).convertToFormat(QImage::Format_RGB888);
}

// Averages the squared difference over all three channels and sets it against the peak of 255. If
// each sample is off by exactly 1, the mean square error is 1 and the result 48.1 dB. Equal
// pictures give infinity, since the division would be by zero, and pictures of different sizes
// give NaN instead of reading past a row.
double psnr(const Bitmap& bitmap, const QImage& reference)
{
    if (reference.width() != bitmap.width() || reference.height() != bitmap.height())
        return std::nan("");
    double sum = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        const uint8_t* ours = bitmap.scanLine(y);
        const uchar* theirs = reference.constScanLine(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            // Ours blue, green, red; theirs red, green, blue.
            for (int c = 0; c < 3; ++c) {
                const double d = double(ours[3 * x + c]) - theirs[3 * x + 2 - c];
                sum += d * d;
            }
        }
    }
    const double mse = sum / (3.0 * bitmap.width() * bitmap.height());
    return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

// Copies the second bitmap into a QImage first, so that the byte order and the formula are dealt
// with in one place, the overload above.
double psnr(const Bitmap& a, const Bitmap& b)
{
    QImage image(b.width(), b.height(), QImage::Format_RGB888);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            image.setPixel(x, y, b.pixel(x, y));
    return psnr(a, image);
}

// Taken over every channel sample in one pass, as the mean of the squares less the square of the
// mean. Half zeros and half 255s give 32512.5 - 16256.25 = 16256.25, whose root is 127.5.
double standardDeviation(const Bitmap& bitmap)
{
    double sum = 0;
    double squares = 0;
    const double n = 3.0 * bitmap.width() * bitmap.height();
    for (int y = 0; y < bitmap.height(); ++y) {
        const uint8_t* row = bitmap.scanLine(y);
        for (int c = 0; c < 3 * bitmap.width(); ++c) {
            sum += row[c];
            squares += double(row[c]) * row[c];
        }
    }
    const double mean = sum / n;
    // For an even picture the two terms are nearly equal and rounding can leave a tiny negative
    // number, whose root would be NaN.
    return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    int photos = 3;
    QString work;
    for (int i = 0; i < arguments.size(); ++i) {
        // A --photos with nothing after it fails this test and falls into the next branch, as a
        // usage error. Of several folder arguments the last one counts.
        if (arguments[i] == QLatin1String("--photos") && i + 1 < arguments.size()) {
            photos = arguments[++i].toInt();
        } else if (arguments[i].startsWith(QLatin1Char('-'))) {
            std::fprintf(stderr, "usage: tovi-reduction-quality [--photos N] [WORKDIR]\n");
            return 2;
        } else {
            work = arguments[i];
        }
    }
    // Checked before any picture is made, as painting and encoding the samples takes time.
    if (QStandardPaths::findExecutable(Reference).isEmpty()) {
        std::fprintf(stderr, "missing: %s (Debian: apt-get install imagemagick)\n", qPrintable(Reference));
        return 2;
    }
    // Removed when main returns, so without a WORKDIR the pictures are made anew on each run.
    QTemporaryDir temporary;
    if (work.isEmpty())
        work = temporary.path();
    QDir().mkpath(work);
    const QDir dir(work);

    // The pictures, made once and kept in WORKDIR between runs.
    QStringList names;
    // The painter is passed as a function and called only when the file is missing. The name is
    // listed either way.
    const auto made = [&](const QString& name, Bitmap (*paint)()) {
        if (!QFileInfo::exists(dir.filePath(name)))
            writeJpeg(paint(), dir.filePath(name));
        names << name;
    };
    made(QStringLiteral("stripes.jpg"), stripes);
    made(QStringLiteral("zone plate.jpg"), zonePlate);
    const QString samples = dir.filePath(QStringLiteral("photos"));
    // The marker is written only after tovi-samples has succeeded, so a run broken off halfway
    // doesn't leave a partial set that passes for a whole one.
    if (!QFileInfo::exists(samples + QStringLiteral("/.complete"))) {
        const QString maker = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/tovi-samples");
        if (QProcess::execute(maker, {QStringLiteral("--count"), QString::number(photos), QStringLiteral("--size"),
                                      QStringLiteral("%1x%2").arg(Width).arg(Height), samples}) != 0) {
            std::fprintf(stderr, "tovi-samples failed\n");
            return 1;
        }
        QFile(samples + QStringLiteral("/.complete")).open(QIODevice::WriteOnly);
    }
    // Sorted by name and cut to the number asked for, since a kept folder may hold more photos
    // than this run wants.
    for (const QString& photo : QDir(samples).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name).mid(0, photos))
        names << QStringLiteral("photos/") + photo;

    const QSize fullBox(600, 600);
    const QSize thumbBox(200, 200);
    std::printf("%-22s %-8s %9s %9s %11s %11s %11s\n", "picture", "choice", "sd 600", "sd 200", "PSNR 600",
                "PSNR 200", "PSNR thumb");
    // Sums over the photos, turned into means after the loop.
    struct FastThumbs {
        double fromFull = 0, fromDecode = 0, fullVsSmooth = 0, decodeVsSmooth = 0;
        int count = 0;
    } fast;
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        // Made once per picture and shared by the three choices. The next picture overwrites both
        // files, so each image is loaded into memory before that.
        const std::optional<QImage> reference600 = referenceOf(path, fullBox, dir.filePath(QStringLiteral("ref600.ppm")));
        const std::optional<QImage> reference200 = referenceOf(path, thumbBox, dir.filePath(QStringLiteral("ref200.ppm")));
        if (!reference600 || !reference200)
            return 1;
        Bitmap smoothThumb;
        for (const Choice& choice : choices) {
            // Three results per choice: the 600 box from the file, the 200 box straight from the
            // file, and the 200 box from the 600 one. The last two show what the detour through
            // the full-size picture costs or gains.
            const Bitmap full = reduced(path, choice.reduction, fullBox);
            const Bitmap direct = reduced(path, choice.reduction, thumbBox);
            const Bitmap thumb = reduced(path, choice.reduction, thumbBox, &full);
            const bool isStripes = name == QLatin1String("stripes.jpg");
            // The text behind each qPrintable lives until the whole printf statement ends, so
            // building it inside the arguments is sound.
            std::printf("%-22s %-8s %9s %9s %11.1f %11.1f %11.1f\n", qPrintable(name.section(u'/', -1)), choice.name,
                        isStripes ? qPrintable(QString::number(standardDeviation(full), 'f', 1)) : "-",
                        isStripes ? qPrintable(QString::number(standardDeviation(direct), 'f', 1)) : "-",
                        psnr(full, *reference600), psnr(direct, *reference200), psnr(thumb, *reference200));
            if (choice.reduction == ReductionChoice::Smooth)
                smoothThumb = thumb;
            // The stripes and the zone plate are left out of the means, which are to speak for
            // photos.
            if (choice.reduction == ReductionChoice::Fast && name.startsWith(QLatin1String("photos/"))) {
                fast.fromFull += psnr(thumb, *reference200);
                fast.fromDecode += psnr(direct, *reference200);
                fast.fullVsSmooth += psnr(thumb, smoothThumb);
                fast.decodeVsSmooth += psnr(direct, smoothThumb);
                ++fast.count;
            }
        }
        // Each picture takes long, so its lines are pushed out at once even when the output goes
        // to a pipe or a file.
        std::fflush(stdout);
    }
    std::printf("\nsd: standard deviation of the result (stripes only; 0 is an even grey), out of 255.\n"
                "PSNR in dB against %s IN -filter Lanczos -resize BOX of the whole decode;\n"
                "600 and 200: the photo reduced to that box; thumb: the 200 box from the 600 one,\n"
                "as the gallery makes thumbnails.\n", qPrintable(Reference));
    // With no photos there would be a division by zero.
    if (fast.count > 0) {
        const double n = fast.count;
        std::printf("\nFast thumbnails of the photos, mean PSNR in dB:\n"
                    "%-32s %12s %16s\n%-32s %12.1f %16.1f\n%-32s %12.1f %16.1f\n",
                    "made from", "vs Lanczos", "vs Smooth's", "the full-size image", fast.fromFull / n,
                    fast.fullVsSmooth / n, "their own decode (1/8)", fast.fromDecode / n, fast.decodeVsSmooth / n);
    }
    return 0;
}
