/*
 * Paints a grid in layers: the grid lines, then cell by cell the default drawing, the caller's
 * handler and the focus rectangle. Start positions are computed once per paint, and only the
 * columns and rows around the requested area are visited. The picture functions reuse the same
 * painting with no selection or focus, adding the control's border and, for an image, a filled
 * background.
 */
#include "grid_paint.h"

#include "cell_painter.h"
#include "grid_geometry.h"
#include "system_colors.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace padwright {

namespace {

constexpr int L = GridModel::kGridLineWidth;

// Start positions of every column (or row), computed once per paint instead of once per cell.
std::vector<int> starts(const std::vector<int> &sizes) {
    // One entry more than there are sizes: the last is the grid's end, so x[c + 1] is valid for
    // the last column too. Sizes 10 and 20 give 0, 10 + L and 30 + 2L.
    std::vector<int> result(sizes.size() + 1, 0);
    long long position = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        // Capped at half the int range, so that adding grid lines and frame margins to a position
        // later cannot overflow.
        result[i] = static_cast<int>(std::min<long long>(position, INT_MAX / 2));
        position += std::max(sizes[i], 0) + L;
    }
    result[sizes.size()] = static_cast<int>(std::min<long long>(position, INT_MAX / 2));
    return result;
}

void drawDefaultCell(QPainter &canvas, const GridModel &grid, int col, int row, const QRect &rect,
                     CellState state, const QFont &gridFont) {
    // Set again for each cell, because the handler draws on the same canvas and may have left
    // another font there.
    canvas.setFont(gridFont);
    // The focused cell keeps the window colours even when selected; its dotted rectangle marks it
    // instead.
    const bool highlighted = state.selected && !state.focused;
    canvas.fillRect(rect, toQColor(highlighted ? kHighlightColor : kWindowColor));
    canvas.setPen(toQColor(highlighted ? static_cast<Color>(0xFF00000Eu) : kWindowTextColor));
    const QRect textRect = rect.adjusted(2, 2, 0, 0);
    if (textRect.width() > 0 && textRect.height() > 0)
        canvas.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                        grid.cell(col, row));
}

void drawFocusRect(QPainter &canvas, const QRect &rect) {
    if (rect.width() <= 1 || rect.height() <= 1)
        return;
    canvas.save();
    // XOR with white inverts the pixels beneath, so the dots show on light and dark cells alike.
    // The save and restore around it keep this mode from leaking into the next cell's drawing.
    canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(Qt::white, 1, Qt::DotLine);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    // A 1-pixel outline covers one pixel more than the rectangle's width and height, hence the -1
    // to stay inside the cell.
    canvas.drawRect(rect.adjusted(0, 0, -1, -1));
    canvas.restore();
}

} // namespace

