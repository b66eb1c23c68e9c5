#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace padwright {

// An up-down pair beside a number box. A click (or the Up/Down key in the box) takes the box's
// number when it reads as one, steps it, keeps it within the range and writes it back as plain
// decimal digits. What the user types into the box is not limited by the range.
class Stepper : public QWidget {
    Q_OBJECT

public:
    Stepper(QLineEdit *buddy, int minimum, int maximum, int step, int position,
            QWidget *parent = nullptr);

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int position() const { return position_; }

    void stepUp() { stepBy(step_); }
    void stepDown() { stepBy(-step_); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stepBy(int delta);

    QLineEdit *buddy_;
    QToolButton *up_;
    QToolButton *down_;
    int minimum_;
    int maximum_;
    int step_;
    int position_;
};

} // namespace padwright
