/*
 * Steps the undo history of the focused text box through one generic lambda, trying three Qt
 * editor classes in turn.
 */
#include "text_box_undo.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace padwright {

bool undoInFocusedTextBox(bool redo) {
    QWidget *focus = QApplication::focusWidget();
    const auto step = [redo](auto *box) {
        if (box->isReadOnly())
            return false;
        // True is returned even when the history has nothing left to undo or redo.
        redo ? box->redo() : box->undo();
        return true;
    };
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        return step(line);
    if (auto *text = qobject_cast<QPlainTextEdit *>(focus))
        return step(text);
    if (auto *text = qobject_cast<QTextEdit *>(focus))
        return step(text);
    return false;
}

} // namespace padwright
