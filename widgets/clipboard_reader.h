#pragma once

#include <QObject>
#include <QThreadPool>

#include <chrono>
#include <memory>

class QMimeData;

namespace padwright {

// The clipboard as pastes need it, asked so that a program that holds the clipboard and never
// answers cannot stop the window. On X11 the holder is asked over a connection of our own, and
// given up after a bound; elsewhere (Windows, where the system keeps the forms), and while this
// program holds the clipboard itself, Qt's clipboard answers at once.

// The status bar's word when the program holding the clipboard does not answer a paste.
extern const QString kClipboardNoAnswer;

// How long a paste waits for the clipboard's holder.
inline constexpr std::chrono::milliseconds kClipboardPasteWait{1500};

struct ClipboardRead {
    bool answered = true;           // false: the holder let the wait pass
    std::unique_ptr<QMimeData> data; // the forms a paste reads (cells, HTML, text) it has
};
// Reads the forms a paste uses: this program's own cells, a spreadsheet's package, HTML and plain
// text.
ClipboardRead readClipboard(std::chrono::milliseconds wait = kClipboardPasteWait);

// The paste commands' idea of what the clipboard holds, learnt in the background when asked
// (at the first picture, at each change of holder, when a menu opens).
class ClipboardWatch : public QObject {
    Q_OBJECT

public:
    enum class Holds {
        Unknown,  // not known yet, or the holder did not answer: a paste will try
        Nothing,  // nothing a paste takes
        Pastable, // cells, HTML or text
    };

    explicit ClipboardWatch(QObject *parent = nullptr);
    ~ClipboardWatch() override; // waits for a question under way, at most its bound

    void ask();
    Holds holds() const { return holds_; }

signals:
    void learnt(ClipboardWatch::Holds holds);

private:
    void take(int question, Holds holds);
    QThreadPool questions_;
    int asked_ = 0;
    Holds holds_ = Holds::Unknown;
};

} // namespace padwright
