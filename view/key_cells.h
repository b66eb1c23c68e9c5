#pragma once

#include "cell_painter.h"
#include "key_files.h"

namespace padwright {

class GridWidget;

// Paints one cell of the key panel or of a palette; the grids are told apart by their names
// ("fontColorPalette" and "backColorPalette" are the palettes).
void drawKeyOrPaletteCell(QPainter &canvas, const GridWidget &sender, int col, int row, QRect rect,
                          CellState state, const KeyFileMarks &marks);

} // namespace padwright
