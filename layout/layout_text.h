#pragma once

#include "cell_attr.h"
#include "grid_model.h"

#include <QList>
#include <QPoint>
#include <QStringList>

namespace padwright {

// The largest row or column count a layout text may carry: every cell of such a table lies in
// the reset area of the attribute table.
constexpr int kMaxLayoutCount = 100;

// Appends the layout text of a layout to lines (which it does not empty first). A cell text
// that would not read back as the same cell (a line break, a NUL, half a surrogate pair) fails
// with unwritableCellTextError before anything is appended.
void writeLayout(const GridModel &grid, const TableProps &props, const CellAttrTable &attrs,
                 QStringList &lines);

// Reads layout text into a layout: counts, sizes, control size and texts of the grid, all of
// the table properties and the attributes. Throws Error at the first bad line or field and
// leaves whatever it had already changed; the error records the 1-based line where it stopped.
void readLayout(GridModel &grid, TableProps &props, CellAttrTable &attrs, const QStringList &lines);
// The same from a whole text, cut into lines as splitTextLines cuts it but never copied.
void readLayout(GridModel &grid, TableProps &props, CellAttrTable &attrs, QStringView text);

// Throws what writeLayout throws for a cell text it cannot write; the first such cell row by row.
void checkCellTextsWritable(const GridModel &grid, const TableProps &props);

// A character of the cell texts that code page 932 cannot hold, and the cells (0-based column
// and row) whose written text holds it.
struct CharacterOutsideCodePage932 {
    char32_t character;
    QList<QPoint> cells;
};

// The characters of the cell texts writeLayout writes that code page 932 cannot hold, in order
// of their first cell (row by row). Everything else writeLayout writes always fits.
QList<CharacterOutsideCodePage932> charactersOutsideCodePage932(const GridModel &grid,
                                                                const TableProps &props);

} // namespace padwright
