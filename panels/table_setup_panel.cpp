#include "table_setup_panel.h"

#include "cell_attr_panel.h"
#include "error.h"
#include "error_box.h"
#include "grid_geometry.h"
#include "grid_widget.h"
#include "integer_syntax.h"
#include "layout_text.h"
#include "panel_controls.h"
#include "up_down.h"

#include <QPushButton>
#include <QTabWidget>

namespace padwright {

TableSetupPanel::TableSetupPanel(LayoutModels &models, GridWidget *layoutGrid, QTabWidget *pages,
                                 QWidget *tablePage, QWidget *settingsPage,
                                 CellAttrPanel &attrPanel, QObject *parent)
    : QObject(parent), models_(models), grid_(layoutGrid), pages_(pages), attrPanel_(attrPanel) {
    // 表設定
    const auto row = [tablePage](int index, const QString &label, const char *name,
                                 const QString &text) {
        const int y = 16 + 32 * index;
        placeLabel(tablePage, label, QPoint(16, y + 4));
        return placeEdit(tablePage, name, text, QRect(100, y, 60, 22));
    };
    Edit6 = row(0, QStringLiteral("列数"), "Edit6", QStringLiteral("0"));
    UpDown2 = placeUpDown(Edit6, "UpDown2", 0, 100, 1, 0);
    Edit7 = row(1, QStringLiteral("行数"), "Edit7", QStringLiteral("0"));
    UpDown3 = placeUpDown(Edit7, "UpDown3", 0, 100, 1, 0);
    Edit8 = row(2, QStringLiteral("列幅"), "Edit8", QStringLiteral("10"));
    UpDown4 = placeUpDown(Edit8, "UpDown4", 10, 1000, 10, 10);
    Edit9 = row(3, QStringLiteral("行幅"), "Edit9", QStringLiteral("10"));
    UpDown5 = placeUpDown(Edit9, "UpDown5", 10, 1000, 10, 10);
    Edit10 = row(4, QStringLiteral("文字サイズ"), "Edit10", QStringLiteral("8"));
    UpDown6 = placeUpDown(Edit10, "UpDown6", 8, 72, 1, 8);
    placeLabel(tablePage, QStringLiteral("強調"), QPoint(16, 16 + 32 * 5 + 4));
    BitBtn25 = placeButton(tablePage, "BitBtn25", QStringLiteral("強調しない"),
                           QRect(100, 16 + 32 * 5, 90, 24));
    BitBtn16 = placeButton(tablePage, "BitBtn16", QStringLiteral("設定"),
                           QRect(100, 16 + 32 * 6 + 8, 77, 28),
                           QStringLiteral("下記の設定で表を作ります、既存の文字はそのままです。"));

    // 設定: 選択したセルの列幅を直接設定
    placeLabel(settingsPage, QStringLiteral("選択したセルの列幅を直接設定"), QPoint(12, 10));
    BitBtn18 =
        placeButton(settingsPage, "BitBtn18", QStringLiteral("設定"), QRect(16, 36, 50, 24),
                    QStringLiteral("選択しているセル範囲の列幅のみを右の数値の幅に設定します。"));
    placeLabel(settingsPage, QStringLiteral("列幅"), QPoint(74, 40));
    Edit11 = placeEdit(settingsPage, "Edit11", QStringLiteral("80"), QRect(106, 36, 60, 24));
    UpDown7 = placeUpDown(Edit11, "UpDown7", 10, 3000, 10, 80);
    BitBtn21 =
        placeButton(settingsPage, "BitBtn21", QStringLiteral("設定"), QRect(16, 68, 50, 24),
                    QStringLiteral("選択しているセル範囲の行幅のみを右の数値の幅に設定します。"));
    placeLabel(settingsPage, QStringLiteral("行幅"), QPoint(74, 72));
    Edit12 = placeEdit(settingsPage, "Edit12", QStringLiteral("20"), QRect(106, 68, 60, 24));
    UpDown8 = placeUpDown(Edit12, "UpDown8", 10, 3000, 10, 20);

    connect(BitBtn16, &QPushButton::clicked, this,
            [this] { guarded([this] { BitBtn16Click(); }); });
    connect(BitBtn18, &QPushButton::clicked, this,
            [this] { guarded([this] { BitBtn18Click(); }); });
    connect(BitBtn21, &QPushButton::clicked, this,
            [this] { guarded([this] { BitBtn21Click(); }); });
    connect(BitBtn25, &QPushButton::clicked, this,
            [this] { guarded([this] { attrPanel_.BitBtn13Click(BitBtn25); }); });
}

void TableSetupPanel::fitAndRepaint() {
    fitGridToCells(grid_->model());
    grid_->viewport()->update();
}

void TableSetupPanel::BitBtn16Click() {
    // Counts above 100 would reach past the attribute table: refused before anything changes.
    for (const QLineEdit *count : {Edit6, Edit7})
        if (const auto value = tryParseInteger(count->text()); value && *value > kMaxLayoutCount)
            throw gridIndexError();

    GridModel &grid = grid_->model();
    Layout &main = models_.mainLayout;
    grid.setColCount(boxValue(Edit6));
    main.props.colCount = grid.colCount();
    grid.setRowCount(boxValue(Edit7));
    main.props.rowCount = grid.rowCount();

    const int width = boxValue(Edit8);
    for (int c = 0; c < grid.colCount(); ++c)
        grid.setColWidth(c, unitsToPixels(width));
    main.props.colWidthUnits = width;

    const int height = boxValue(Edit9);
    for (int r = 0; r < grid.rowCount(); ++r)
        grid.setRowHeight(r, unitsToPixels(height));
    main.props.rowHeightUnits = height;

    const int size = boxValue(Edit10);
    const bool bold = BitBtn25->text() == u"強調する";
    for (int c = 0; c < grid.colCount(); ++c) {
        for (int r = 0; r < grid.rowCount(); ++r) {
            CellAttr &a = main.attrs[static_cast<size_t>(c)][static_cast<size_t>(r)];
            a.fontSize = size;
            a.bold = bold;
        }
    }
    main.props.bold = bold;
    fitAndRepaint();
}

void TableSetupPanel::BitBtn18Click() {
    const int width = unitsToPixels(boxValue(Edit11));
    GridModel &grid = grid_->model();
    const GridRect sel = grid.selection();
    for (int c = sel.left; c <= sel.right; ++c)
        grid.setColWidth(c, width);
    fitAndRepaint();
}

void TableSetupPanel::BitBtn21Click() {
    const int height = unitsToPixels(boxValue(Edit12));
    GridModel &grid = grid_->model();
    const GridRect sel = grid.selection();
    for (int r = sel.top; r <= sel.bottom; ++r)
        grid.setRowHeight(r, height);
    fitAndRepaint();
}

void TableSetupPanel::showTableProps() {
    const TableProps &p = models_.mainLayout.props;
    Edit7->setText(integerText(p.rowCount));
    Edit9->setText(integerText(p.rowHeightUnits));
    Edit12->setText(integerText(p.rowHeightUnits));
    Edit10->setText(integerText(p.fontSize));
    attrPanel_.Edit2->setText(integerText(p.fontSize));
    Edit6->setText(integerText(p.colCount));
    Edit8->setText(integerText(p.colWidthUnits));
    Edit11->setText(integerText(p.colWidthUnits));
    pages_->setCurrentIndex(0);
    takeAttrUndoSnapshot(models_.mainLayout.attrs, models_.attrUndoSnapshot);
}

void TableSetupPanel::refreshLayoutView() {
    showTableProps();
    fitAndRepaint();
}

} // namespace padwright
