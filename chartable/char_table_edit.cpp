#include "char_table_edit.h"

#include "cell_text.h"
#include "char_picker_window.h"
#include "error_box.h"
#include "fonts.h"
#include "grid_geometry.h"
#include "grid_widget.h"
#include "hints.h"
#include "layout_text.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <initializer_list>

namespace padwright {

CharTableEditMode::CharTableEditMode(LayoutDocuments &layouts, QWidget *settingsPage,
                                     QObject *parent)
    : QObject(parent), layouts_(layouts) {
    auto *frame = new QFrame(settingsPage);
    frame->setObjectName(QStringLiteral("charTableFrame"));
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(12, 248, 217, 116);
    frame->lower();
    // The box around the group: a reader names it by the group's heading.
    frame->setAccessibleName(QStringLiteral("Pad_wrightで使うソフトキーの編集"));

    charTableHeading = new QLabel(QStringLiteral("Pad_wrightで使うソフトキーの編集"), settingsPage);
    charTableHeading->setObjectName(QStringLiteral("charTableHeading"));
    charTableHeading->setFont(fontOfHeight(QStringLiteral("Tahoma"), 15));
    charTableHeading->move(24, 256);
    charTableHeading->adjustSize();

    startCharTableEditButton = new QPushButton(QStringLiteral("編集開始"), settingsPage);
    startCharTableEditButton->setObjectName(QStringLiteral("startCharTableEditButton"));
    startCharTableEditButton->setGeometry(48, 297, 137, 25);
    startCharTableEditButton->setAutoDefault(false);
    setHint(startCharTableEditButton,
            QStringLiteral("編集を開始します、終了したら編集終了のボタンを押して下さい。"));
    endCharTableEditButton = new QPushButton(QStringLiteral("編集終了"), settingsPage);
    endCharTableEditButton->setObjectName(QStringLiteral("endCharTableEditButton"));
    endCharTableEditButton->setGeometry(48, 328, 137, 25);
    endCharTableEditButton->setAutoDefault(false);
    endCharTableEditButton->setEnabled(false);

    // The page may be on screen already: children made now show only when told to.
    for (QWidget *control : std::initializer_list<QWidget *>{
             frame, charTableHeading, startCharTableEditButton, endCharTableEditButton})
        control->show();

    connect(startCharTableEditButton, &QPushButton::clicked, this,
            [this] { guarded([this] { startCharTableEdit(); }); });
    connect(endCharTableEditButton, &QPushButton::clicked, this,
            [this] { guarded([this] { endCharTableEdit(); }); });
}

void CharTableEditMode::startCharTableEdit() {
    // The grid shows a working copy of the table, with a history of its own; the main layout
    // and its history wait, untouched, for the mode's end.
    layouts_.charTableDocument().startFrom(layouts_.charTable());
    layouts_.showDocument(layouts_.charTableDocument());
    startCharTableEditButton->setEnabled(false);
    endCharTableEditButton->setEnabled(true);
    setApplicationTitle(QStringLiteral("Pad-wrightPC 現在文字表編集モード"));
    emit modeChanged(true);
}

void CharTableEditMode::endCharTableEdit() {
    // The table's texts become keys' texts, which are one line each.
    copyLayout(layouts_.charTableDocument().layout(), layouts_.charTable());
    makeCellTextsSingleLine(layouts_.charTable().grid);
    layouts_.showDocument(layouts_.mainDocument());
    startCharTableEditButton->setEnabled(true);
    endCharTableEditButton->setEnabled(false);
    setApplicationTitle(QStringLiteral("Pad-wrightPC"));
    emit modeChanged(false);
}

} // namespace padwright
