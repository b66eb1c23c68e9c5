#include "drag_resize.h"

#include "grid_geometry.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace padwright {

Qt::CursorShape pointerShapeAt(const GridModel &grid, int x, int y, int col, int row) {
    const int lastCol = grid.colCount() - 1;
    const int lastRow = grid.rowCount() - 1;
    Qt::CursorShape shape = row == 2 ? Qt::PointingHandCursor : Qt::ArrowCursor;
    if (col == 0 && isNearEdge(y, rowEdgePos(grid, row)))
        shape = Qt::SplitVCursor;
    if (row == 0 && isNearEdge(x, colEdgePos(grid, col)))
        shape = Qt::SplitHCursor;
    if (col == lastCol && isInsideEdge(x, colEdgePos(grid, lastCol)))
        shape = Qt::SizeHorCursor;
    if (row == lastRow && isInsideEdge(y, rowEdgePos(grid, lastRow)))
        shape = Qt::SizeVerCursor;
    if (col == lastCol && row == lastRow && isNearEdge(x, colEdgePos(grid, lastCol)) &&
        isNearEdge(y, rowEdgePos(grid, lastRow)))
        shape = Qt::SizeFDiagCursor;
    return shape;
}

int dragModeFor(Qt::CursorShape shape) {
    switch (shape) {
    case Qt::SizeFDiagCursor:
        return 1;
    case Qt::SizeHorCursor:
        return 2;
    case Qt::SizeVerCursor:
        return 3;
    case Qt::SplitHCursor:
        return 4;
    case Qt::SplitVCursor:
        return 5;
    default:
        return 0;
    }
}

int scaledSize(int s, int d, int g) {
    if (g == 0 || d == 0)
        return s; // nothing to measure against, or nothing moved
    const std::int64_t sign = (d > 0) - (d < 0);
    const std::int64_t magnitude = d < 0 ? -std::int64_t{d} : std::int64_t{d};
    const std::int64_t share = magnitude * s / g;
    const std::int64_t size = std::int64_t{s} - sign * share;
    // Never below a pixel: the rule multiplies from the size, so 0 could never grow again.
    return static_cast<int>(std::clamp<std::int64_t>(size, 1, INT_MAX));
}

void startDrag(DragState &drag, const GridModel &grid, QSize control, Qt::CursorShape shape,
               int x, int y) {
    drag.mode = dragModeFor(shape);
    if (drag.mode == 0)
        return;
    drag.savedColWidths = grid.colWidths();
    drag.savedRowHeights = grid.rowHeights();
    drag.control = control;
    drag.startX = x;
    drag.startY = y;
}

namespace {

int saved(const std::vector<int> &sizes, int index, int current) {
    return index < static_cast<int>(sizes.size()) ? sizes[static_cast<size_t>(index)] : current;
}

} // namespace

// Each step sets the sizes it changes as one geometry change: views refit once, not once a size.
void scaleTable(GridModel &grid, const DragState &drag, int dx, int dy) {
    GridModel::Geometry geometry = grid.geometry();
    for (int r = 0; r < grid.rowCount(); ++r)
        geometry.rowHeights[static_cast<size_t>(r)] =
            scaledSize(saved(drag.savedRowHeights, r, grid.rowHeight(r)), dy, drag.control.height());
    for (int c = 0; c < grid.colCount(); ++c)
        geometry.colWidths[static_cast<size_t>(c)] =
            scaledSize(saved(drag.savedColWidths, c, grid.colWidth(c)), dx, drag.control.width());
    if (geometry != grid.geometry())
        grid.setGeometry(geometry);
}

void scaleSelectedCols(GridModel &grid, const DragState &drag, int dx) {
    const GridRect sel = grid.selection();
    GridModel::Geometry geometry = grid.geometry();
    for (int c = sel.left; c <= sel.right && c < grid.colCount(); ++c)
        geometry.colWidths[static_cast<size_t>(c)] =
            scaledSize(saved(drag.savedColWidths, c, grid.colWidth(c)), dx, drag.control.width());
    if (geometry != grid.geometry())
        grid.setGeometry(geometry);
}

void scaleSelectedRows(GridModel &grid, const DragState &drag, int dy) {
    const GridRect sel = grid.selection();
    GridModel::Geometry geometry = grid.geometry();
    for (int r = sel.top; r <= sel.bottom && r < grid.rowCount(); ++r)
        geometry.rowHeights[static_cast<size_t>(r)] =
            scaledSize(saved(drag.savedRowHeights, r, grid.rowHeight(r)), dy, drag.control.height());
    if (geometry != grid.geometry())
        grid.setGeometry(geometry);
}

void dragStep(GridModel &grid, const DragState &drag, int x, int y) {
    const int dx = drag.startX - x;
    const int dy = drag.startY - y;
    switch (drag.mode) {
    case 1:
        scaleTable(grid, drag, dx, dy);
        break;
    case 2:
        scaleTable(grid, drag, dx, 0);
        break;
    case 3:
        scaleTable(grid, drag, 0, dy);
        break;
    case 4:
        scaleSelectedCols(grid, drag, dx);
        break;
    case 5:
        scaleSelectedRows(grid, drag, dy);
        break;
    default:
        break;
    }
}

} // namespace padwright
