/*
 * Builds a button owned by its parent and switches off auto-default, which a push button inside a
 * dialog otherwise has on.
 */
#include "push_button.h"

#include "hints.h"

namespace padwright {

QPushButton *placeButton(QWidget *parent, const char *name, const QString &caption,
                         const QRect &geometry, const QString &hint) {
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    if (!hint.isEmpty())
        setHint(button, hint);
    return button;
}

} // namespace padwright
