#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace padwright {

// The ways a desktop ends a program without its window being closed: SIGTERM, SIGHUP and SIGINT
// (a logout, a closed terminal, Ctrl+C, a service manager) are turned into a call on the event
// loop, and a program ended by the library itself (Qt ends it when the X server goes away) gets a
// last call before it ends. `keep` does what must not be lost; after a signal the program then
// ends as that signal ends it (see endBy).
class EndingSignals : public QObject {
    Q_OBJECT

public:
    EndingSignals(std::function<void()> keep, QObject *parent = nullptr);
    ~EndingSignals() override;

    // The last call runs before the program's static objects are destroyed only for those made
    // before it was armed (they go in the reverse order): armed again once the window is up,
    // when what the call uses (fonts, paths, codecs) has been made.
    void armAgain();

    // The signal that ended the event loop, 0 when none did.
    int received() const { return received_; }
    // After the program's own end: ends it by the signal it got (none: 0), as its parent
    // expects of a program that signal ended.
    static void endBy(int signal);

private:
    std::function<void()> keep_;
    QSocketNotifier *notifier_ = nullptr;
    int received_ = 0;
};

} // namespace padwright
