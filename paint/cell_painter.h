#pragma once

#include "cell_attr.h"
#include "grid_model.h"

#include <QColor>
#include <QPainter>
#include <QRect>

#include <array>

namespace padwright {

class CellTextCache;

// What the grid tells the painter about a cell.
struct CellState {
    bool selected = false; // inside the selection rectangle (which holds the current cell)
    bool focused = false;  // the current cell while the grid has the keyboard focus
};

constexpr Color kSelectionFrameColor = 0xFF9933;
// How far a selected cell's frame reaches past the cell, over its grid line into the next,
// and how far into the cell (5 pixels in all).
constexpr int kSelectionFrameOutside = 2;
constexpr int kSelectionFrameInside = 3;
constexpr Color kKeyFilePresentColor = 0xCCFFCC;
constexpr Color kKeyFileMissingColor = 0xFFFFFF;

// The ten colours of the two palettes; palette cell (c, r) shows entry c + r * 5.
constexpr std::array<Color, 10> PaletteColors = {
    0xCCFFCC, 0xFFCCCC, 0xFFFFCC, 0xCCFFFF, 0xFFCCFF,
    0x00FF80, 0xFF0040, 0xFFC000, 0xFFFFFF, 0x000000,
};

// Font sizes are points at 96 pixels per inch, as on the desktop the files were made for.
int pointsToPixels(int points);

// The outline a pen of that width leaves around a rectangle: half of it (rounded down) outside
// the rectangle, the rest inside.
void drawOutline(QPainter &canvas, const QRect &rect, int penWidth, const QColor &color);

// Keeps the canvas font's face and only changes what the painters set; QFont copies are not
// free, so nothing happens when the font already fits. A pixel size of 0 keeps the size.
void setCanvasFont(QPainter &canvas, int pixelSize, bool bold);

// One line, centred both ways, clipped to the rectangle; line breaks do not break it. `box`
// receives the line's whole box, also where it was clipped.
void drawCellText(QPainter &canvas, const QRect &rect, const QString &text, QRect *box = nullptr);

// The attributes a layout cell is painted with: cells beyond the attribute table (never made by
// this editor) look like reset cells.
CellAttr paintedCellAttr(const CellAttrTable &attrs, int col, int row);
// The pixel size of a cell's text: its own size, else the table's; 0 when neither is set (the
// canvas font's size then stays).
int cellTextPixelSize(const CellAttr &attr, const TableProps &props);
bool cellTextBold(const CellAttr &attr, const TableProps &props);
// The font a cell's text is drawn in, from the grid's font.
QFont cellTextFont(const QFont &gridFont, const CellAttr &attr, const TableProps &props);
// Where a cell's text is centred and clipped: the cell less a 3-pixel margin on its right.
QRect cellTextRect(const QRect &cell);

// Paints one cell of a layout grid from the layout's attributes. Sets only the size, the
// emphasis and the colour of the canvas font, never its face. A painting widget passes its text
// cache; the pixels are the same without one.
void drawAttributedCell(QPainter &canvas, const GridModel &grid, int col, int row, QRect rect,
                        CellState state, const TableProps &props, const CellAttrTable &attrs,
                        CellTextCache *textCache = nullptr);

// The problem marker: a small red triangle in the cell's top-right corner.
constexpr Color kFindingMarkerColor = 0x0000E0;
void drawFindingMarker(QPainter &canvas, const QRect &cell);

} // namespace padwright
