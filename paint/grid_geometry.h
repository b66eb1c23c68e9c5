#pragma once

#include "grid_model.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace padwright {

// Pixel geometry of a grid's cells in its client area, without scrolling. Column c spans
// [colEdgePos(c - 1), colEdgePos(c)): its width, then its grid line on the right. Rows likewise.
// Negative sizes (a layout text can ask for them) count as 0 pixels.

int colEdgePos(const GridModel &grid, int col); // colEdgePos(-1) == 0
int rowEdgePos(const GridModel &grid, int row);
// The same over sizes of one axis: where line `index` ends, its grid line included.
int lineEdgePos(const std::vector<int> &sizes, int index);

// The cell's own rectangle, without its grid lines.
QRect cellRect(const GridModel &grid, int col, int row);

// Cell under a client point, each axis on its own: -1 left of / above the cells and beyond the
// last column / row.
struct GridCoord {
    int col = -1;
    int row = -1;
    friend bool operator==(const GridCoord &, const GridCoord &) = default;
};
GridCoord hitTest(const GridModel &grid, QPoint point);
int colAt(const GridModel &grid, int x);
int rowAt(const GridModel &grid, int y);

// Outer size that shows every cell: grid-line width + 2 + the sum of (size + grid line).
QSize gridExtent(const GridModel &grid);

} // namespace padwright
