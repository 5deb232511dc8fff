#include "cli/StopSignals.h"

#include <csignal>
#include <unistd.h>

namespace tovi::StopSignals {

namespace {

volatile std::sig_atomic_t s_received = 0;
volatile std::sig_atomic_t s_awaitingAnswer = 0;

void onStopSignal(int signal)
{
    if (s_awaitingAnswer)
        _exit(128 + signal);
    if (s_received == 0)
        s_received = signal;
}

} // namespace

void install()
{
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes resume after the handler; the next signal of the kind kills.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A hangup ignored from the start (nohup) stays ignored: that is what was asked for.
    struct sigaction hangup = {};
    if (sigaction(SIGHUP, nullptr, &hangup) == 0 && hangup.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &action, nullptr);
    // A reader of the log that goes away (tovi-cli ... | head) must not cost the gallery:
    // writes to its pipe then fail with EPIPE and are dropped, and the run goes on.
    signal(SIGPIPE, SIG_IGN);
}

int received()
{
    return s_received;
}

AwaitingAnswer::AwaitingAnswer()
{
    s_awaitingAnswer = 1;
    if (s_received != 0)
        _exit(128 + s_received);
}

AwaitingAnswer::~AwaitingAnswer()
{
    s_awaitingAnswer = 0;
}

} // namespace tovi::StopSignals
