/*
 * Dismisses error boxes while a test runs and keeps their title, text and icon in boxes, in the
 * order they were answered. The timer also fires inside a modal box's own event loop, so a test
 * blocked there goes on.
 */
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

// Answers the application's error boxes as a user would (OK), remembering what they said.
class ErrorBoxes : public QObject {
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };

    ErrorBoxes() {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(widget);
                if (box && box->isVisible() && box->objectName() == u"ErrorBox") {
                    // Recorded before the click, which closes the box.
                    boxes.append({box->windowTitle(), box->text(), box->icon()});
                    box->button(QMessageBox::Ok)->click();
                }
            }
        });
        timer_.start();
    }

    QList<Box> boxes;

private:
    QTimer timer_;
};
