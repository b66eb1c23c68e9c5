#pragma once

#include <QPushButton>
#include <QRect>
#include <QString>

namespace padwright {

// A push button as the windows lay them out: at a place in pixels, with its object name and its
// hover hint; Enter never presses it by default.
QPushButton *placeButton(QWidget *parent, const char *name, const QString &caption,
                         const QRect &geometry, const QString &hint = QString());

} // namespace padwright
