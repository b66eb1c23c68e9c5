#include "row_text_panel.h"

#include "error_box.h"
#include "grid_widget.h"
#include "integer_syntax.h"
#include "panel_controls.h"
#include "single_line_validator.h"
#include "stepper.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

namespace padwright {

namespace {

const QString kToEditMode = QStringLiteral("編集モードへ");
const QString kToSelectionMode = QStringLiteral("選択モードへ");

} // namespace

RowTextPanel::RowTextPanel(LayoutDocuments &layouts, GridWidget *layoutGrid, QWidget *page,
                           QPushButton *editModeButton, QObject *parent)
    : QObject(parent), editModeButton(editModeButton), layouts_(layouts), grid_(layoutGrid) {
    placeLabel(page, QStringLiteral("文字"), QPoint(4, 242));
    rowTextEdit = placeEdit(page, "rowTextEdit", QString(), QRect(4, 260, 230, 24));
    nameBy(rowTextEdit, QStringLiteral("文字"));
    keepSingleLine(rowTextEdit);
    const QString rowHint =
        QStringLiteral("この数値の行に対してデータの変更をします通常は変更しないで下さい。");
    rowNumberEdit =
        placeEdit(page, "rowNumberEdit", QStringLiteral("1"), QRect(4, 292, 40, 22), rowHint);
    nameBy(rowNumberEdit, QStringLiteral("行目"));
    rowNumberStepper = placeStepper(rowNumberEdit, "rowNumberStepper", 1, 25, 1, 1, rowHint);
    placeLabel(page, QStringLiteral("行目"), QPoint(66, 296));
    setRowTextButton =
        placeButton(page, "setRowTextButton", QStringLiteral("設定"), QRect(110, 292, 40, 22),
                    QStringLiteral("下記の一行分の文字を一括して右の表示の行に設定します。"));
    undoRowTextButton =
        placeButton(page, "undoRowTextButton", QStringLiteral("取消"), QRect(154, 292, 40, 22),
                    QStringLiteral("直前の文字の設定で行った設定を取り消します。"));
    undoRowTextButton->setEnabled(false);

    // The box shows its row as it is, however the row changes, unless the user's own typing is
    // in it: that is what 設定 is for.
    connect(rowTextEdit, &QLineEdit::textEdited, this, [this] { typed_ = true; });
    for (LayoutDocument *document : layouts_.documents()) {
        connect(document, &LayoutDocument::changed, this,
                [this, document](LayoutDocument::ChangeKinds kinds) {
                    if (!(kinds & LayoutDocument::LayoutChanged))
                        return; // the selection, the history's names, the file
                    // What 取消 would put back is the row before this panel's own last change:
                    // any other change (a command, an undo or redo, a read) makes it stale.
                    if (!ownEdit_)
                        forgetRowUndo();
                    if (kinds & LayoutDocument::PartChanged) // sizes only: the row's text stays
                        return;
                    const LayoutHistory::Region &cells = document->changedCells();
                    const bool rowTouched = cells.whole || cells.isEmpty() ||
                                            (shownRow_ >= cells.top && shownRow_ <= cells.bottom);
                    if (layouts_.isShown(*document) && rowTouched)
                        refreshShownRow();
                });
    }
    connect(&layouts_, &LayoutDocuments::currentDocumentChanged, this,
            &RowTextPanel::refreshShownRow);

    connect(setRowTextButton, &QPushButton::clicked, this,
            [this] { guarded([this] { setRowText(); }); });
    connect(undoRowTextButton, &QPushButton::clicked, this,
            [this] { guarded([this] { undoRowText(); }); });
    connect(editModeButton, &QPushButton::clicked, this,
            [this] { guarded([this] { toggleEditMode(); }); });
}

// The row comes in from 0 and is shown from 1, so row 4 reads "5". typed_ has to fall before the
// refresh, which would otherwise return early and leave the old typing beside the new number.
void RowTextPanel::showRow(int row) {
    shownRow_ = row;
    typed_ = false;
    rowNumberEdit->setText(integerText(row + 1));
    refreshShownRow();
}

void RowTextPanel::refreshShownRow() {
    if (shownRow_ < 0 || typed_)
        return;
    const QString text = grid_->model().rowText(shownRow_);
    // setText does not emit textEdited, so filling the box here leaves typed_ down. Equal text is
    // skipped because setText would move the cursor and drop the box's own undo.
    if (text != rowTextEdit->text())
        rowTextEdit->setText(text);
}

void RowTextPanel::setRowText() {
    const QScopedValueRollback own(ownEdit_, true);
    layouts_.shownDocument().edit(QStringLiteral("行の設定"), [this](Layout &layout) {
        GridModel &grid = layout.grid;
        const int n = boxValue(rowNumberEdit);
        // Rows beyond the count keep their texts hidden, as the grid does, and show when it
        // grows.
        rowUndoText = grid.rowText(n - 1);
        rowUndoIndex = n - 1;
        // The box follows the row it set from now on.
        shownRow_ = rowUndoIndex;
        typed_ = false;
        grid.setRowText(rowUndoIndex, rowTextEdit->text());
    });
    undoRowTextButton->setEnabled(true);
}

void RowTextPanel::undoRowText() {
    if (rowUndoText.isEmpty())
        return;
    const QScopedValueRollback own(ownEdit_, true);
    layouts_.shownDocument().edit(QStringLiteral("行の取消"), [this](Layout &layout) {
        layout.grid.setRowText(rowUndoIndex, rowUndoText);
    });
    rowUndoText.clear();
    undoRowTextButton->setEnabled(false);
}

// An empty rowUndoText is enough to make undoRowText return at once, so rowUndoIndex may keep its
// old value.
void RowTextPanel::forgetRowUndo() {
    rowUndoText.clear();
    undoRowTextButton->setEnabled(false);
}

// The caption is the only record of the mode, and it names the mode a click leads to, not the
// present one. A caption other than kToEditMode takes the second branch and turns editing off.
void RowTextPanel::toggleEditMode() {
    if (editModeButton->text() == kToEditMode) {
        editModeButton->setText(kToSelectionMode);
        grid_->setEditing(true);
    } else {
        editModeButton->setText(kToEditMode);
        grid_->setEditing(false);
    }
}

} // namespace padwright