void paintGrid(QPainter &canvas, const GridModel &grid, const QRect &area,
               const GridPaintSettings &settings, const DrawCellHandler &drawCell) {
    const std::vector<int> x = starts(grid.colWidths());
    const std::vector<int> y = starts(grid.rowHeights());
    const int cols = grid.colCount();
    const int rows = grid.rowCount();
    const int right = x[static_cast<size_t>(cols)];
    const int bottom = y[static_cast<size_t>(rows)];

    const auto firstAt = [](const std::vector<int> &edges, int position) {
        // Finds the last start at or before the position, leaving out the closing entry, which
        // starts no cell. With starts 0, 11 and end 32, position 10 gives 0, and 11 or 40 gives 1.
        // Positions left of the grid and empty grids give 0.
        const auto it = std::upper_bound(edges.begin(), edges.end() - 1, position);
        return std::max(0, static_cast<int>(it - edges.begin()) - 1);
    };
    const GridRect selection = grid.selection();

    // Grid lines first, those in the area: the line right of (below) each cell belongs to it.
    int firstCol = firstAt(x, area.left());
    int firstRow = firstAt(y, area.top());
    const QColor lineColor = toQColor(kGridLineColor);
    const int linesTop = std::max(0, area.top());
    // QRect's bottom() is the last row inside, so + 1 makes it an end; lines stop where the cells
    // do.
    const int linesHeight = std::min(bottom, area.bottom() + 1) - linesTop;
    for (int c = firstCol; c < cols && x[static_cast<size_t>(c)] <= area.right(); ++c)
        if (linesHeight > 0)
            canvas.fillRect(QRect(x[static_cast<size_t>(c) + 1] - L, linesTop, L, linesHeight),
                            lineColor);
    const int linesLeft = std::max(0, area.left());
    const int linesWidth = std::min(right, area.right() + 1) - linesLeft;
    for (int r = firstRow; r < rows && y[static_cast<size_t>(r)] <= area.bottom(); ++r)
        if (linesWidth > 0)
            canvas.fillRect(QRect(linesLeft, y[static_cast<size_t>(r) + 1] - L, linesWidth, L),
                            lineColor);

    // Then the cells that meet the area, and the selected ones whose frame reaches into it.
    const QRect reached = area.adjusted(-kSelectionFrameOutside, -kSelectionFrameOutside,
                                        kSelectionFrameOutside, kSelectionFrameOutside);
    // Searched again from the widened area: a selected cell lying wholly before the area can still
    // reach into it with its frame.
    firstCol = firstAt(x, reached.left());
    firstRow = firstAt(y, reached.top());
    for (int r = firstRow; r < rows && y[static_cast<size_t>(r)] <= reached.bottom(); ++r) {
        for (int c = firstCol; c < cols && x[static_cast<size_t>(c)] <= reached.right(); ++c) {
            if (c == settings.skipCol && r == settings.skipRow)
                continue;
            const QRect rect(x[static_cast<size_t>(c)], y[static_cast<size_t>(r)],
                             x[static_cast<size_t>(c) + 1] - x[static_cast<size_t>(c)] - L,
                             y[static_cast<size_t>(r) + 1] - y[static_cast<size_t>(r)] - L);
            CellState state;
            state.selected = settings.showSelection && selection.contains(c, r);
            state.focused = settings.hasFocus && c == grid.col() && r == grid.row();
            const int reach = state.selected ? kSelectionFrameOutside : 0;
            // All the pixels a cell may have to repaint: itself, its grid line and, when selected,
            // the frame around them.
            const QRect owned = rect.adjusted(-reach, -reach, L + reach, L + reach);
            if (settings.region ? !settings.region->intersects(owned) : !area.intersects(owned))
                continue;
            if (settings.defaultDrawing)
                drawDefaultCell(canvas, grid, c, r, rect, state, settings.gridFont);
            if (drawCell)
                drawCell(canvas, c, r, rect, state);
            // Where the keyboard is, whoever draws the cells: in a drawn cell inside the
            // selection's frame, which shows whether the grid has the keyboard or not.
            if (state.focused)
                drawFocusRect(canvas, settings.defaultDrawing
                                          ? rect
                                          : rect.adjusted(kSelectionFrameInside + 1,
                                                          kSelectionFrameInside + 1,
                                                          -kSelectionFrameInside - 1,
                                                          -kSelectionFrameInside - 1));
        }
    }
}

void paintGridPicture(QPainter &canvas, const GridModel &grid, const QSize &size,
                      const QFont &canvasFont, const DrawCellHandler &drawCell) {
    // The control's 1-pixel border, then the client area inside it.
    canvas.save();
    // A pen of width 0 is cosmetic: one device pixel wide however the canvas is scaled.
    canvas.setPen(QPen(toQColor(kWindowTextColor), 0));
    canvas.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
    // Clipping keeps cells and frames off the border; the shift then puts the grid's origin just
    // inside it.
    canvas.setClipRect(QRect(QPoint(1, 1), size - QSize(2, 2)));
    canvas.translate(1, 1);
    canvas.setFont(canvasFont);
    GridPaintSettings settings;
    settings.showSelection = false;
    paintGrid(canvas, grid, QRect(QPoint(0, 0), size), settings, drawCell);
    canvas.restore();
}

QImage renderGridImage(const GridModel &grid, const QSize &size, const QFont &canvasFont,
                       const DrawCellHandler &drawCell) {
    // At least 1 by 1, since a painter cannot open on an empty image.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, and nothing else paints the space beyond the last
    // column and row.
    image.fill(toQColor(kWindowColor));
    QPainter canvas(&image);
    paintGridPicture(canvas, grid, size, canvasFont, drawCell);
    return image;
}

} // namespace padwright
