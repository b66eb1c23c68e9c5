#pragma once

#include "error_box.h"

#include <QObject>

#include <type_traits>

namespace padwright {

// Runs f whenever the signal fires (with the signal's arguments when f takes them); an error
// it throws is shown in the error box and the event loop goes on.
template <typename Sender, typename Signal, typename F>
QMetaObject::Connection onSignal(Sender *sender, Signal signal, QObject *context, F f) {
    return QObject::connect(sender, signal, context, [f](auto &&...args) {
        guarded([&] {
            if constexpr (std::is_invocable_v<F, decltype(args)...>)
                f(args...);
            else
                f();
        });
    });
}

} // namespace padwright
