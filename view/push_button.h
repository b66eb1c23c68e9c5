#pragma once

#include <QIcon>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStyle>

namespace padwright {

// A push button as the windows lay them out: at a place in pixels, with its object name and its
// hover hint; Enter never presses it by default.
QPushButton *placeButton(QWidget *parent, const char *name, const QString &caption,
                         const QRect &geometry, const QString &hint = QString());

// The stock icon of a dialog's close or cancel button. Off Windows it is Qt's own image of it,
// on every desktop, from pixels read when the program was built: asked for the stock icon, the
// style has every image plugin loaded to tell the file's format, and even a reader told the
// format scans the plugins' folder and decodes the PNG, the first picture's one use of either.
// Any other icon is the style's.
QIcon dialogButtonIcon(QStyle::StandardPixmap which, const QWidget *widget);

} // namespace padwright
