#include "ending_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdlib>
#include <utility>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace padwright {

namespace {

// What runs if the program is ended from within (exit) while the window is still there.
std::function<void()> *lastCall = nullptr;

void callLastCall() {
    if (lastCall)
        std::exchange(lastCall, nullptr)->operator()();
}

#ifdef Q_OS_UNIX
int signalPipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Only what is safe in a signal handler: one byte to the event loop.
void onSignal(int signal) {
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}
#endif

} // namespace

EndingSignals::EndingSignals(std::function<void()> keep, QObject *parent)
    : QObject(parent), keep_(std::move(keep)) {
    lastCall = &keep_;
    armAgain();
#ifdef Q_OS_UNIX
    if (signalPipe[0] < 0 &&
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        if (::read(signalPipe[0], &byte, 1) != 1 || received_ != 0)
            return;
        received_ = static_cast<unsigned char>(byte);
        lastCall = nullptr;
        keep_();
        QCoreApplication::exit(128 + received_);
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
#endif
}

void EndingSignals::armAgain() {
    std::atexit(callLastCall); // runs once, however often armed
}

EndingSignals::~EndingSignals() {
    // From here on the program ends as programs do: nothing more to keep.
    lastCall = nullptr;
#ifdef Q_OS_UNIX
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
#endif
}

void EndingSignals::endBy(int signal) {
#ifdef Q_OS_UNIX
    if (signal == 0)
        return;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
#else
    (void)signal;
#endif
}

} // namespace padwright
