#pragma once

#include <QString>

class QWidget;

namespace padwright {

// The program's question: caption 確認, no icon, OK (its text okText when given) and キャンセル,
// キャンセル the default and the Esc button. True when OK was chosen.
bool askOkCancel(QWidget *parent, const char *name, const QString &text,
                 const QString &okText = QString());

// Asked before unwritten changes are thrown away (a read over them, closing the editor).
bool askDiscardChanges(QWidget *parent);

} // namespace padwright
