#pragma once

#include <QString>

#include <utility>

class QWidget;

namespace padwright {

// The application title: the caption of every error box. Character-table editing changes it.
QString applicationTitle();
void setApplicationTitle(const QString &title);

// The message as the error box shows it: "." appended when the last character sorts after ".".
QString errorBoxText(const QString &message);

// The application's error box: its title, an error icon, OK.
void showErrorBox(const QString &message, const QString &note = {});

// Runs a handler; an error that escapes it ends the handler there, shows the error box, and the
// program goes on. Every event handler of the program runs inside this.
template <typename F> void guarded(F &&handler);

void reportEscapedError(); // shows the error box for the exception being handled

template <typename F> void guarded(F &&handler) {
    try {
        std::forward<F>(handler)();
    } catch (...) {
        reportEscapedError();
    }
}

} // namespace padwright
