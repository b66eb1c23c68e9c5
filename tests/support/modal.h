#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Does something with the next modal window (a question, a dialog) as soon as it is open.
inline void whenModal(std::function<void(QWidget *)> action) {
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

// The same for the next visible message box of that object name, whatever opens before it.
// The watch goes once it has acted; one for a box that may never come is deleted by its caller.
inline QTimer *whenBoxNamed(const QString &name, std::function<void(QWidget *)> action) {
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, name, action] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == name && widget->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(widget);
                return;
            }
        }
    });
    timer->start();
    return timer;
}
