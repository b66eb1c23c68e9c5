#include "first_picture.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace padwright {

namespace {

// Watches the native window for its first exposure. Qt paints and flushes an exposed window
// while it handles the event, so work posted from here runs after the picture is out.
class FirstExposure final : public QObject {
public:
    FirstExposure(QWidget &window, std::function<void()> work)
        : QObject(&window), window_(window), work_(std::move(work)) {}

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, &window_, std::move(work_));
            deleteLater();
        }
        return false;
    }

private:
    QWidget &window_;
    std::function<void()> work_;
};

} // namespace

void afterFirstPicture(QWidget &window, std::function<void()> work) {
    QWindow *native = window.windowHandle();
    if (!native || native->isExposed()) {
        QTimer::singleShot(0, &window, std::move(work));
        return;
    }
    native->installEventFilter(new FirstExposure(window, std::move(work)));
}

} // namespace padwright
