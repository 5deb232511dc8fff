// tovi-samples DIR: writes a few generated photos into DIR for trying out a gallery.
// Their names show the file-name rules (blanks, å, ä, ö, upper-case extension, number order).
// tovi-samples --count N [--size WxH] [--quality Q] DIR: N grainy photo-like pictures
// of one size instead, the same bytes on every machine, for benchmarks.

#include "common/Error.h"
#include "imaging/Bitmap.h"
#include "imaging/JpegImage.h"

#include <QColor>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// Turns the command line into a Request, then paints and saves one JPEG for each Sample. main
// parses first, creates the folder, and either walks the fixed table or builds a numbered Sample
// for each picture; both ways end in write. There paint draws through the bitmap's QImage wrapper
// and addGrain changes the same bitmap's rows, so both must run before the bitmap goes to the
// JpegImage. Size, hue and the encoder settings alone decide a picture, as the hue is also the
// grain's seed.
struct Sample {
    const char* name;
    int width;
    int height;
    int hue;
    bool progressive;
    bool greyscale;
};

// The names are UTF-8 bytes, which write decodes with fromUtf8, so this source has to stay in
// UTF-8.
const Sample samples[] = {
    {"Holiday Öland 1.jpg", 1600, 1200, 200, false, false},
    {"Båt.JPG", 1200, 1600, 30, false, false},
    {"beach.jpg", 2000, 1000, 45, false, false},
    {"image10.jpg", 640, 480, 280, false, false},
    {"image9.jpg", 100, 80, 120, false, false},
    {"Ängsö 2.jpg", 1024, 768, 90, true, false},
    {"sunset.jpg", 1280, 720, 10, false, false},
    {"old harbour.jpg", 800, 600, 0, false, true},
};

// A sky, a sun and rolling hills, coloured around the given hue.
void paint(QImage& image, int hue)
{
    const int w = image.width();
    const int h = image.height();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor::fromHsv(hue, 200, 120));
    // fromHsv takes hues 0 to 359, hence the wrap: 340 + 30 becomes 10.
    sky.setColorAt(0.7, QColor::fromHsv((hue + 30) % 360, 90, 250));
    painter.fillRect(image.rect(), sky);

    const QPointF sunCentre(w * 0.7, h * 0.3);
    QRadialGradient sun(sunCentre, std::min(w, h) * 0.25);
    sun.setColorAt(0, QColor(255, 250, 220));
    sun.setColorAt(0.3, QColor(255, 220, 120, 220));
    // Alpha reaches 0 at the same radius as the ellipse's edge, so the glow fades out without a
    // rim.
    sun.setColorAt(1, QColor(255, 200, 100, 0));
    painter.setBrush(sun);
    painter.drawEllipse(sunCentre, std::min(w, h) * 0.25, std::min(w, h) * 0.25);

    // Back to front, so nearer hills cover farther ones: with h = 1000 the base lines lie at 550,
    // 700 and 850.
    for (int layer = 0; layer < 3; ++layer) {
        const double base = h * (0.55 + 0.15 * layer);
        QPainterPath hill(QPointF(0, h));
        hill.lineTo(0, base);
        for (int step = 1; step <= 4; ++step) {
            const double x = w * step / 4.0;
            // The sign flips with each step and each layer, so crests alternate with dips and
            // neighbouring layers are out of step. A quadratic curve reaches half its control
            // point's offset, here 4% of the height.
            const double lift = h * 0.08 * ((step + layer) % 2 ? 1 : -1);
            hill.quadTo(x - w / 8.0, base - lift, x, base);
        }
        hill.lineTo(w, h);
        hill.closeSubpath();
        QLinearGradient shade(0, base - h * 0.1, 0, h);
        shade.setColorAt(0, QColor::fromHsv((hue + 120 + 40 * layer) % 360, 160, 180 - 40 * layer));
        shade.setColorAt(1, QColor::fromHsv((hue + 150) % 360, 200, 60));
        painter.setBrush(shade);
        painter.drawPath(hill);
    }
}

