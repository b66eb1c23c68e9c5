#pragma once

#include <QAccessibleWidget>

#include <QHash>

#include "grid_model.h"
#include "layouts.h"

#include <optional>
#include <vector>

namespace padwright {

class GridWidget;

// The grid as a screen reader reads it (AT-SPI on Linux, UI Automation on Windows): a table
// with its row and column counts, each cell's text and, as its description, its look in words
// (the grid's cell describer: colours, size, emphasis); the current cell is the focused one and
// the selection the selected cells.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(GridWidget *grid);
    ~GridAccessible() override;

    void *interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QString text(QAccessible::Text kind) const override;

    // The table.
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int columnCount() const override;
    int rowCount() const override;
    int selectedCellCount() const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

    GridWidget *grid() const;

private:
    mutable QHash<int, QAccessible::Id> cells_; // by row * 65536 + column
};

// A layout's cell's look in words, as a screen reader says it after the text:
// "文字色 #FF0000、背景色 #FFFF00、サイズ 28、強調"; empty outside the layout.
QString cellLookText(const Layout &layout, int col, int row);

// A cell the selection took in (selected) or let go, as readers that follow the cells' own state
// (AT-SPI) are told of it.
struct CellSelectionChange {
    int col = 0;
    int row = 0;
    bool selected = false;
    friend bool operator==(const CellSelectionChange &, const CellSelectionChange &) = default;
};

// The cells of a cols x rows grid whose selection differs between two selections (none: no
// selection shown), row by row, those let go first; none at all when the two span more cells
// than a person reads one by one (a whole column, the whole table): then the change within the
// grid is all that is told.
std::vector<CellSelectionChange> selectionChanges(const std::optional<GridRect> &before,
                                                  const std::optional<GridRect> &after, int cols,
                                                  int rows);

// Made for every GridWidget once accessibility is asked for (QAccessible::installFactory).
QAccessibleInterface *gridAccessibleFactory(const QString &className, QObject *object);

} // namespace padwright
