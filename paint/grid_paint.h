#pragma once

#include "cell_painter.h"
#include "grid_model.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <functional>

namespace padwright {

constexpr Color kGridLineColor = 0xC0C0C0;

using DrawCellHandler =
    std::function<void(QPainter &canvas, int col, int row, QRect rect, CellState state)>;

// What a grid paints besides its cells.
struct GridPaintSettings {
    bool defaultDrawing = false; // background and text first, focus rectangle last
    QFont gridFont;              // copied to the canvas before each cell when drawing by default
    bool hasFocus = false;
    bool showSelection = true;
    int skipCol = -1; // a cell the grid leaves alone (the one under an in-place editor)
    int skipRow = -1;
    // When set, the part of `area` to paint (client pixels, unscrolled): cells outside it are
    // left alone, but for a selected one whose frame reaches into it.
    const QRegion *region = nullptr;
};

// Paints the grid lines, then every cell that meets `area` (client pixels, unscrolled): the
// default drawing if on, the handler, the focus rectangle. The canvas's font on entry is the
// face cells are drawn in when there is no default drawing.
void paintGrid(QPainter &canvas, const GridModel &grid, const QRect &area,
               const GridPaintSettings &settings, const DrawCellHandler &drawCell);

// A whole grid control of that outer size (its 1-pixel border included), nothing selected,
// painted onto the canvas as it is transformed.
void paintGridPicture(QPainter &canvas, const GridModel &grid, const QSize &size,
                      const QFont &canvasFont, const DrawCellHandler &drawCell);

// A whole grid control as an image of its outer size (the 1-pixel border included), nothing
// selected, painted with the handler. Used to turn key files into pictures.
QImage renderGridImage(const GridModel &grid, const QSize &size, const QFont &canvasFont,
                       const DrawCellHandler &drawCell);

} // namespace padwright
