#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace padwright {

// The program's question: caption 確認, no icon, OK (its text okText when given) and キャンセル,
// キャンセル the default and the Esc button. True when OK was chosen.
bool askOkCancel(QWidget *parent, const char *name, const QString &text,
                 const QString &okText = QString());

// The same question with two answers before キャンセル: 0 or 1 for the answer chosen, -1 for
// キャンセル (still the default and the Esc button).
int askTwoWays(QWidget *parent, const char *name, const QString &text, const QString &first,
               const QString &second);

// Shows a message box as wide as its text's widest line (within the screen), so that no line
// is broken where Japanese must not be.
int execBox(QMessageBox &box);

// Asked before unwritten changes are thrown away (a read over them, closing the editor).
bool askDiscardChanges(QWidget *parent);

} // namespace padwright
