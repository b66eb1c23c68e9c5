/*
 * Turns column widths and row heights into pixel positions and back. Both directions add up the
 * same steps, a size floored at 0 plus its grid line, so a position and a hit on it agree. Each
 * call sums from the first line again.
 */
#include "grid_geometry.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace padwright {

namespace {

constexpr int L = GridModel::kGridLineWidth;

// Sums in 64 bits and saturates: a layout text may ask for absurd sizes.
int saturate(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

std::int64_t edge(const std::vector<int> &sizes, int index) {
    std::int64_t sum = 0;
    // An index of -1 sums nothing and gives 0; one past the end gives the full length.
    const int last = std::min(index, static_cast<int>(sizes.size()) - 1);
    for (int i = 0; i <= last; ++i)
        sum += std::max(sizes[static_cast<size_t>(i)], 0) + L;
    return sum;
}

int indexAt(const std::vector<int> &sizes, int position) {
    if (position < 0)
        return -1;
    std::int64_t end = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        end += std::max(sizes[i], 0) + L;
        // Strictly less: with sizes 10 and 20, position 10 + L is already index 1, while the first
        // grid line still counts as index 0.
        if (position < end)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

int lineEdgePos(const std::vector<int> &sizes, int index) {
    return saturate(edge(sizes, index));
}

int colEdgePos(const GridModel &grid, int col) {
    return saturate(edge(grid.colWidths(), col));
}

int rowEdgePos(const GridModel &grid, int row) {
    return saturate(edge(grid.rowHeights(), row));
}

QRect cellRect(const GridModel &grid, int col, int row) {
    // Column 0 starts at the edge of column -1, which is 0.
    return QRect(colEdgePos(grid, col - 1), rowEdgePos(grid, row - 1),
                 std::max(grid.colWidth(col), 0), std::max(grid.rowHeight(row), 0));
}

int colAt(const GridModel &grid, int x) {
    return indexAt(grid.colWidths(), x);
}

int rowAt(const GridModel &grid, int y) {
    return indexAt(grid.rowHeights(), y);
}

GridCoord hitTest(const GridModel &grid, QPoint point) {
    return {colAt(grid, point.x()), rowAt(grid, point.y())};
}

QSize gridExtent(const GridModel &grid) {
    return QSize(saturate(L + 2 + edge(grid.colWidths(), grid.colCount() - 1)),
                 saturate(L + 2 + edge(grid.rowHeights(), grid.rowCount() - 1)));
}

} // namespace padwright
