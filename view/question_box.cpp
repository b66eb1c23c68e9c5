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

int askTwoWays(QWidget *parent, const char *name, const QString &text, const QString &first,
               const QString &second) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("確認"), text, QMessageBox::NoButton,
                    parent);
    box.setObjectName(QString::fromLatin1(name));
    QPushButton *one = box.addButton(first, QMessageBox::AcceptRole);
    QPushButton *two = box.addButton(second, QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == one ? 0 : box.clickedButton() == two ? 1 : -1;
}

bool askDiscardChanges(QWidget *parent) {
    return askOkCancel(parent, "DiscardQuestion",
                       QStringLiteral("変更が書き込まれていません。破棄してもいいですか"),
                       QStringLiteral("破棄"));
}

} // namespace padwright
