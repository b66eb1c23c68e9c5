#include "char_table_edit.h"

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

namespace padwright {

CharTableEditMode::CharTableEditMode(LayoutModels &models, QWidget *settingsPage, Hooks hooks,
                                     QObject *parent)
    : QObject(parent), models_(models), hooks_(std::move(hooks)) {
    auto *frame = new QFrame(settingsPage);
    frame->setObjectName(QStringLiteral("charTableFrame"));
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(12, 248, 217, 116);
    frame->lower();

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

    connect(startCharTableEditButton, &QPushButton::clicked, this,
            [this] { guarded([this] { startCharTableEdit(); }); });
    connect(endCharTableEditButton, &QPushButton::clicked, this,
            [this] { guarded([this] { endCharTableEdit(); }); });
}

void CharTableEditMode::startCharTableEdit() {
    Layout &main = models_.mainLayout;
    Layout &table = models_.charTable;
    QStringList &saved = *hooks_.savedMainLayoutLines;
    saved.clear();
    writeLayout(main.grid, main.props, main.attrs, saved);
    QStringList lines;
    writeLayout(table.grid, table.props, table.attrs, lines);
    readLayout(main.grid, main.props, main.attrs, lines);
    // The table's own history starts here; the main layout's waits for the mode's end.
    models_.charTableDocument.startAfresh();
    models_.showDocument(models_.charTableDocument);
    hooks_.refreshLayoutView();
    startCharTableEditButton->setEnabled(false);
    endCharTableEditButton->setEnabled(true);
    setApplicationTitle(QStringLiteral("Pad-wrightPC 現在文字表編集モード"));
    hooks_.setScrollBoxColor(kMoneyGreen);
    if (hooks_.modeChanged)
        hooks_.modeChanged(true);
}

void CharTableEditMode::endCharTableEdit() {
    Layout &main = models_.mainLayout;
    Layout &table = models_.charTable;
    QStringList lines;
    writeLayout(main.grid, main.props, main.attrs, lines);
    readLayout(table.grid, table.props, table.attrs, lines);
    fitGridToCells(table.grid);
    readLayout(main.grid, main.props, main.attrs, *hooks_.savedMainLayoutLines);
    // The main layout is back as it was: its history goes on.
    models_.mainDocument.rebase();
    models_.showDocument(models_.mainDocument);
    hooks_.refreshLayoutView();
    startCharTableEditButton->setEnabled(true);
    endCharTableEditButton->setEnabled(false);
    setApplicationTitle(QStringLiteral("Pad-wrightPC"));
    hooks_.setScrollBoxColor(kButtonFace);
    if (hooks_.modeChanged)
        hooks_.modeChanged(false);
    hooks_.picker->refitShowing();
}

} // namespace padwright
