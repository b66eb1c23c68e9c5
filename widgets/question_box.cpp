#include "question_box.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace padwright {

namespace {

// A path in a message: a run without spaces that names a folder or a file.
bool looksLikePath(QStringView word) {
    return word.contains(u'/') || word.contains(u'\\');
}

// The box's text within the screen: a path wider than the room is shortened in its middle
// (the whole text goes into the box's details, to read or copy), and lines past what the screen
// holds go there too. True when something was shortened.
bool fitToScreen(QMessageBox &box, const QFontMetrics &metrics, QSize room) {
    const QString whole = box.text();
    QStringList lines = whole.split(u'\n');
    bool shortened = false;
    for (QString &line : lines) {
        QStringList words = line.split(u' ');
        for (QString &word : words)
            if (looksLikePath(word) && metrics.horizontalAdvance(word) > room.width()) {
                word = metrics.elidedText(word, Qt::ElideMiddle, room.width() * 3 / 4);
                shortened = true;
            }
        line = words.join(u' ');
    }
    const qsizetype fitting = std::max<qsizetype>(3, room.height() / (2 * metrics.lineSpacing()));
    if (lines.size() > fitting) {
        lines.resize(fitting);
        lines.back() = QStringLiteral("…");
        shortened = true;
    }
    if (shortened) {
        box.setText(lines.join(u'\n'));
        box.setDetailedText(whole);
    }
    return shortened;
}

} // namespace

int execBox(QMessageBox &box) {
    // Left to itself the box keeps to about 500 pixels and breaks a longer line anywhere (a
    // Japanese line has no spaces), a lone "か" on the last line: it is made as wide as its
    // widest line instead, within the screen.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        const QFontMetrics metrics(label->font());
        const QScreen *screen = box.screen();
        const QSize room = screen ? screen->availableGeometry().size() - QSize(160, 160)
                                  : QSize(1 << 20, 1 << 20);
        fitToScreen(box, metrics, room);
        int widest = 0;
        for (const QString &line : box.text().split(u'\n'))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        label->setMinimumWidth(std::min(widest + 2, room.width()));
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
    execBox(box);
    return box.clickedButton() == one ? 0 : box.clickedButton() == two ? 1 : -1;
}

bool askDiscardChanges(QWidget *parent) {
    return askOkCancel(parent, "DiscardQuestion",
                       QStringLiteral("変更が書き込まれていません。破棄してもいいですか"),
                       QStringLiteral("破棄"));
}

} // namespace padwright
