#include "question_box.h"

#include <QMessageBox>
#include <QPushButton>

namespace padwright {

bool askOkCancel(QWidget *parent, const char *name, const QString &text, const QString &okText) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("確認"), text,
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setObjectName(QString::fromLatin1(name));
    if (!okText.isEmpty())
        box.button(QMessageBox::Ok)->setText(okText);
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

bool askDiscardChanges(QWidget *parent) {
    return askOkCancel(parent, "DiscardQuestion",
                       QStringLiteral("変更が書き込まれていません。破棄してもいいですか"),
                       QStringLiteral("破棄"));
}

} // namespace padwright
