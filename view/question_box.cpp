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

} // namespace padwright
