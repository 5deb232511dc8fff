#pragma once

namespace tovi {

// SIGINT, SIGTERM and SIGHUP (the terminal closed) ask the run to stop at its next safe
// point instead of killing tovi-cli mid-write. A second signal of the same kind ends the
// program at once.
namespace StopSignals {

// Also leaves a SIGHUP that was ignored when the program started ignored, and ignores
// SIGPIPE, so a log reader that goes away does not stop the run.
void install();
// The first stop signal received, or 0.
int received();

// While an answer is awaited on standard input nothing has been written yet, so a
// stop signal then ends the program at once, with the shell's usual status 128 + signal.
class AwaitingAnswer {
public:
    AwaitingAnswer();
    ~AwaitingAnswer();
    AwaitingAnswer(const AwaitingAnswer&) = delete;
    AwaitingAnswer& operator=(const AwaitingAnswer&) = delete;
};

} // namespace StopSignals

} // namespace tovi
