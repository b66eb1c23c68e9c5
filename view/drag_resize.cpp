/*
 * Turns the pointer's place over the grid into a cursor shape, and a drag from there into new
 * column widths and row heights. The shape links the two: startDrag derives the kind of drag from
 * it and saves the sizes, then dragStep scales those saved sizes at each move. Since steps start
 * from the press and not from the step before, rounding does not add up and returning to the start
 * point restores the sizes.
 */
#include "drag_resize.h"

#include "grid_geometry.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace padwright {

// The order of the tests decides: in the bottom right cell a point inside both edges becomes first
// SizeHor, then SizeVer, and at last the diagonal shape.
Qt::CursorShape pointerShapeAt(const GridModel &grid, int x, int y, int col, int row) {
    const int lastCol = grid.colCount() - 1;
    const int lastRow = grid.rowCount() - 1;
    Qt::CursorShape shape = row == 2 ? Qt::PointingHandCursor : Qt::ArrowCursor;
    if (col == 0 && isNearEdge(y, rowEdgePos(grid, row)))
        shape = Qt::SplitVCursor;
    if (row == 0 && isNearEdge(x, colEdgePos(grid, col)))
        shape = Qt::SplitHCursor;
    // Placed after the split test, so that in the first row the last column's border resizes the
    // table and not the selection.
    if (col == lastCol && isInsideEdge(x, colEdgePos(grid, lastCol)))
        shape = Qt::SizeHorCursor;
    if (row == lastRow && isInsideEdge(y, rowEdgePos(grid, lastRow)))
        shape = Qt::SizeVerCursor;
    if (col == lastCol && row == lastRow && isNearEdge(x, colEdgePos(grid, lastCol)) &&
        isNearEdge(y, rowEdgePos(grid, lastRow)))
        shape = Qt::SizeFDiagCursor;
    return shape;
}

// Must agree with pointerShapeAt: a shape without a case here, such as the hand or the arrow,
// starts no drag.
DragKind dragKindFor(Qt::CursorShape shape) {
    switch (shape) {
    case Qt::SizeFDiagCursor:
        return DragKind::Table;
    case Qt::SizeHorCursor:
        return DragKind::AllColumns;
    case Qt::SizeVerCursor:
        return DragKind::AllRows;
    case Qt::SplitHCursor:
        return DragKind::SelectedColumns;
    case Qt::SplitVCursor:
        return DragKind::SelectedRows;
    default:
        return DragKind::None;
    }
}

// With s = 50, g = 300 and 30 pixels of travel to the right, d is -30, the share 30 * 50 / 300 = 5
// and the result 55. The division drops fractions, so a small size may not change at first: 10 *
// 20 / 300 gives 0.
int scaledSize(int s, int d, int g) {
    if (g == 0 || d == 0)
        return s; // nothing to measure against, or nothing moved
    const std::int64_t sign = (d > 0) - (d < 0);
    // Widened before the negation, as the smallest int has no positive counterpart in 32 bits; the
    // product below needs the room too.
    const std::int64_t magnitude = d < 0 ? -std::int64_t{d} : std::int64_t{d};
    const std::int64_t share = magnitude * s / g;
    const std::int64_t size = std::int64_t{s} - sign * share;
    // Never below a pixel: the rule multiplies from the size, so 0 could never grow again.
    return static_cast<int>(std::clamp<std::int64_t>(size, 1, INT_MAX));
}

void startDrag(DragState &drag, const GridModel &grid, QSize control, Qt::CursorShape shape, int x,
               int y) {
    // Set even when it is None, which ends an earlier drag as far as dragStep is concerned; the
    // saved sizes then stay as they were.
    drag.kind = dragKindFor(shape);
    if (drag.kind == DragKind::None)
        return;
    drag.savedColWidths = grid.colWidths();
    drag.savedRowHeights = grid.rowHeights();
    drag.control = control;
    drag.startX = x;
    drag.startY = y;
}

namespace {

// Sizes first to last (clipped to the count) scaled from the sizes saved at the press; a size
// not saved scales from its current value.
void scaleSizes(std::vector<int> &sizes, const std::vector<int> &savedSizes, int first, int last,
                int delta, int extent) {
    // first must not be negative, since it is used as an index unchecked; last may lie past the
    // end.
    for (int i = first; i <= last && i < static_cast<int>(sizes.size()); ++i) {
        const auto at = static_cast<size_t>(i);
        sizes[at] = scaledSize(at < savedSizes.size() ? savedSizes[at] : sizes[at], delta, extent);
    }
}

// Sets the sizes a step changed as one geometry change: views refit once, not once a size.
void setChangedGeometry(GridModel &grid, const GridModel::Geometry &geometry) {
    // Steps too short to change a whole pixel leave the geometry equal, and the grid is not
    // touched.
    if (geometry != grid.geometry())
        grid.setGeometry(geometry);
}

} // namespace

// A travel of 0 writes the saved sizes back, so a drag of one edge holds the other direction at
// its sizes from the press.
void scaleTable(GridModel &grid, const DragState &drag, int dx, int dy) {
    GridModel::Geometry geometry = grid.geometry();
    scaleSizes(geometry.rowHeights, drag.savedRowHeights, 0, grid.rowCount() - 1, dy,
               drag.control.height());
    scaleSizes(geometry.colWidths, drag.savedColWidths, 0, grid.colCount() - 1, dx,
               drag.control.width());
    setChangedGeometry(grid, geometry);
}

// Works on a copy of the current geometry, so columns outside left to right keep their present
// widths. The top and bottom of lines play no part.
void scaleSelectedCols(GridModel &grid, const DragState &drag, int dx, GridRect lines) {
    GridModel::Geometry geometry = grid.geometry();
    scaleSizes(geometry.colWidths, drag.savedColWidths, lines.left, lines.right, dx,
               drag.control.width());
    setChangedGeometry(grid, geometry);
}

void scaleSelectedRows(GridModel &grid, const DragState &drag, int dy, GridRect lines) {
    GridModel::Geometry geometry = grid.geometry();
    scaleSizes(geometry.rowHeights, drag.savedRowHeights, lines.top, lines.bottom, dy,
               drag.control.height());
    setChangedGeometry(grid, geometry);
}

void dragStep(GridModel &grid, const DragState &drag, int x, int y, GridRect selection) {
    // Start minus current: moving right or down gives a negative travel, which scaledSize turns
    // into growth.
    const int dx = drag.startX - x;
    const int dy = drag.startY - y;
    switch (drag.kind) {
    case DragKind::Table:
        scaleTable(grid, drag, dx, dy);
        break;
    case DragKind::AllColumns:
        scaleTable(grid, drag, dx, 0);
        break;
    case DragKind::AllRows:
        scaleTable(grid, drag, 0, dy);
        break;
    case DragKind::SelectedColumns:
        scaleSelectedCols(grid, drag, dx, selection);
        break;
    case DragKind::SelectedRows:
        scaleSelectedRows(grid, drag, dy, selection);
        break;
    case DragKind::None:
        break;
    }
}

} // namespace padwright
