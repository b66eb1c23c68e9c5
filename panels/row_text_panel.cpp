#include "row_text_panel.h"

#include "error_box.h"
#include "grid_widget.h"
#include "panel_controls.h"
#include "up_down.h"

#include <QPushButton>

namespace padwright {

namespace {

const QString kToEditMode = QStringLiteral("編集モードへ");
const QString kToSelectionMode = QStringLiteral("選択モードへ");

} // namespace

RowTextPanel::RowTextPanel(LayoutModels &models, GridWidget *layoutGrid, QWidget *page,
                           QPushButton *editModeButton, QObject *parent)
    : QObject(parent), BitBtn15(editModeButton), models_(models), grid_(layoutGrid) {
    placeLabel(page, QStringLiteral("文字"), QPoint(4, 242));
    Edit3 = placeEdit(page, "Edit3", QString(), QRect(4, 260, 230, 24));
    const QString rowHint =
        QStringLiteral("この数値の行に対してデータの変更をします通常は変更しないで下さい。");
    Edit13 = placeEdit(page, "Edit13", QStringLiteral("1"), QRect(4, 292, 40, 22), rowHint);
    UpDown9 = placeUpDown(Edit13, "UpDown9", 1, 25, 1, 1, rowHint);
    placeLabel(page, QStringLiteral("行目"), QPoint(66, 296));
    BitBtn14 =
        placeButton(page, "BitBtn14", QStringLiteral("設定"), QRect(110, 292, 40, 22),
                    QStringLiteral("下記の一行分の文字を一括して右の表示の行に設定します。"));
    BitBtn22 = placeButton(page, "BitBtn22", QStringLiteral("取消"), QRect(154, 292, 40, 22),
                           QStringLiteral("直前の文字の設定で行った設定を取り消します。"));
    BitBtn22->setEnabled(false);

    connect(BitBtn14, &QPushButton::clicked, this,
            [this] { guarded([this] { BitBtn14Click(); }); });
    connect(BitBtn22, &QPushButton::clicked, this,
            [this] { guarded([this] { BitBtn22Click(); }); });
    connect(BitBtn15, &QPushButton::clicked, this,
            [this] { guarded([this] { BitBtn15Click(); }); });
}

void RowTextPanel::BitBtn14Click() {
    takeAttrUndoSnapshot(models_.mainLayout.attrs, models_.attrUndoSnapshot);
    GridModel &grid = grid_->model();
    const int n = boxValue(Edit13);
    // Rows beyond the count keep their texts hidden, as the grid does, and show when it grows.
    RowUndoText = grid.rowText(n - 1);
    RowUndoIndex = boxValue(Edit13) - 1;
    grid.setRowText(RowUndoIndex, Edit3->text());
    BitBtn22->setEnabled(true);
}

void RowTextPanel::BitBtn22Click() {
    if (RowUndoText.isEmpty())
        return;
    grid_->model().setRowText(RowUndoIndex, RowUndoText);
    RowUndoText.clear();
    BitBtn22->setEnabled(false);
}

void RowTextPanel::BitBtn15Click() {
    if (BitBtn15->text() == kToEditMode) {
        BitBtn15->setText(kToSelectionMode);
        grid_->setEditing(true);
    } else {
        BitBtn15->setText(kToEditMode);
        grid_->setEditing(false);
    }
}

} // namespace padwright
