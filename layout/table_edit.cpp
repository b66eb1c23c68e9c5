/*
 * Copies, pastes and clears blocks of cells in a layout, and inserts, deletes and moves whole rows
 * or columns. Each line edit checks its arguments, works out the new sizes and a function from old
 * line to new line, then hands both to remapLines, which keeps texts, attributes, sizes and counts
 * in step. A line edit that refuses its arguments throws before it changes the layout. Cells can
 * lie outside the attribute table, so the block functions ask isInAttrTable before they index it,
 * column first.
 */
#include "table_edit.h"

#include "cell_text.h"
#include "error.h"

#include <algorithm>
#include <array>
#include <functional>

namespace padwright {

CellAttr defaultCellAttr(const TableProps &props) {
    return CellAttr{kBlack, kWhite, props.fontSize, props.bold};
}

// A cell outside the attribute table gets the default, so attrs is as long as texts and one index
// serves both. known stays empty, which makes a later paste take each attribute as it is.
CellBlock copyBlock(const Layout &layout, const GridRect &cells) {
    CellBlock block;
    block.cols = cells.right - cells.left + 1;
    block.rows = cells.bottom - cells.top + 1;
    if (block.isEmpty())
        return {};
    block.texts.reserve(static_cast<std::size_t>(block.cols * block.rows));
    block.attrs.reserve(block.texts.capacity());
    for (int r = cells.top; r <= cells.bottom; ++r) {
        for (int c = cells.left; c <= cells.right; ++c) {
            block.texts.push_back(layout.grid.cell(c, r));
            block.attrs.push_back(isInAttrTable(c, r) ? layout.attrs[c][r]
                                                      : defaultCellAttr(layout.props));
        }
    }
    return block;
}

namespace {

// Unknown attributes are left alone, so the target must already hold the values they fall back to.
void applyKnown(CellAttr &to, const CellAttr &from, const CellBlock::Known &known) {
    if (known.fontColor)
        to.fontColor = from.fontColor;
    if (known.backColor)
        to.backColor = from.backColor;
    if (known.fontSize)
        to.fontSize = from.fontSize;
    if (known.bold)
        to.bold = from.bold;
}

} // namespace

void pasteBlock(Layout &layout, int col, int row, const CellBlock &block) {
    GridModel &grid = layout.grid;
    // Clipped to the grid: a block 3 wide at column 8 of 10 gives right = min(11, 10) - 1 = 9, so
    // two of its columns land. At column 10, right is 9, less than col, and the call returns with
    // the selection unchanged.
    const int right = std::min(col + block.cols, grid.colCount()) - 1;
    const int bottom = std::min(row + block.rows, grid.rowCount()) - 1;
    if (block.isEmpty() || right < col || bottom < row)
        return;
    std::vector<GridModel::CellText> texts;
    texts.reserve(static_cast<std::size_t>((right - col + 1) * (bottom - row + 1)));
    for (int r = row; r <= bottom; ++r) {
        for (int c = col; c <= right; ++c) {
            // The index counts in the block's full width even when the paste is clipped: with cols
            // 3 and two columns pasted, the second row starts at 3, not 2.
            const std::size_t i = block.index(c - col, r - row);
            texts.push_back({GridModel::cellKey(c, r), toSingleLineText(block.texts[i])});
            if (i < block.attrs.size() && isInAttrTable(c, r)) {
                // A paste from another program replaces the formats, as a spreadsheet's does:
                // what it does not give is the table's default.
                CellAttr &attr = layout.attrs[c][r];
                if (i < block.known.size()) {
                    attr = defaultCellAttr(layout.props);
                    applyKnown(attr, block.attrs[i], block.known[i]);
                } else {
                    attr = block.attrs[i];
                }
            }
        }
    }
    grid.setCellTexts(texts);
    grid.setSelection(col, row, right, bottom);
}

QSize countsToHold(const Layout &layout, int col, int row, const CellBlock &block) {
    return QSize(std::max(layout.grid.colCount(), std::min(col + block.cols, kMaxLines)),
                 std::max(layout.grid.rowCount(), std::min(row + block.rows, kMaxLines)));
}

void growTable(Layout &layout, QSize counts) {
    GridModel &grid = layout.grid;
    // New lines go in after the last one, so no existing cell changes its place. A count above
    // kMaxLines makes insertLines throw.
    if (counts.width() > grid.colCount())
        insertLines(layout, Axis::Columns, grid.colCount(), counts.width() - grid.colCount());
    if (counts.height() > grid.rowCount())
        insertLines(layout, Axis::Rows, grid.rowCount(), counts.height() - grid.rowCount());
}

void clearTexts(Layout &layout, const GridRect &cells) {
    std::vector<GridModel::CellText> texts;
    for (int r = cells.top; r <= cells.bottom; ++r)
        for (int c = cells.left; c <= cells.right; ++c)
            if (!layout.grid.cell(c, r).isEmpty())
                texts.push_back({GridModel::cellKey(c, r), QString()});
    if (!texts.empty())
        layout.grid.setCellTexts(texts);
}

void resetAttrs(Layout &layout, const GridRect &cells) {
    const CellAttr value = defaultCellAttr(layout.props);
    for (int r = cells.top; r <= cells.bottom; ++r)
        for (int c = cells.left; c <= cells.right; ++c)
            if (isInAttrTable(c, r))
                layout.attrs[c][r] = value;
}

namespace {

int countOf(const Layout &layout, Axis axis) {
    return axis == Axis::Rows ? layout.grid.rowCount() : layout.grid.colCount();
}

// Line i of the axis goes to to(i), or away when to(i) < 0; the sizes are the new ones (their
// length the new count). Attribute lines no old line reaches take the table's defaults.
void remapLines(Layout &layout, Axis axis, const std::function<int(int)> &to,
                std::vector<int> sizes) {
    GridModel &grid = layout.grid;
    const bool rows = axis == Axis::Rows;

    // Built as a fresh map, since changing keys in place could overwrite a cell that has yet to
    // move.
    GridModel::TextMap texts;
    texts.reserve(grid.texts().size());
    for (auto it = grid.texts().cbegin(); it != grid.texts().cend(); ++it) {
        // A key holds the column in its upper 32 bits and the row in its lower 32.
        const int col = static_cast<int>(it.key() >> 32);
        const int row = static_cast<int>(it.key() & 0xFFFFFFFFu);
        const int line = to(rows ? row : col);
        if (line >= 0)
            texts.insert(rows ? GridModel::cellKey(col, line) : GridModel::cellKey(line, row),
                         it.value());
    }

    const CellAttr fresh = defaultCellAttr(layout.props);
    std::array<CellAttr, kMaxLines> moved;
    for (int other = 0; other < kMaxLines; ++other) {
        const auto at = [&](int line) -> CellAttr & {
            return rows ? layout.attrs[other][line] : layout.attrs[line][other];
        };
        moved.fill(fresh);
        for (int line = 0; line < kMaxLines; ++line)
            if (const int target = to(line); target >= 0 && target < kMaxLines)
                moved[static_cast<std::size_t>(target)] = at(line);
        for (int line = 0; line < kMaxLines; ++line)
            at(line) = moved[static_cast<std::size_t>(line)];
    }

    GridModel::Geometry geometry = grid.geometry();
    (rows ? geometry.rowHeights : geometry.colWidths) = std::move(sizes);
    grid.setTexts(std::move(texts));
    // The count in props is read back from the grid, so that step must follow setGeometry, which
    // brings in the new number of lines.
    grid.setGeometry(geometry);
    (rows ? layout.props.rowCount : layout.props.colCount) = countOf(layout, axis);
}

std::vector<int> sizesOf(const Layout &layout, Axis axis) {
    return axis == Axis::Rows ? layout.grid.rowHeights() : layout.grid.colWidths();
}

} // namespace

void insertLines(Layout &layout, Axis axis, int at, int count) {
    const int lines = countOf(layout, axis);
    if (count < 1 || at < 0 || at > lines || lines + count > kMaxLines)
        throw gridIndexError();
    std::vector<int> sizes = sizesOf(layout, axis);
    const int size =
        axis == Axis::Rows ? layout.grid.defaultRowHeight() : layout.grid.defaultColWidth();
    sizes.insert(sizes.begin() + at, static_cast<std::size_t>(count), size);
    remapLines(
        layout, axis, [=](int line) { return line < at ? line : line + count; }, std::move(sizes));
}

void deleteLines(Layout &layout, Axis axis, int first, int count) {
    const int lines = countOf(layout, axis);
    if (count < 1 || first < 0 || first + count > lines || lines - count < 1)
        throw gridIndexError();
    std::vector<int> sizes = sizesOf(layout, axis);
    sizes.erase(sizes.begin() + first, sizes.begin() + first + count);
    remapLines(
        layout, axis,
        [=](int line) { return line < first           ? line
                               : line < first + count ? -1
                                                      : line - count; },
        std::move(sizes));
}

void moveLines(Layout &layout, Axis axis, int first, int count, int delta) {
    const int lines = countOf(layout, axis);
    const int last = first + count - 1;
    if (count < 1 || first < 0 || (delta != -1 && delta != 1) || first + delta < 0 ||
        last + delta >= lines)
        throw gridIndexError();
    // The line beside the block goes to the block's other end.
    const int passed = delta < 0 ? first - 1 : last + 1;
    const int landing = delta < 0 ? last : first;
    std::vector<int> sizes = sizesOf(layout, axis);
    const auto to = [=](int line) {
        if (line == passed)
            return landing;
        return line >= first && line <= last ? line + delta : line;
    };
    // The mapping is one-to-one over the lines, so each place in moved is filled exactly once.
    std::vector<int> moved(sizes.size());
    for (int line = 0; line < lines; ++line)
        moved[static_cast<std::size_t>(to(line))] = sizes[static_cast<std::size_t>(line)];
    remapLines(layout, axis, to, std::move(moved));
}

} // namespace padwright
