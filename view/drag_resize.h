#pragma once

#include "grid_model.h"

#include <QSize>
#include <Qt>

#include <vector>

namespace padwright {

// Where the pointer is near a position: within 5 pixels either way.
constexpr bool isNearEdge(int p, int e) {
    return (p > e ? p - e : e - p) < 6;
}
// On the position or at most 4 pixels before it, never past it.
constexpr bool isInsideEdge(int p, int e) {
    return e - p >= 0 && e - p <= 4;
}

// The pointer shape over cell (col, row) at client point (x, y): a hand over the third row,
// resize shapes at the table's right and bottom edges and its corner, split shapes at column
// borders in the first row and row borders in the first column, the arrow elsewhere. Each test
// that holds overrides the ones before it.
Qt::CursorShape pointerShapeAt(const GridModel &grid, int x, int y, int col, int row);

// The kind of drag a press starts, from the pointer shape: 1 corner (all rows and columns),
// 2 right edge (all columns), 3 bottom edge (all rows), 4 selected columns, 5 selected rows;
// 0 none.
int dragModeFor(Qt::CursorShape shape);

// The scaling rule: size s, pointer travel d (negative to the right or down), reference length
// g: s - sign(d) * ((|d| * s) div g). A reference of 0 leaves the size; sizes stay >= 0.
int scaledSize(int s, int d, int g);

// The drag in progress, and the sizes and the control's outer size saved at its press (the
// control is fitted to the cells again when the drag ends, not during it).
struct DragState {
    int mode = 0;
    std::vector<int> savedColWidths;
    std::vector<int> savedRowHeights;
    QSize control;
    int startX = 0;
    int startY = 0;
};

// The press: the kind from the shape, and for a drag the sizes and the start point.
void startDrag(DragState &drag, const GridModel &grid, QSize control, Qt::CursorShape shape,
               int x, int y);

// Every row, then every column, from the saved sizes; the references are the control's outer
// height and width.
void scaleTable(GridModel &grid, const DragState &drag, int dx, int dy);
// The columns (rows) of the selection as it is now, against the whole control's width (height).
void scaleSelectedCols(GridModel &grid, const DragState &drag, int dx);
void scaleSelectedRows(GridModel &grid, const DragState &drag, int dy);

// One pointer move of a drag: travel from the start point to (x, y), scaled by the drag's kind.
void dragStep(GridModel &grid, const DragState &drag, int x, int y);

} // namespace padwright
