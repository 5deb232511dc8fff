#include "cli/CliOptions.h"
#include "cli/ConsoleHost.h"
#include "cli/StopSignals.h"
#include "common/Error.h"
#include "common/Program.h"
#include "common/StandardDescriptors.h"
#include "engine/Albums.h"
#include "engine/GalleryBuilder.h"
#include "engine/ShardRun.h"

#include <QFile>
#include <QGuiApplication>
#include <exception>
#include <new>
#include <unistd.h>

namespace {

QtMessageHandler s_standardHandler = nullptr;

// Standard error carries the run's questions and messages; Qt's own chatter about the
// session (runtime folders, fonts) would only get in their way.
void quietQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (s_standardHandler
        && (type == QtCriticalMsg || type == QtFatalMsg || qEnvironmentVariableIsSet("TOVI_DEBUG")))
        s_standardHandler(type, context, message);
}

} // namespace

int main(int argc, char* argv[])
{
    if (!tovi::openClosedStandardDescriptors())
        return 3;
    // Read before Qt sees them: a platform plugin takes arguments of its own (-title,
    // -display...) out of the list, whatever they meant to tovi-cli.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};

    s_standardHandler = qInstallMessageHandler(quietQtMessages);
    // A terminal tool draws no window, whatever platform the desktop asks for; fonts for
    // the text overlay still need a Gui application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(qtArgc, qtArgv);
    QGuiApplication::setApplicationName(QStringLiteral("Tovi"));
    QGuiApplication::setApplicationVersion(QString::fromLatin1(tovi::Version));

    // On the descriptors, not stdio's streams: every write goes out at once, so a pipe
    // or a file gets each log line as it is made and in order with standard error.
    QFile out, err, in;
    out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    in.open(STDIN_FILENO, QIODevice::ReadOnly);

    const tovi::CliOptions options = tovi::parseCliOptions(arguments);
    switch (options.action) {
    case tovi::CliOptions::Action::Help:
        out.write(tovi::cliUsage().toUtf8());
        return 0;
    case tovi::CliOptions::Action::Version:
        out.write(QByteArray("tovi-cli ") + tovi::Version + '\n');
        return 0;
    case tovi::CliOptions::Action::UsageError:
        err.write(QStringLiteral("tovi-cli: %1\nTry 'tovi-cli --help'.\n").arg(options.error).toUtf8());
        return 2;
    case tovi::CliOptions::Action::PrintOptions:
        out.write(tovi::optionsFileBytes(options.settings));
        return 0;
    case tovi::CliOptions::Action::Run:
        break;
    }

    if (options.settings.imageComments && !options.shard) {
        const tovi::GallerySettings& s = options.settings;
        QList<tovi::SourceImage> images;
        if (s.albums) {
            for (const tovi::FoundAlbum& album : tovi::listAlbums(s.sourceFolder, s.takeJpegEnding, s.destinationFolder).albums)
                images << album.images;
        } else {
            images = tovi::listSourceImages(s.sourceFolder, s.takeJpegEnding, s.destinationFolder).images;
        }
        for (const QString& message : tovi::unmatchedComments(options.commentsFile, options.commentLines, images))
            err.write(QStringLiteral("tovi-cli: %1\n").arg(message).toUtf8());
    }

    tovi::ConsoleHost host(options, {&out, &err, &in, isatty(STDIN_FILENO) == 1,
                                     isatty(STDERR_FILENO) == 1});
    tovi::StopSignals::install();
    try {
        tovi::offerMissingFolder(host, options.settings.destinationFolder);
        const tovi::RunOutcome outcome =
            options.shard ? tovi::ShardRun(host, *options.shard).run() : tovi::GalleryBuilder(host).run();
        if (outcome == tovi::RunOutcome::Stopped)
            return 128 + tovi::StopSignals::received();
        return outcome == tovi::RunOutcome::Completed ? 0 : 1;
    } catch (const tovi::Error& e) {
        err.write(QStringLiteral("tovi-cli: %1\n").arg(e.message()).toUtf8());
        return 3;
    } catch (const std::bad_alloc&) {
        err.write("tovi-cli: Out of memory\n");
        return 3;
    } catch (const std::exception& e) {
        err.write(QStringLiteral("tovi-cli: %1\n").arg(QString::fromLocal8Bit(e.what())).toUtf8());
        return 3;
    }
}
