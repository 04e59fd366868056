/*
 * Carries SIGTERM, SIGINT and SIGHUP from a signal handler to the event loop through a
 * process-wide socket pair. The handler writes one byte into one end, and a QSocketNotifier on the
 * other end wakes the main thread, which reads the byte and calls the stored callback.
 */
#include "platform/TerminationSignal.h"

#include <QtGlobal>

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The write end of the pipe from the signal handler to the main thread: writing one
// byte is all a handler may safely do.
int gSignalFds[2] = { -1, -1 };

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(gSignalFds[0], &byte, 1);
}
} // namespace

TerminationSignal::TerminationSignal(std::function<void()> onRequest, QObject* parent)
    : QObject(parent)
    , FOnRequest(std::move(onRequest))
{
    // Set up at most once: an existing pair or a failed socketpair leaves the signals untouched.
    if (gSignalFds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalFds) != 0)
        return;
    auto* notifier = new QSocketNotifier(gSignalFds[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(gSignalFds[1], &byte, 1);
        if (FOnRequest)
            FOnRequest();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : { SIGTERM, SIGINT, SIGHUP })
        ::sigaction(sig, &action, nullptr);
}

TerminationSignal::~TerminationSignal()
{
    if (gSignalFds[0] < 0)
        return;
    // The default handlers come back before the sockets close, so a late signal ends the process
    // instead of writing to a closed descriptor.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int sig : { SIGTERM, SIGINT, SIGHUP })
        ::sigaction(sig, &action, nullptr);
    ::close(gSignalFds[0]);
    ::close(gSignalFds[1]);
    gSignalFds[0] = gSignalFds[1] = -1;
}
