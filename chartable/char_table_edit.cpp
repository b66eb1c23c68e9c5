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
    frame->setObjectName(QStringLiteral("GroupBox3"));
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(12, 248, 217, 116);
    frame->lower();

    Label21 = new QLabel(QStringLiteral("Pad_wrightで使うソフトキーの編集"), settingsPage);
    Label21->setObjectName(QStringLiteral("Label21"));
    Label21->setFont(fontOfHeight(QStringLiteral("Tahoma"), 15));
    Label21->move(24, 256);
    Label21->adjustSize();

    BitBtn26 = new QPushButton(QStringLiteral("編集開始"), settingsPage);
    BitBtn26->setObjectName(QStringLiteral("BitBtn26"));
    BitBtn26->setGeometry(48, 297, 137, 25);
    BitBtn26->setAutoDefault(false);
    setHint(BitBtn26,
            QStringLiteral("編集を開始します、終了したら編集終了のボタンを押して下さい。"));
    BitBtn27 = new QPushButton(QStringLiteral("編集終了"), settingsPage);
    BitBtn27->setObjectName(QStringLiteral("BitBtn27"));
    BitBtn27->setGeometry(48, 328, 137, 25);
    BitBtn27->setAutoDefault(false);
    BitBtn27->setEnabled(false);

    connect(BitBtn26, &QPushButton::clicked, this,
            [this] { guarded([this] { BitBtn26Click(); }); });
    connect(BitBtn27, &QPushButton::clicked, this,
            [this] { guarded([this] { BitBtn27Click(); }); });
}

void CharTableEditMode::BitBtn26Click() {
    Layout &main = models_.mainLayout;
    Layout &table = models_.charTable;
    QStringList &saved = *hooks_.savedMainLayoutLines;
    saved.clear();
    writeLayout(main.grid, main.props, main.attrs, saved);
    QStringList lines;
    writeLayout(table.grid, table.props, table.attrs, lines);
    readLayout(main.grid, main.props, main.attrs, lines);
    hooks_.refreshLayoutView();
    BitBtn26->setEnabled(false);
    BitBtn27->setEnabled(true);
    setApplicationTitle(QStringLiteral("Pad-wrightPC 現在文字表編集モード"));
    hooks_.setScrollBoxColor(kMoneyGreen);
}

void CharTableEditMode::BitBtn27Click() {
    Layout &main = models_.mainLayout;
    Layout &table = models_.charTable;
    QStringList lines;
    writeLayout(main.grid, main.props, main.attrs, lines);
    readLayout(table.grid, table.props, table.attrs, lines);
    fitGridToCells(table.grid);
    hooks_.picker->StringGrid1->viewport()->repaint();
    readLayout(main.grid, main.props, main.attrs, *hooks_.savedMainLayoutLines);
    hooks_.refreshLayoutView();
    hooks_.layoutGrid->viewport()->update();
    BitBtn26->setEnabled(true);
    BitBtn27->setEnabled(false);
    setApplicationTitle(QStringLiteral("Pad-wrightPC"));
    hooks_.setScrollBoxColor(kButtonFace);
    hooks_.picker->refitShowing();
}

} // namespace padwright
