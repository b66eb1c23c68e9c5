/*
 * Asks the user modal questions and turns the button pressed into a plain result. The askers build
 * their box on the stack and run it through execBox, which widens the text label before the box
 * opens. The discard question is an OK/Cancel question with fixed wording.
 */
#include "question_box.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace padwright {

// The label is found by the object name Qt gives it; if there is none, the box simply opens at its
// own width.
int execBox(QMessageBox &box) {
    // Left to itself the box keeps to about 500 pixels and breaks a longer line anywhere (a
    // Japanese line has no spaces), a lone "か" on the last line: it is made as wide as its
    // widest line instead, within the screen.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        const QFontMetrics metrics(label->font());
        int widest = 0;
        for (const QString &line : box.text().split(u'\n'))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        const QScreen *screen = box.screen();
        // A screen 1920 pixels wide leaves room for 1760; a text 600 wide then gets 602, and one
        // 3000 wide gets 1760 and wraps. With no screen known, the widest line is the limit.
        const int room = screen ? screen->availableGeometry().width() - 160 : widest;
        label->setMinimumWidth(std::min(widest + 2, room));
    }
    return box.exec();
}

bool askOkCancel(QWidget *parent, const char *name, const QString &text, const QString &okText) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("確認"), text,
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setObjectName(QString::fromLatin1(name));
    if (!okText.isEmpty())
        box.button(QMessageBox::Ok)->setText(okText);
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return execBox(box) == QMessageBox::Ok;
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
    // Both answers have the same role, so the result comes from comparing the clicked button, not
    // from what execBox returns. Esc counts as the cancel button and gives -1.
    execBox(box);
    return box.clickedButton() == one ? 0 : box.clickedButton() == two ? 1 : -1;
}

bool askDiscardChanges(QWidget *parent) {
    return askOkCancel(parent, "DiscardQuestion",
                       QStringLiteral("変更が書き込まれていません。破棄してもいいですか"),
                       QStringLiteral("破棄"));
}

} // namespace padwright