// Fine grain and small detail, so the file is about as large and slow to decode as
// a camera's photo rather than a smooth gradient's few bytes.
void addGrain(tovi::Bitmap& bitmap, uint32_t seed)
{
    // The + 1 matters for seed 0: a zero state would stay zero through the shifts below, and every
    // byte would get the same -12.
    uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < bitmap.height(); ++y) {
        uint8_t* row = bitmap.scanLine(y);
        for (int i = 0; i < 3 * bitmap.width(); ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // Noise of -12 to 12 for each colour byte, plus 9 on every seventh diagonal; i / 3 is
            // the pixel's column, so its three bytes brighten together. A byte of 250 can reach
            // 271, hence the clamp.
            const int value = row[i] + static_cast<int>(state % 25) - 12 + ((i / 3 + y) % 7 == 0 ? 9 : 0);
            row[i] = static_cast<uint8_t>(std::clamp(value, 0, 255));
        }
    }
}

void write(const QDir& dir, const Sample& sample, int quality = 90, bool grain = false)
{
    tovi::Bitmap bitmap(sample.width, sample.height);
    QImage canvas = bitmap.wrap();
    paint(canvas, sample.hue);
    if (grain)
        addGrain(bitmap, static_cast<uint32_t>(sample.hue));
    tovi::JpegImage image;
    image.setQuality(quality);
    image.setProgressive(sample.progressive);
    image.setGreyscale(sample.greyscale);
    image.assign(bitmap);
    image.saveToFile(dir.filePath(QString::fromUtf8(sample.name)));
}

// Width, height and quality count only when count is above 0; the fixed samples bring their own
// sizes and use write's default quality.
struct Request {
    QString dir;
    int count = 0; // 0: the fixed samples
    int width = 4000;
    int height = 3000;
    int quality = 92;
};

// Fills request as it goes, so after false it may be half changed. An option lacking its value, an
// unknown option or a second folder ends in the last branch and fails.
bool parse(const QStringList& arguments, Request& request)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        bool ok = true;
        if (argument == QLatin1String("--count") && hasValue) {
            request.count = arguments[++i].toInt(&ok);
            // 0 is refused because it stands for the fixed samples; 9999 is the most the
            // four-digit file names hold.
            ok = ok && request.count > 0 && request.count <= 9999;
        } else if (argument == QLatin1String("--size") && hasValue) {
            const auto match = QRegularExpression(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$")).match(arguments[++i]);
            ok = match.hasMatch();
            request.width = match.captured(1).toInt();
            request.height = match.captured(2).toInt();
            ok = ok && request.width > 0 && request.height > 0;
        } else if (argument == QLatin1String("--quality") && hasValue) {
            request.quality = arguments[++i].toInt(&ok);
            ok = ok && request.quality >= 1 && request.quality <= 100;
        } else if (!argument.startsWith(QLatin1Char('-')) && request.dir.isEmpty()) {
            request.dir = argument;
        } else {
            ok = false;
        }
        if (!ok)
            return false;
    }
    return !request.dir.isEmpty();
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    Request request;
    if (!parse(arguments, request)) {
        std::fprintf(stderr, "usage: tovi-samples [--count N [--size WxH] [--quality Q]] DIR\n");
        return 2;
    }
    const QDir dir(request.dir);
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "Cannot create folder \"%s\"\n", qPrintable(request.dir));
        return 1;
    }
    try {
        if (request.count == 0) {
            for (const Sample& sample : samples)
                write(dir, sample);
        }
        for (int i = 0; i < request.count; ++i) {
            // Sample keeps only a pointer, so this array must live until write returns. i = 0
            // gives photo0001.jpg.
            const QByteArray name = QStringLiteral("photo%1.jpg").arg(i + 1, 4, 10, QLatin1Char('0')).toUtf8();
            // Steps of 47 degrees set neighbours apart and, sharing no factor with 360, repeat a
            // hue only after 360 pictures.
            write(dir, {name.constData(), request.width, request.height, (i * 47) % 360, false, false},
                  request.quality, true);
        }
    } catch (const tovi::Error& error) {
        // The first failure ends the run; pictures already saved stay in the folder.
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
