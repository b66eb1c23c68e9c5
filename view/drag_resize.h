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

// What a drag of the table scales.
enum class DragKind {
    None,
    Table,           // the corner: every row and column
    AllColumns,      // the right edge
    AllRows,         // the bottom edge
    SelectedColumns, // a column border in the first row
    SelectedRows,    // a row border in the first column
};

// The kind of drag a press starts, from the pointer shape there.
DragKind dragKindFor(Qt::CursorShape shape);

// The scaling rule: size s, pointer travel d (negative to the right or down), reference length
// g: s - sign(d) * ((|d| * s) div g). A reference of 0 leaves the size; sizes stay >= 0.
int scaledSize(int s, int d, int g);

// The drag in progress, and the sizes and the control's outer size saved at its press (each
// step scales from them).
struct DragState {
    DragKind kind = DragKind::None;
    std::vector<int> savedColWidths;
    std::vector<int> savedRowHeights;
    QSize control;
    int startX = 0;
    int startY = 0;
};

// The press: the kind from the shape, and for a drag the sizes and the start point.
void startDrag(DragState &drag, const GridModel &grid, QSize control, Qt::CursorShape shape, int x,
               int y);

// Every row, then every column, from the saved sizes; the references are the control's outer
// height and width.
void scaleTable(GridModel &grid, const DragState &drag, int dx, int dy);
// The columns (rows) of lines, against the whole control's width (height).
void scaleSelectedCols(GridModel &grid, const DragState &drag, int dx, GridRect lines);
void scaleSelectedRows(GridModel &grid, const DragState &drag, int dy, GridRect lines);

// One pointer move of a drag: travel from the start point to (x, y), scaled by the drag's kind;
// a drag of a border scales the columns or rows of selection.
void dragStep(GridModel &grid, const DragState &drag, int x, int y, GridRect selection);

} // namespace padwright
