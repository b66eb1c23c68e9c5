/*
 * Two arrow buttons and a filter on the number box's keys all end in one stepping routine, which
 * reads the box, moves the number and writes it back. The kept position follows typing only at the
 * next step, so until then it may differ from what the box shows.
 */
#include "stepper.h"

#include "integer_syntax.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace padwright {

Stepper::Stepper(QLineEdit *buddy, int minimum, int maximum, int step, int position,
                 QWidget *parent)
    : QWidget(parent), buddy_(buddy), minimum_(minimum), maximum_(maximum), step_(step),
      position_(position) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("up"));
    up_->setArrowType(Qt::UpArrow);
    up_->setAccessibleName(QStringLiteral("増やす"));
    down_ = new QToolButton(this);
    down_->setObjectName(QStringLiteral("down"));
    down_->setArrowType(Qt::DownArrow);
    down_->setAccessibleName(QStringLiteral("減らす"));
    for (QToolButton *button : {up_, down_}) {
        button->setAutoRepeat(true);
        // The focus stays in the number box while the arrows are clicked.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
    }
    connect(up_, &QToolButton::clicked, this, &Stepper::stepUp);
    connect(down_, &QToolButton::clicked, this, &Stepper::stepDown);
    buddy_->installEventFilter(this);
}

// With a range of 0 to 10, a step of 1 and 50 typed in, a step up gives 51, held to 10. Text that
// is no number is replaced by the last position, stepped.
void Stepper::stepBy(int delta) {
    // The box's own number counts when it reads as one, as with the desktop's up-down.
    if (const auto typed = tryParseInteger(buddy_->text()))
        position_ = *typed;
    // Added in a wider type, since a typed number near the limits of int could overflow before the
    // clamp.
    const long long next = static_cast<long long>(position_) + delta;
    position_ = static_cast<int>(std::clamp<long long>(next, minimum_, maximum_));
    buddy_->setText(QString::number(position_));
}

bool Stepper::eventFilter(QObject *watched, QEvent *event) {
    if (watched == buddy_ && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepBy(key == Qt::Key_Up ? step_ : -step_);
            // Consumed, so the box does not handle the key as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace padwright
