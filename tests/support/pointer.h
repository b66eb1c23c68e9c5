#pragma once

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Moves the real pointer to `pos` in `widget` and returns once the application has handled the
// move, as a user's hand would. The editor asks where the pointer is now (QCursor::pos()), not
// where an event says it was, so a test must move the pointer itself: QTest::mouseMove does so
// with QCursor::setPos, but where the pointer is the system's (Windows) the move reaches the
// window a little later, and with a button held QTest sends only an event.
inline bool movePointer(QWidget *widget, QPoint pos) {
    const QPoint global = widget->mapToGlobal(pos);
    if (QTestPrivate::qtestMouseButtons != Qt::NoButton) {
        QCursor::setPos(global);
        QTest::mouseMove(widget, pos);
        return true;
    }
    if (QCursor::pos() == global)
        return true; // already there, and seen there

    struct Watch : QObject {
        QPoint global;
        bool seen = false;
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::MouseMove &&
                static_cast<QMouseEvent *>(event)->globalPosition().toPoint() == global)
                seen = true;
            return false;
        }
    } watch;
    watch.global = global;
    qApp->installEventFilter(&watch);
    QTest::mouseMove(widget, pos);
    if (!QTest::qWaitFor([&] { return watch.seen; }, 500)) {
        // Wine drops the move of the first warp into a window just shown: the pointer is there
        // (QCursor::pos() says so), and its move comes as the platform would send it.
        QWindow *window = widget->window()->windowHandle();
        if (QCursor::pos() == global && window)
            QTest::mouseMove(window, window->mapFromGlobal(global));
    }
    qApp->removeEventFilter(&watch);
    QCoreApplication::processEvents(); // what the application does after the move, too
    return watch.seen;
}
