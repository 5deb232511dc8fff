#include "cli/CliOptions.h"
#include "cli/ConsoleHost.h"
#include "cli/StopSignals.h"
#include "common/Error.h"
#include "common/Program.h"
#include "engine/GalleryBuilder.h"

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
    s_standardHandler = qInstallMessageHandler(quietQtMessages);
    // A terminal tool draws no window; fonts for the text overlay still need a Gui application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tovi"));
    QGuiApplication::setApplicationVersion(QString::fromLatin1(tovi::Version));

    // On the descriptors, not stdio's streams: every write goes out at once, so a pipe
    // or a file gets each log line as it is made and in order with standard error.
    QFile out, err, in;
    out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    in.open(STDIN_FILENO, QIODevice::ReadOnly);

    const tovi::CliOptions options = tovi::parseCliOptions(app.arguments().mid(1));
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
    case tovi::CliOptions::Action::Run:
        break;
    }

    tovi::ConsoleHost host(options, {&out, &err, &in, isatty(STDIN_FILENO) == 1,
                                     isatty(STDERR_FILENO) == 1});
    tovi::StopSignals::install();
    try {
        tovi::offerMissingFolder(host, options.settings.DestinationDir);
        const tovi::RunOutcome outcome = tovi::GalleryBuilder(host).run();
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
