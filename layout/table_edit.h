#pragma once

#include "layouts.h"

#include <QSize>
#include <QString>

#include <algorithm>
#include <vector>

namespace padwright {

// Table editing on a layout: blocks of cells taken out and put in, and whole rows or columns
// inserted, deleted and moved with their texts, attributes and sizes. Each function is one
// change of the layout; the caller makes it one undoable step.

// The most rows and columns a table has.
constexpr int kMaxLines = kResetAreaSize;

// A rectangle of cells: texts and, when they came with them, attributes. Row by row.
struct CellBlock {
    int cols = 0;
    int rows = 0;
    std::vector<QString> texts;
    std::vector<CellAttr> attrs; // empty: texts only
    // Only some attributes known (pasted from another program): which of them; the others
    // are the table's defaults where the block is pasted.
    struct Known {
        bool fontColor = true;
        bool backColor = true;
        bool fontSize = true;
        bool bold = true;
    };
    std::vector<Known> known; // empty: every attribute known

    bool isEmpty() const { return cols <= 0 || rows <= 0; }
    // The counts of a block read as rows of cells: as many rows, the widest row's columns
    // (shorter rows are filled with empty cells). False when that holds no cell.
    template <typename Rows> bool takeCountsOf(const Rows &readRows) {
        rows = static_cast<int>(readRows.size());
        cols = 0;
        for (const auto &row : readRows)
            cols = std::max(cols, static_cast<int>(row.size()));
        return !isEmpty();
    }
    const QString &text(int col, int row) const { return texts[index(col, row)]; }
    std::size_t index(int col, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) +
               static_cast<std::size_t>(col);
    }
};

// What a new or cleared cell of the table looks like: black on white in the table's size and
// emphasis.
CellAttr defaultCellAttr(const TableProps &props);

CellBlock copyBlock(const Layout &layout, const GridRect &cells);

// Puts the block with its top left at (col, row), as far as the table's counts reach; texts
// are made one line. A block without attributes keeps the cells' formats. The selection
// becomes what was pasted.
void pasteBlock(Layout &layout, int col, int row, const CellBlock &block);
// The counts that would hold the block at (col, row) whole, at most kMaxLines each.
QSize countsToHold(const Layout &layout, int col, int row, const CellBlock &block);
// Grows the table to the counts given (never shrinks); new rows and columns get the table's
// default size, their cells the default attributes.
void growTable(Layout &layout, QSize counts);

void clearTexts(Layout &layout, const GridRect &cells);
void resetAttrs(Layout &layout, const GridRect &cells);

enum class Axis { Rows, Columns };

// Inserts count rows (columns) before line at; the new lines have the table's default size and
// attributes and no texts. The counts stay within 1..kMaxLines: these fail with the grid index
// message past them (the commands are disabled there).
void insertLines(Layout &layout, Axis axis, int at, int count);
void deleteLines(Layout &layout, Axis axis, int first, int count);
// Moves lines first..first+count-1 by one place (delta -1 or +1), past the line beside them.
void moveLines(Layout &layout, Axis axis, int first, int count, int delta);

} // namespace padwright
