/*
 * Reads the clipboard as a small X client with its own connection and an unseen window. targets()
 * and data() both go through convert(), which asks the holder to put its data in a property of
 * that window, waits in waitFor() for the notice and collects the bytes with readProperty(). The
 * waits for the holder share one deadline; the first to run out clears answered_, after which
 * convert() refuses at once. Atom, owner and property questions go to the X server itself, outside
 * the deadline.
 */
#include "x11_selection.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <vector>
#include <memory>

namespace padwright {

namespace {

// xcb hands out replies and events as malloc'd blocks, so they are released with free, not delete.
struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// What one property reply may hold; a larger one comes in parts (INCR).
constexpr uint32_t kPropertyWords = 1u << 24;

// The next event `accept` takes, or none by the deadline (answered then false); the events
// before it are dropped.
template <typename Accept>
xcb_generic_event_t *waitFor(xcb_connection_t *connection_, X11Selection::Deadline deadline_,
                             bool &answered_, Accept accept) {
    for (;;) {
        // The queue is emptied before the clock is looked at, so an answer that has already
        // arrived counts even past the deadline.
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
            if (accept(event))
                return event;
            std::free(event);
        }
        // A broken connection ends the wait too, but leaves answered_ as it was.
        if (xcb_connection_has_error(connection_))
            return nullptr;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline_ - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            answered_ = false;
            return nullptr;
        }
        // The cast dropped the fraction of a millisecond: with 5.9 ms left, count is 5 and the
        // poll lasts up to 6, so it does not time out just short of the deadline.
        pollfd socket{xcb_get_file_descriptor(connection_), POLLIN, 0};
        ::poll(&socket, 1, static_cast<int>(left.count()) + 1);
    }
}

} // namespace

X11Selection::X11Selection(Deadline deadline) : deadline_(deadline) {
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even on failure, and that too must be disconnected;
    // connection_ then stays null.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return;
    }
    connection_ = connection;
    window_ = xcb_generate_id(connection_);
    // Without this mask the server would not report the parts of an INCR transfer.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screens.data->root, 0, 0, 1, 1,
                      0, XCB_WINDOW_CLASS_INPUT_ONLY, screens.data->root_visual,
                      XCB_CW_EVENT_MASK, &events);
}

X11Selection::~X11Selection() {
    if (connection_)
        xcb_disconnect(connection_); // the window goes with the connection
}

unsigned X11Selection::atom(const QByteArray &name) {
    if (const auto known = atoms_.constFind(name); known != atoms_.constEnd())
        return *known;
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.constData()),
        nullptr));
    // A failed lookup is cached as XCB_ATOM_NONE, which convert() turns away.
    const unsigned found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    atoms_.insert(name, found);
    return found;
}

std::optional<QByteArray> X11Selection::readProperty(unsigned *type) {
    const unsigned property = atom("PADWRIGHT_SELECTION");
    // The 1 has the server delete the property once it is read to its end, the signal for the next
    // part in an INCR transfer.
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 1, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         kPropertyWords),
        nullptr));
    if (!reply)
        return std::nullopt;
    *type = reply->type;
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

std::optional<QByteArray> X11Selection::convert(unsigned target, unsigned *type) {
    if (!connection_ || !answered_ || target == XCB_ATOM_NONE)
        return std::nullopt;
    const unsigned property = atom("PADWRIGHT_SELECTION");
    const unsigned clipboard = atom("CLIPBOARD");
    // Clears what an earlier conversion may have left, so that it is not taken for this answer.
    xcb_delete_property(connection_, window_, property);
    xcb_convert_selection(connection_, window_, clipboard, target, property, XCB_CURRENT_TIME);
    // xcb buffers requests and waitFor() only reads, so without the flush the holder might not be
    // asked before the wait.
    xcb_flush(connection_);
    const Reply<xcb_generic_event_t> notified(waitFor(connection_, deadline_, answered_, [&](xcb_generic_event_t *event) {
        // The top bit marks an event sent by another client, as this one is: 159 & 0x7f gives 31,
        // XCB_SELECTION_NOTIFY.
        if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
            return false;
        const auto *notify = reinterpret_cast<xcb_selection_notify_event_t *>(event);
        return notify->requestor == window_ && notify->selection == clipboard;
    }));
    if (!notified ||
        reinterpret_cast<xcb_selection_notify_event_t *>(notified.get())->property == XCB_NONE)
        return std::nullopt; // no answer, or a refusal
    std::optional<QByteArray> bytes = readProperty(type);
    if (!bytes || *type != atom("INCR"))
        return bytes;
    // In parts: each part is asked for by deleting the last one (the read did), until an empty
    // one; the deadline holds for all of them.
    QByteArray whole;
    for (;;) {
        const Reply<xcb_generic_event_t> part(waitFor(connection_, deadline_, answered_, [&](xcb_generic_event_t *event) {
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                return false;
            const auto *changed = reinterpret_cast<xcb_property_notify_event_t *>(event);
            // Deleting the property raises this event too, with another state; a read at that
            // point could find nothing and end the transfer early, as an empty part does.
            return changed->window == window_ && changed->atom == property &&
                   changed->state == XCB_PROPERTY_NEW_VALUE;
        }));
        if (!part)
            return std::nullopt;
        const std::optional<QByteArray> piece = readProperty(type);
        if (!piece)
            return std::nullopt;
        if (piece->isEmpty())
            return whole;
        whole += *piece;
    }
}

std::optional<QList<QByteArray>> X11Selection::targets() {
    if (!connection_)
        return std::nullopt;
    const Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, atom("CLIPBOARD")), nullptr));
    if (!owner)
        return std::nullopt;
    if (owner->owner == XCB_NONE)
        return QList<QByteArray>();
    unsigned type = 0;
    const std::optional<QByteArray> list = convert(atom("TARGETS"), &type);
    // answered_ tells a refusal (an empty list) from a time-out (nothing).
    if (!list)
        return answered_ ? std::optional(QList<QByteArray>()) : std::nullopt;
    // The atoms' names, asked all at once.
    const auto *atoms = reinterpret_cast<const xcb_atom_t *>(list->constData());
    const qsizetype count = list->size() / qsizetype(sizeof(xcb_atom_t));
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    cookies.reserve(static_cast<size_t>(count));
    // Sending every request before reading a reply saves a round trip per atom; a 24-byte list
    // makes 6 requests.
    for (qsizetype i = 0; i < count; ++i)
        cookies.push_back(xcb_get_atom_name(connection_, atoms[i]));
    QList<QByteArray> names;
    for (const xcb_get_atom_name_cookie_t &cookie : cookies) {
        const Reply<xcb_get_atom_name_reply_t> name(
            xcb_get_atom_name_reply(connection_, cookie, nullptr));
        if (name)
            names.append(QByteArray(xcb_get_atom_name_name(name.get()),
                                    xcb_get_atom_name_name_length(name.get())));
    }
    return names;
}

std::optional<QByteArray> X11Selection::data(const QByteArray &target) {
    unsigned type = 0;
    return convert(atom(target), &type);
}

} // namespace padwright
