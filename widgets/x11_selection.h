#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

#include <chrono>
#include <optional>

struct xcb_connection_t;

namespace padwright {

// Questions to the program that holds the X clipboard (the CLIPBOARD selection), over a
// connection of their own, each given up at one deadline: a holder that never answers costs that
// wait and no more. (Qt's own clipboard waits 5 s for every question, on the GUI thread.)
class X11Selection {
public:
    using Deadline = std::chrono::steady_clock::time_point;
    // Connects to the display of $DISPLAY, as Qt does.
    explicit X11Selection(Deadline deadline);
    ~X11Selection();
    X11Selection(const X11Selection &) = delete;
    X11Selection &operator=(const X11Selection &) = delete;

    bool connected() const { return connection_ != nullptr; }
    // False once a question has gone unanswered until the deadline.
    bool answered() const { return answered_; }
    // The forms (targets) the holder offers; empty when no program holds the clipboard; nothing
    // when the holder did not answer in time.
    std::optional<QList<QByteArray>> targets();
    // The holder's data in that form; nothing when it refused or did not answer in time.
    std::optional<QByteArray> data(const QByteArray &target);

private:
    unsigned atom(const QByteArray &name);
    std::optional<QByteArray> convert(unsigned target, unsigned *type);
    std::optional<QByteArray> readProperty(unsigned *type);

    Deadline deadline_;
    xcb_connection_t *connection_ = nullptr;
    unsigned window_ = 0;
    bool answered_ = true;
    QHash<QByteArray, unsigned> atoms_;
};

} // namespace padwright
