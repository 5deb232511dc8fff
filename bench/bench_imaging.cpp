// Loading, decoding and resizing a 12-megapixel photo, as the gallery does for each image.

#include "imaging/JpegImage.h"
#include "imaging/Resampler.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString& photoPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        tovi::Bitmap bitmap(4000, 3000);
        for (int y = 0; y < bitmap.height(); ++y) {
            uint8_t* row = bitmap.scanLine(y);
            for (int x = 0; x < bitmap.width(); ++x) {
                row[3 * x] = static_cast<uint8_t>(x / 16 + ((x * y) >> 9) % 23);
                row[3 * x + 1] = static_cast<uint8_t>(y / 12 + (x ^ y) % 17);
                row[3 * x + 2] = static_cast<uint8_t>((x + y) / 28);
            }
        }
        tovi::JpegImage image;
        image.assign(bitmap);
        const QString file = dir.filePath("photo.jpg");
        image.saveToFile(file);
        return file;
    }();
    return path;
}

void loadAndDecode(benchmark::State& state)
{
    const QString& path = photoPath();
    for (auto _ : state) {
        tovi::JpegImage image;
        image.loadFromFile(path);
        tovi::Bitmap bitmap;
        image.copyToBitmap(bitmap);
        benchmark::DoNotOptimize(bitmap.scanLine(0));
    }
}
BENCHMARK(loadAndDecode)->Unit(benchmark::kMillisecond);

void loadDecodeAndResize(benchmark::State& state)
{
    const QString& path = photoPath();
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    for (auto _ : state) {
        tovi::JpegImage image;
        image.loadFromFile(path);
        tovi::ResizeImage(width, height, image);
        benchmark::DoNotOptimize(image.width());
    }
}
BENCHMARK(loadDecodeAndResize)->Args({600, 450})->Args({200, 150})->Unit(benchmark::kMillisecond);

void resampleOnly(benchmark::State& state)
{
    tovi::Bitmap source(4000, 3000);
    for (auto _ : state) {
        tovi::Bitmap destination(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        tovi::ResampleBitmap(source, destination);
        benchmark::DoNotOptimize(destination.scanLine(0));
    }
}
BENCHMARK(resampleOnly)->Args({600, 450})->Args({200, 150})->Unit(benchmark::kMillisecond);

void encodeFullSize(benchmark::State& state)
{
    tovi::JpegImage loaded;
    loaded.loadFromFile(photoPath());
    tovi::Bitmap bitmap;
    loaded.copyToBitmap(bitmap);
    QTemporaryDir dir;
    for (auto _ : state) {
        tovi::JpegImage image;
        image.assign(bitmap);
        image.saveToFile(dir.filePath("out.jpg"));
    }
}
BENCHMARK(encodeFullSize)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
