// tovi-samples DIR: writes a few generated photos into DIR for trying out a gallery.
// Their names show the file-name rules (blanks, å, ä, ö, upper-case extension, number order).

#include "common/Error.h"
#include "imaging/Bitmap.h"
#include "imaging/JpegImage.h"

#include <QColor>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

struct Sample {
    const char* name;
    int width;
    int height;
    int hue;
    bool progressive;
    bool greyscale;
};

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
    sky.setColorAt(0.7, QColor::fromHsv((hue + 30) % 360, 90, 250));
    painter.fillRect(image.rect(), sky);

    const QPointF sunCentre(w * 0.7, h * 0.3);
    QRadialGradient sun(sunCentre, std::min(w, h) * 0.25);
    sun.setColorAt(0, QColor(255, 250, 220));
    sun.setColorAt(0.3, QColor(255, 220, 120, 220));
    sun.setColorAt(1, QColor(255, 200, 100, 0));
    painter.setBrush(sun);
    painter.drawEllipse(sunCentre, std::min(w, h) * 0.25, std::min(w, h) * 0.25);

    for (int layer = 0; layer < 3; ++layer) {
        const double base = h * (0.55 + 0.15 * layer);
        QPainterPath hill(QPointF(0, h));
        hill.lineTo(0, base);
        for (int step = 1; step <= 4; ++step) {
            const double x = w * step / 4.0;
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

void write(const QDir& dir, const Sample& sample)
{
    tovi::Bitmap bitmap(sample.width, sample.height);
    QImage canvas = bitmap.wrap();
    paint(canvas, sample.hue);
    tovi::JpegImage image;
    image.setProgressive(sample.progressive);
    image.setGreyscale(sample.greyscale);
    image.assign(bitmap);
    image.saveToFile(dir.filePath(QString::fromUtf8(sample.name)));
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tovi-samples DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "Cannot create folder \"%s\"\n", argv[1]);
        return 1;
    }
    try {
        for (const Sample& sample : samples)
            write(dir, sample);
    } catch (const tovi::Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
