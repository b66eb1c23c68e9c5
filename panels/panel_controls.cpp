/*
 * Builds line edits, labels and steppers as children of a given widget at fixed pixel places, and
 * reads an edit's text back as an integer. An edit is placed and named first, since its stepper
 * takes its parent, position and accessible name from it.
 */
#include "panel_controls.h"

#include "integer_syntax.h"
#include "stepper.h"

namespace padwright {

QLineEdit *placeEdit(QWidget *parent, const char *name, const QString &text, const QRect &geometry,
                     const QString &hint) {
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(geometry);
    if (!hint.isEmpty())
        setHint(edit, hint);
    return edit;
}

QLabel *placeLabel(QWidget *parent, const QString &text, const QPoint &at) {
    auto *label = new QLabel(text, parent);
    label->move(at);
    label->adjustSize();
    return label;
}

Stepper *placeStepper(QLineEdit *buddy, const char *name, int minimum, int maximum, int step,
                      int position, const QString &hint) {
    auto *upDown = new Stepper(buddy, minimum, maximum, step, position, buddy->parentWidget());
    upDown->setObjectName(QString::fromLatin1(name));
    upDown->setAccessibleName(buddy->accessibleName());
    const QRect box = buddy->geometry();
    // QRect::right() is the last pixel inside the box, so the 1 sets the stepper flush against it:
    // x 100 and width 60 give right() 159 and a stepper at 160.
    upDown->setGeometry(box.right() + 1, box.top(), 17, box.height());
    if (!hint.isEmpty())
        setHint(upDown, hint);
    return upDown;
}

void nameBy(QWidget *control, const QString &label) {
    control->setAccessibleName(QString(label).remove(u'\n'));
}

int boxValue(const QLineEdit *box) {
    return parseInteger(box->text());
}

} // namespace padwright
