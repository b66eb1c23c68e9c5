/*
 * Presents the grid to assistive technology as a table of cells. GridAccessible answers for the
 * table and creates a cell's interface when it is first asked for, registers it with QAccessible
 * and keeps its id in cells_ for later requests. A cell stores just its position and reads the
 * grid at each question. The ids must be released here, which the destructor and modelChange do.
 * Two free functions at the end work out which cells a selection change touches and describe a
 * cell's look in words.
 */
#include "grid_accessible.h"

#include "color_text.h"
#include "contrast.h"
#include "grid_widget.h"

#include <QPointer>

namespace padwright {

namespace {

// Row 2, column 3 gives 2 * 65536 + 3 = 131075. modelChange takes the key apart again, so columns
// must stay below 65536 and rows below 32768 to fit an int.
int cellKey(int row, int column) {
    return row * 65536 + column;
}

// One cell: its text is its name, its look its description; it reads the grid when asked, so
// it never holds an old text.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    GridCellAccessible(GridWidget *grid, int row, int column)
        : grid_(grid), row_(row), column_(column) {}

    // A client may still hold a cell after the grid has shrunk or been destroyed; methods that
    // read the cell's contents check this first.
    bool isValid() const override {
        return grid_ && row_ < grid_->model().rowCount() && column_ < grid_->model().colCount();
    }
    // A cell has no QObject of its own, so QAccessible can find it by its registered id alone.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
    void *interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: with two base classes the table cell part lies at another address than
        // the object, and a void pointer cannot adjust itself later.
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface *>(this)
                   : nullptr;
    }
    QAccessibleInterface *parent() const override {
        return grid_ ? QAccessible::queryAccessibleInterface(grid_.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        if (!isValid())
            return {};
        switch (kind) {
        case QAccessible::Name: {
            // A cell without text (a palette's swatch) is named by what it shows.
            const QString text = grid_->model().cell(column_, row_);
            return text.isEmpty() ? grid_->cellDescription(column_, row_) : text;
        }
        case QAccessible::Value:
            // Unlike the name, the value stays empty for a cell without text.
            return grid_->model().cell(column_, row_);
        case QAccessible::Description:
            return grid_->cellDescription(column_, row_);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect cell = grid_->visualCellRect(column_, row_);
        // The cell's rectangle is relative to the viewport, while accessibility clients expect
        // screen coordinates.
        return QRect(grid_->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.focusable = true;
        state.selectable = true;
        const GridModel &model = grid_->model();
        // The model keeps a selection even while the grid does not show one, so both are asked, as
        // in the table's own selection methods.
        state.selected = grid_->selectionShown() && model.selection().contains(column_, row_);
        state.focused = grid_->hasFocus() && model.col() == column_ && model.row() == row_;
        // A cell scrolled out of view still exists for clients and is marked invisible.
        if (!grid_->viewport()->rect().intersects(grid_->visualCellRect(column_, row_)))
            state.invisible = true;
        return state;
    }

    // The table cell.
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    // Becomes null when the grid is destroyed, which isValid relies on.
    QPointer<GridWidget> grid_;
    int row_;
    int column_;
};

} // namespace

GridAccessible::GridAccessible(GridWidget *grid) : QAccessibleWidget(grid, QAccessible::Table) {}

// Deletes the cells through QAccessible, which owns registered interfaces and drops their ids
// along with them.
GridAccessible::~GridAccessible() {
    for (const QAccessible::Id id : std::as_const(cells_))
        QAccessible::deleteAccessibleInterface(id);
}

GridWidget *GridAccessible::grid() const {
    // Holds because the constructor accepts nothing but a GridWidget.
    return static_cast<GridWidget *>(widget());
}

void *GridAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

int GridAccessible::rowCount() const {
    return grid()->model().rowCount();
}

int GridAccessible::columnCount() const {
    return grid()->model().colCount();
}

int GridAccessible::childCount() const {
    return rowCount() * columnCount();
}

// Takes the row first, while the grid's own calls take the column first. The same cell yields the
// same interface until modelChange removes it, so clients can compare and keep what they get.
QAccessibleInterface *GridAccessible::cellAt(int row, int column) const {
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    const int key = cellKey(row, column);
    if (const auto found = cells_.constFind(key); found != cells_.constEnd())
        return QAccessible::accessibleInterface(*found);
    auto *cell = new GridCellAccessible(grid(), row, column);
    // The id is stored rather than the pointer, as QAccessible owns the interface from here on and
    // finds it by id.
    cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

// Children are numbered row by row: with 4 columns, index 6 is row 6 / 4 = 1, column 6 % 4 = 2. A
// grid without columns returns before the division.
QAccessibleInterface *GridAccessible::child(int index) const {
    const int columns = columnCount();
    if (index < 0 || columns == 0 || index >= childCount())
        return nullptr;
    return cellAt(index / columns, index % columns);
}

// The reverse of child: row 1, column 2 of 4 columns gives 1 * 4 + 2 = 6. Null, or an interface
// that is not a table cell, gives -1.
int GridAccessible::indexOfChild(const QAccessibleInterface *child) const {
    const auto *cell =
        child ? const_cast<QAccessibleInterface *>(child)->tableCellInterface() : nullptr;
    if (!cell)
        return -1;
    return cell->rowIndex() * columnCount() + cell->columnIndex();
}

// The point comes in screen coordinates. A negative column or row from mouseCoord yields no child.
QAccessibleInterface *GridAccessible::childAt(int x, int y) const {
    const QPoint at = grid()->viewport()->mapFromGlobal(QPoint(x, y));
    const GridCoord cell = grid()->mouseCoord(at);
    return cell.col >= 0 && cell.row >= 0 ? cellAt(cell.row, cell.col) : nullptr;
}

QString GridAccessible::text(QAccessible::Text kind) const {
    // Without an accessible name of its own the table is announced by its object name.
    if (kind == QAccessible::Name && grid()->accessibleName().isEmpty())
        return grid()->objectName();
    return QAccessibleWidget::text(kind);
}

int GridAccessible::selectedCellCount() const {
    if (!grid()->selectionShown())
        return 0;
    const GridRect s = grid()->model().selection();
    // Both ends belong to the selection: columns 1 to 3 and rows 0 to 1 make 3 * 2 = 6 cells.
    return (s.right - s.left + 1) * (s.bottom - s.top + 1);
}

// Creates interfaces for selected cells not asked for before, so a large selection fills cells_.
// Positions outside the grid come back null from cellAt and are left out.
QList<QAccessibleInterface *> GridAccessible::selectedCells() const {
    QList<QAccessibleInterface *> cells;
    if (!grid()->selectionShown())
        return cells;
    const GridRect s = grid()->model().selection();
    for (int row = s.top; row <= s.bottom; ++row)
        for (int column = s.left; column <= s.right; ++column)
            if (QAccessibleInterface *cell = cellAt(row, column))
                cells << cell;
    return cells;
}

// A column counts as selected when the selection covers its full height: in a grid of 3 rows, from
// row 0 to row 2.
bool GridAccessible::isColumnSelected(int column) const {
    const GridRect s = grid()->model().selection();
    return grid()->selectionShown() && s.top == 0 && s.bottom == rowCount() - 1 &&
           column >= s.left && column <= s.right;
}

bool GridAccessible::isRowSelected(int row) const {
    const GridRect s = grid()->model().selection();
    return grid()->selectionShown() && s.left == 0 && s.right == columnCount() - 1 &&
           row >= s.top && row <= s.bottom;
}

QList<int> GridAccessible::selectedColumns() const {
    QList<int> columns;
    for (int column = 0; column < columnCount(); ++column)
        if (isColumnSelected(column))
            columns << column;
    return columns;
}

QList<int> GridAccessible::selectedRows() const {
    QList<int> rows;
    for (int row = 0; row < rowCount(); ++row)
        if (isRowSelected(row))
            rows << row;
    return rows;
}

int GridAccessible::selectedColumnCount() const {
    return int(selectedColumns().size());
}

int GridAccessible::selectedRowCount() const {
    return int(selectedRows().size());
}

QString GridAccessible::columnDescription(int column) const {
    // Counted from 1 for the listener: column 0 reads "1列".
    return QStringLiteral("%1列").arg(column + 1);
}

QString GridAccessible::rowDescription(int row) const {
    return QStringLiteral("%1行").arg(row + 1);
}

// The event's details are not used; the current counts decide, so the model must already have its
// new size when this is called.
void GridAccessible::modelChange(QAccessibleTableModelChangeEvent *) {
    // Cells read the grid when asked: those past the new counts are no longer valid, and go.
    for (auto cell = cells_.begin(); cell != cells_.end();) {
        const int row = cell.key() / 65536;
        const int column = cell.key() % 65536;
        if (row >= rowCount() || column >= columnCount()) {
            QAccessible::deleteAccessibleInterface(cell.value());
            // erase returns the next entry; advancing the erased iterator instead would be
            // invalid.
            cell = cells_.erase(cell);
        } else {
            ++cell;
        }
    }
}

// Returning null for other classes lets QAccessible go on to its other factories.
QAccessibleInterface *gridAccessibleFactory(const QString &className, QObject *object) {
    if (className == QLatin1String("padwright::GridWidget") && object && object->isWidgetType())
        return new GridAccessible(static_cast<GridWidget *>(object));
    return nullptr;
}

// Lists cells that left the selection first, then those that joined it. Moving from columns 0 to 1
// to columns 1 to 2 in row 0 gives column 0 as deselected and column 2 as selected; column 1 is in
// both and not told. No rectangle counts as no cells.
std::vector<CellSelectionChange> selectionChanges(const std::optional<GridRect> &before,
                                                  const std::optional<GridRect> &after, int cols,
                                                  int rows) {
    constexpr qint64 kMostCellsTold = 32;
    const auto span = [](const std::optional<GridRect> &rect) {
        return rect ? qint64(rect->right - rect->left + 1) * (rect->bottom - rect->top + 1) : 0;
    };
    std::vector<CellSelectionChange> changes;
    // Overlapping cells count twice here: 16 before and 20 after make 36, and the result is empty.
    // A caller cannot tell that from no change by the list alone.
    if (span(before) + span(after) > kMostCellsTold)
        return changes;
    const auto inside = [](const std::optional<GridRect> &rect, int col, int row) {
        return rect && rect->contains(col, row);
    };
    // The cells of `from` not in `other`, each told as `selected`.
    const auto add = [&](const std::optional<GridRect> &from, const std::optional<GridRect> &other,
                         bool selected) {
        if (!from)
            return;
        // Clipped to the present grid, since the earlier selection may reach past rows or columns
        // that are gone.
        for (int row = std::max(from->top, 0); row <= std::min(from->bottom, rows - 1); ++row)
            for (int col = std::max(from->left, 0); col <= std::min(from->right, cols - 1); ++col)
                if (!inside(other, col, row))
                    changes.push_back({col, row, selected});
    };
    add(before, after, false);
    add(after, before, true);
    return changes;
}

// attrs is indexed by column, then row, and each column's own length is checked. A position
// outside gives an empty text.
QString cellLookText(const Layout &layout, int col, int row) {
    if (col < 0 || row < 0 || col >= int(layout.attrs.size()) ||
        row >= int(layout.attrs[size_t(col)].size()))
        return QString();
    const CellAttr &attr = layout.attrs[size_t(col)][size_t(row)];
    // The last place is filled with an empty string for a cell that is not bold, or its marker
    // would stay in the text.
    return QStringLiteral("文字色 %1、背景色 %2、サイズ %3%4")
        .arg(webColorText(resolveSystemColor(attr.fontColor)),
             webColorText(resolveSystemColor(attr.backColor)))
        .arg(attr.fontSize)
        .arg(attr.bold ? QStringLiteral("、強調") : QString());
}

} // namespace padwright
