#pragma once

#include "hints.h"
#include "push_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace padwright {

class Stepper;

// Controls as the panels lay them out: at a place in pixels, with their object names.
QLineEdit *placeEdit(QWidget *parent, const char *name, const QString &text, const QRect &geometry,
                     const QString &hint = QString());
QLabel *placeLabel(QWidget *parent, const QString &text, const QPoint &at);
// An up-down right of its box, as tall as the box.
Stepper *placeStepper(QLineEdit *buddy, const char *name, int minimum, int maximum, int step,
                      int position, const QString &hint = QString());

// Reads a box as an integer: "''%s'' は整数ではありません" when it is not one.
// The name a screen reader gives the control: the label it stands by, on one line.
void nameBy(QWidget *control, const QString &label);

int boxValue(const QLineEdit *box);

} // namespace padwright
