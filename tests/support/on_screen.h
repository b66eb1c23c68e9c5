#pragma once

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

// What the screen shows of a widget now: the window's pixels as last painted (the platform's
// backing store), once the paints asked for are done. A part the program forgot to repaint still
// shows its old pixels here, which a fresh paint of the widget (grab) never does.
inline QImage onScreen(QWidget *widget) {
    QTest::qWait(30);
    QApplication::processEvents();
    QWidget *window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The widget painted afresh, whole.
inline QImage paintedAfresh(QWidget *widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
