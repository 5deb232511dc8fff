// A whole gallery run over 12-megapixel photos, with the default options: per image
// one decode, a 600x450 full-size copy, a 200x150 thumbnail and an image page; with
// and without a text overlay, decoding on the run's thread or ahead on every core.

#include "engine/GalleryBuilder.h"
#include "imaging/JpegImage.h"
#include "support/FakeHost.h"
#include "support/Photos.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

constexpr int PhotoCount = 4;

const QString& sourceFolder()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        for (int i = 0; i < PhotoCount; ++i)
            writePhoto(dir.filePath(QStringLiteral("photo %1.jpg").arg(i)), 4000, 3000, i);
        return dir.path() + QLatin1Char('/');
    }();
    return path;
}

void galleryRun(benchmark::State& state)
{
    const QString& source = sourceFolder();
    QTemporaryDir destination;
    const bool stamped = state.range(0) != 0;
    const tovi::DecodeAhead ahead = state.range(1) != 0 ? tovi::DecodeAhead::onEveryCore() : tovi::DecodeAhead{};
    double decodes = 0;
    for (auto _ : state) {
        FakeHost host;
        host.options.sourceFolder = source;
        host.options.destinationFolder = destination.path() + QLatin1Char('/');
        host.options.title = QStringLiteral("Benchmark");
        host.options.stampText = stamped;
        host.options.overlayText = QStringLiteral("© 2026 Tovi");
        tovi::GalleryBuilder builder(host, ahead);
        builder.run();
        decodes += builder.decodeCount();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["decodes/image"] = decodes / (runs * PhotoCount);
    state.counters["s/image"] = benchmark::Counter(
        runs * PhotoCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak MiB"] = usage.ru_maxrss / 1024.0;
}
BENCHMARK(galleryRun)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"text", "ahead"})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
