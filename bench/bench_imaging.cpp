// Loading, decoding and resizing a 12-megapixel photo, as the gallery does for each image,
// with each reduction: four taps, the Lanczos filter, and the filter from a decode at 3/8.

#include "imaging/JpegImage.h"
#include "imaging/Resampler.h"
#include "imaging/SmoothReducer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The photo is painted and written once per process, on the first call. The folder is declared
// before the path because the lambda writes into it, and it lasts until the program ends, so each
// benchmark reads the same file.
const QString& photoPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        tovi::Bitmap bitmap(4000, 3000);
        for (int y = 0; y < bitmap.height(); ++y) {
            uint8_t* row = bitmap.scanLine(y);
            for (int x = 0; x < bitmap.width(); ++x) {
                // The casts wrap modulo 256: at the right edge 3999 / 16 is 249, and adding up to
                // 22 can give 271, which is stored as 15.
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

// A new image each pass, so no decode kept from an earlier pass can shorten the time.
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

// These values travel as the benchmark's third argument, so their order decides the numbers 0, 1
// and 2 shown in the run names.
enum Reduction { Classic, Smooth, Fast };

void loadDecodeAndResize(benchmark::State& state)
{
    const QString& path = photoPath();
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const auto reduction = static_cast<Reduction>(state.range(2));
    for (auto _ : state) {
        tovi::JpegImage image;
        image.loadFromFile(path);
        // The size given here must stay that of photoPath's picture. The scale is set before the
        // resize so that the filter starts from the smaller decode.
        if (reduction == Fast)
            image.setDecodeScale(tovi::dctScaleFor(QSize(4000, 3000), QSize(width, height)));
        tovi::resizeImage(width, height, image,
                          reduction == Classic ? tovi::Resampling::FourTap : tovi::Resampling::Smooth);
        benchmark::DoNotOptimize(image.width());
    }
}
// The two products add up rather than multiply: three reductions at 600 x 450 and three at 200 x
// 150, six runs.
BENCHMARK(loadDecodeAndResize)
    ->ArgsProduct({{600}, {450}, {Classic, Smooth, Fast}})
    ->ArgsProduct({{200}, {150}, {Classic, Smooth, Fast}})
    ->ArgNames({"w", "h", "reduction"})
    ->Unit(benchmark::kMillisecond);

// The source is already in memory, so no reading or decoding is counted, but allocating the
// destination is.
void resampleOnly(benchmark::State& state)
{
    tovi::Bitmap source(4000, 3000);
    const bool smooth = state.range(2) != 0;
    for (auto _ : state) {
        tovi::Bitmap destination(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        if (smooth)
            tovi::smoothResampleBitmap(source, destination);
        else
            tovi::resampleBitmap(source, destination);
        benchmark::DoNotOptimize(destination.scanLine(0));
    }
}
BENCHMARK(resampleOnly)
    ->ArgsProduct({{600}, {450}, {0, 1}})
    ->ArgNames({"w", "h", "smooth"})
    ->Unit(benchmark::kMillisecond);

// Loading and decoding stay outside the loop. Each pass encodes the same pixels and overwrites the
// same file.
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
