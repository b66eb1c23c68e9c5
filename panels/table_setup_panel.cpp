/*
 * Fills two groups of boxes from the shown document's table properties and turns button clicks
 * into named edits of that document. Values come in through showPropsInBoxes, which stores a copy
 * in shownProps_ and writes it to whichever boxes exist; each build method repeats the write for
 * boxes made later. Values go out through makeTable and the two selection methods, which read
 * their boxes first and then change the layout inside one edit call. During that call ownEdit_
 * keeps the document's change signal from rewriting the boxes.
 */
#include "table_setup_panel.h"

#include "error.h"
#include "error_box.h"
#include "grid_geometry.h"
#include "grid_widget.h"
#include "integer_syntax.h"
#include "layout_text.h"
#include "panel_controls.h"
#include "stepper.h"

#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>

namespace padwright {

TableSetupPanel::TableSetupPanel(LayoutDocuments &layouts, GridWidget *layoutGrid,
                                 QTabWidget *pages, QObject *parent)
    : QObject(parent), layouts_(layouts), grid_(layoutGrid), pages_(pages) {
    // The boxes show the table's properties as any change other than their own leaves them
    // (a command, an undo or redo, a recovery).
    for (LayoutDocument *document : layouts_.documents())
        connect(document, &LayoutDocument::changed, this,
                [this, document](LayoutDocument::ChangeKinds kinds) {
                    // A change in a document that is not shown is passed over, since
                    // showPropsInBoxes reads the shown one.
                    if ((kinds & LayoutDocument::TableChanged) && !ownEdit_ &&
                        layouts_.isShown(*document))
                        showPropsInBoxes();
                });
}

void TableSetupPanel::buildTablePage(QWidget *tablePage) {
    const auto row = [tablePage](int index, const QString &label, const char *name,
                                 const QString &text) {
        // Rows stand 32 pixels apart from 16 down: index 2 gives y 80, with its label at 84.
        const int y = 16 + 32 * index;
        placeLabel(tablePage, label, QPoint(16, y + 4));
        QLineEdit *edit = placeEdit(tablePage, name, text, QRect(100, y, 60, 22));
        // Named before the edit is returned, because placeStepper copies the accessible name once,
        // at creation.
        nameBy(edit, label);
        return edit;
    };
    colCountEdit = row(0, QStringLiteral("列数"), "colCountEdit", QStringLiteral("0"));
    colCountStepper = placeStepper(colCountEdit, "colCountStepper", 0, 100, 1, 0);
    rowCountEdit = row(1, QStringLiteral("行数"), "rowCountEdit", QStringLiteral("0"));
    rowCountStepper = placeStepper(rowCountEdit, "rowCountStepper", 0, 100, 1, 0);
    colWidthEdit = row(2, QStringLiteral("列幅"), "colWidthEdit", QStringLiteral("10"));
    colWidthStepper = placeStepper(colWidthEdit, "colWidthStepper", 10, 1000, 10, 10);
    rowHeightEdit = row(3, QStringLiteral("行幅"), "rowHeightEdit", QStringLiteral("10"));
    rowHeightStepper = placeStepper(rowHeightEdit, "rowHeightStepper", 10, 1000, 10, 10);
    tableFontSizeEdit =
        row(4, QStringLiteral("文字サイズ"), "tableFontSizeEdit", QStringLiteral("8"));
    tableFontSizeStepper = placeStepper(tableFontSizeEdit, "tableFontSizeStepper", 8, 72, 1, 8);
    // The emphasis line has no edit and so bypasses the row helper, but keeps its spacing: index 5
    // puts the button at y 176 and the label at 180.
    placeLabel(tablePage, QStringLiteral("強調"), QPoint(16, 16 + 32 * 5 + 4));
    tableBoldButton = placeButton(tablePage, "tableBoldButton", QStringLiteral("強調しない"),
                                  QRect(100, 16 + 32 * 5, 90, 24));
    makeTableButton = placeButton(
        tablePage, "makeTableButton", QStringLiteral("設定"), QRect(100, 16 + 32 * 6 + 8, 77, 28),
        QStringLiteral("下記の設定で表を作ります、既存の文字はそのままです。"));
    connect(makeTableButton, &QPushButton::clicked, this,
            [this] { guarded([this] { makeTable(); }); });
    // The click changes no text here; the label changes through the signal's receiver, and
    // makeTable later reads it as the bold setting.
    connect(tableBoldButton, &QPushButton::clicked, this,
            [this] { guarded([this] { emit boldToggled(tableBoldButton); }); });
    // Properties shown before this page was built replace the first values now; with none stored,
    // the 0, 10 and 8 given above stay.
    showShownProps();
}

void TableSetupPanel::buildSettingsGroup(QWidget *settingsPage) {
    // 選択したセルの列幅を直接設定
    placeLabel(settingsPage, QStringLiteral("選択したセルの列幅を直接設定"), QPoint(12, 10));
    setSelectedColWidthButton = placeButton(
        settingsPage, "setSelectedColWidthButton", QStringLiteral("設定"), QRect(16, 36, 50, 24),
        QStringLiteral("選択しているセル範囲の列幅のみを右の数値の幅に設定します。"));
    placeLabel(settingsPage, QStringLiteral("列幅"), QPoint(74, 40));
    selectedColWidthEdit = placeEdit(settingsPage, "selectedColWidthEdit", QStringLiteral("80"),
                                     QRect(106, 36, 60, 24));
    nameBy(selectedColWidthEdit, QStringLiteral("列幅"));
    selectedColWidthStepper =
        placeStepper(selectedColWidthEdit, "selectedColWidthStepper", 10, 3000, 10, 80);
    setSelectedRowHeightButton = placeButton(
        settingsPage, "setSelectedRowHeightButton", QStringLiteral("設定"), QRect(16, 68, 50, 24),
        QStringLiteral("選択しているセル範囲の行幅のみを右の数値の幅に設定します。"));
    placeLabel(settingsPage, QStringLiteral("行幅"), QPoint(74, 72));
    selectedRowHeightEdit = placeEdit(settingsPage, "selectedRowHeightEdit", QStringLiteral("20"),
                                      QRect(106, 68, 60, 24));
    nameBy(selectedRowHeightEdit, QStringLiteral("行幅"));
    selectedRowHeightStepper =
        placeStepper(selectedRowHeightEdit, "selectedRowHeightStepper", 10, 3000, 10, 20);

    connect(setSelectedColWidthButton, &QPushButton::clicked, this,
            [this] { guarded([this] { setSelectedColWidths(); }); });
    connect(setSelectedRowHeightButton, &QPushButton::clicked, this,
            [this] { guarded([this] { setSelectedRowHeights(); }); });
    // Runs once both edits exist, as showShownProps tests only the width edit before writing to
    // both.
    showShownProps();
}

void TableSetupPanel::makeTable() {
    // Counts above 100 would reach past the attribute table: refused before anything changes.
    for (const QLineEdit *count : {colCountEdit, rowCountEdit})
        if (const auto value = tryParseInteger(count->text()); value && *value > kMaxLayoutCount)
            throw tableCountLimitError();
    // Every box is read before anything changes: a bad one changes nothing.
    const int colCount = boxValue(colCountEdit);
    const int rowCount = boxValue(rowCountEdit);
    const int width = boxValue(colWidthEdit);
    const int height = boxValue(rowHeightEdit);
    const int size = boxValue(tableFontSizeEdit);
    // The setting is read from the button's label: exactly 強調する means bold, and the initial 強調しない
    // gives false.
    const bool bold = tableBoldButton->text() == u"強調する";
    // Restored on return and on a throw alike, so a failed edit does not leave the panel ignoring
    // later changes.
    const QScopedValueRollback own(ownEdit_, true);
    layouts_.shownDocument().edit(QStringLiteral("表設定"), [&](Layout &main) {
        GridModel &grid = main.grid;
        grid.setColCount(colCount);
        // Taken back from the grid, not from the box, so the properties record the count the grid
        // reports.
        main.props.colCount = grid.colCount();
        grid.setRowCount(rowCount);
        main.props.rowCount = grid.rowCount();

        // Runs after the counts are set, so added columns get the width too. The grid takes pixels
        // while the properties keep layout units, which the boxes show again without conversion.
        for (int c = 0; c < grid.colCount(); ++c)
            grid.setColWidth(c, unitsToPixels(width));
        main.props.colWidthUnits = width;

        for (int r = 0; r < grid.rowCount(); ++r)
            grid.setRowHeight(r, unitsToPixels(height));
        main.props.rowHeightUnits = height;

        for (int c = 0; c < grid.colCount(); ++c) {
            for (int r = 0; r < grid.rowCount(); ++r) {
                // The table is indexed column first, then row. The loops stop at the grid's
                // counts, so entries outside the table are not touched.
                CellAttr &a = main.attrs[static_cast<size_t>(c)][static_cast<size_t>(r)];
                a.fontSize = size;
                a.bold = bold;
            }
        }
        main.props.bold = bold;
    });
}

void TableSetupPanel::setSelectedColWidths() {
    // Read and converted before the edit starts, so a box that does not hold an integer leaves the
    // document as it was.
    const int width = unitsToPixels(boxValue(selectedColWidthEdit));
    // A TableChanged signal from this edit would otherwise put the table's general width over the
    // number the user typed.
    const QScopedValueRollback own(ownEdit_, true);
    layouts_.shownDocument().edit(QStringLiteral("列幅の設定"), [&](Layout &layout) {
        GridModel &grid = layout.grid;
        // Both ends belong to the selection: left 2 and right 4 set columns 2, 3 and 4. Only the
        // grid is changed; props.colWidthUnits stays the width of the table as a whole.
        const GridRect sel = grid.selection();
        for (int c = sel.left; c <= sel.right; ++c)
            grid.setColWidth(c, width);
    });
}

void TableSetupPanel::setSelectedRowHeights() {
    const int height = unitsToPixels(boxValue(selectedRowHeightEdit));
    const QScopedValueRollback own(ownEdit_, true);
    layouts_.shownDocument().edit(QStringLiteral("行高の設定"), [&](Layout &layout) {
        GridModel &grid = layout.grid;
        const GridRect sel = grid.selection();
        // The bottom row is included, so a selection of one row, with top equal to bottom, still
        // sets that row.
        for (int r = sel.top; r <= sel.bottom; ++r)
            grid.setRowHeight(r, height);
    });
}

void TableSetupPanel::showTableProps() {
    showPropsInBoxes();
    // Comes after the values are stored, so if bringing the page forward builds it, buildTablePage
    // already finds them in shownProps_.
    pages_->setCurrentIndex(0);
}

void TableSetupPanel::showPropsInBoxes() {
    // A copy, so the values remain available to a group built later, even if the document has
    // changed by then.
    shownProps_ = layouts_.shownDocument().layout().props;
    // Sent whether or not the boxes exist, so a listener learns the font size before this page is
    // built.
    emit tableFontSizeShown(shownProps_->fontSize);
    showShownProps();
}

void TableSetupPanel::showShownProps() {
    if (!shownProps_)
        return; // the boxes keep their first values
    const TableProps &p = *shownProps_;
    // One pointer stands for the whole page: buildTablePage creates all five edits before it calls
    // this method.
    if (colCountEdit) {
        rowCountEdit->setText(integerText(p.rowCount));
        rowHeightEdit->setText(integerText(p.rowHeightUnits));
        tableFontSizeEdit->setText(integerText(p.fontSize));
        colCountEdit->setText(integerText(p.colCount));
        colWidthEdit->setText(integerText(p.colWidthUnits));
    }
    // Tested apart from the table page, because the two groups are built separately and either may
    // exist alone. These boxes start from the table's general sizes, not from those of the
    // selected cells.
    if (selectedColWidthEdit) {
        selectedRowHeightEdit->setText(integerText(p.rowHeightUnits));
        selectedColWidthEdit->setText(integerText(p.colWidthUnits));
    }
}

} // namespace padwright
