#pragma once

// The program's questions ("確認", no icon, キャンセル the default and the Esc button), answered
// as a user would once they open.
#include "support/modal.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// answer: "ok" or "cancel" clicks that button, "enter" or "escape" presses the key. The text
// asked is put into *asked; okText, when given, is what the other button must say.
inline void answerQuestion(const QString &answer, QString *asked = nullptr,
                           const QString &okText = QString()) {
    whenModal([=](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        if (asked)
            *asked = box->text();
        QCOMPARE(box->windowTitle(), QStringLiteral("確認"));
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Cancel));
        QCOMPARE(box->escapeButton(), box->button(QMessageBox::Cancel));
        QCOMPARE(box->button(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));
        if (!okText.isEmpty())
            QCOMPARE(box->button(QMessageBox::Ok)->text(), okText);
        if (answer == "ok")
            box->button(QMessageBox::Ok)->click();
        else if (answer == "cancel")
            box->button(QMessageBox::Cancel)->click();
        else
            QTest::keyClick(box, answer == "escape" ? Qt::Key_Escape : Qt::Key_Return);
    });
}
