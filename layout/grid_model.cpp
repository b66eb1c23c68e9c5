/*
 * Holds a grid as a sparse hash of texts plus two size vectors whose lengths are the column and
 * row counts. Writes to texts go through touch() or touchAll(), so that a history sharing the hash
 * can later compare just the written cells. Counts stay at 1 or more, which the selection clamping
 * relies on, and a change of count or geometry clamps the selection before geometryChanged goes
 * out. Signals follow the state they report, so a listener may read the model from its slot.
 */
#include "grid_model.h"

#include "cell_text.h"

#include "comma_text.h"
#include "error.h"

#include <algorithm>

namespace padwright {

GridModel::GridModel(QObject *parent) : QObject(parent), colWidths_(5, 64), rowHeights_(5, 24) {}

void GridModel::setColCount(int count) {
    count = std::max(count, 1);
    if (count == colCount())
        return;
    colWidths_.resize(static_cast<size_t>(count), defaultColWidth_);
    // Needs the new count, so it follows the resize. When it moves a corner, selectionChanged
    // arrives before geometryChanged.
    clampSelection();
    emit geometryChanged();
}

void GridModel::setRowCount(int count) {
    count = std::max(count, 1);
    if (count == rowCount())
        return;
    rowHeights_.resize(static_cast<size_t>(count), defaultRowHeight_);
    clampSelection();
    emit geometryChanged();
}

void GridModel::setDefaultColWidth(int width) {
    defaultColWidth_ = width;
    std::fill(colWidths_.begin(), colWidths_.end(), width);
    emit geometryChanged();
}

void GridModel::setDefaultRowHeight(int height) {
    defaultRowHeight_ = height;
    std::fill(rowHeights_.begin(), rowHeights_.end(), height);
    emit geometryChanged();
}

int GridModel::colWidth(int col) const {
    return col >= 0 && col < colCount() ? colWidths_[static_cast<size_t>(col)] : defaultColWidth_;
}

int GridModel::rowHeight(int row) const {
    return row >= 0 && row < rowCount() ? rowHeights_[static_cast<size_t>(row)] : defaultRowHeight_;
}

// Unlike colWidth(), which falls back to the default, a column outside the count throws here,
// since there is no slot to write.
void GridModel::setColWidth(int col, int width) {
    if (col < 0 || col >= colCount())
        throw gridIndexError();
    int &slot = colWidths_[static_cast<size_t>(col)];
    if (slot == width)
        return;
    slot = width;
    emit geometryChanged();
}

void GridModel::setRowHeight(int row, int height) {
    if (row < 0 || row >= rowCount())
        throw gridIndexError();
    int &slot = rowHeights_[static_cast<size_t>(row)];
    if (slot == height)
        return;
    slot = height;
    emit geometryChanged();
}

QString GridModel::cell(int col, int row) const {
    if (col < 0 || row < 0)
        throw gridIndexError();
    return texts_.value(cellKey(col, row));
}

void GridModel::setCell(int col, int row, const QString &text) {
    if (col < 0 || row < 0)
        throw gridIndexError();
    const quint64 key = cellKey(col, row);
    if (holds(key, text))
        return;
    // diffTexts() looks only at recorded keys, so a write without this would be absent from the
    // next undo step.
    touch(key);
    if (text.isEmpty())
        texts_.remove(key);
    else
        texts_.insert(key, text);
    emit cellChanged(col, row);
}

QStringList GridModel::rowCells(int row) const {
    if (row < 0)
        throw listIndexError(row);
    QStringList cells;
    cells.reserve(colCount());
    for (int c = 0; c < colCount(); ++c)
        cells.append(texts_.value(cellKey(c, row)));
    return cells;
}

QString GridModel::rowText(int row) const {
    return joinCommaText(rowCells(row));
}

// With 5 columns, the fields "a", "" and "b" leave "a", " ", "b" and two cells without entries.
// Texts stored at or beyond the column count stay as they were.
void GridModel::setRowText(int row, QStringView commaText) {
    if (row < 0)
        throw listIndexError(row);
    CommaFields fields;
    fields.split(commaText);
    for (int c = 0; c < colCount(); ++c) {
        // The whole row is recorded here, so the placing loop below, which stays within the same
        // columns, need not do it again. Cells that end up with their old text drop out in the
        // diff.
        touch(cellKey(c, row));
        texts_.remove(cellKey(c, row));
    }
    const qsizetype placed = std::min<qsizetype>(fields.size(), colCount());
    for (qsizetype c = 0; c < placed; ++c) {
        // An empty field still takes its cell, as a single space.
        const QStringView field = fields[c];
        texts_.insert(cellKey(static_cast<int>(c), row),
                      field.isEmpty() ? QStringLiteral(" ") : toSingleLineText(field.toString()));
    }
    emit cellsChanged();
}

GridRect GridModel::selection() const {
    return GridRect{std::min(currentCol_, anchorCol_), std::min(currentRow_, anchorRow_),
                    std::max(currentCol_, anchorCol_), std::max(currentRow_, anchorRow_)};
}

void GridModel::setCurrentCell(int col, int row) {
    setSelection(col, row, col, row);
}

// The new cell goes in as the anchor and the current cell stays: from (1, 1), stretching to (3, 2)
// selects columns 1 to 3 and rows 1 to 2, with (1, 1) still current.
void GridModel::extendSelectionTo(int col, int row) {
    setSelection(col, row, currentCol_, currentRow_);
}

void GridModel::setSelection(int anchorCol, int anchorRow, int col, int row) {
    // std::clamp needs its upper bound not below the lower one, which holds because a count is at
    // least 1.
    const auto clampCol = [this](int c) { return std::clamp(c, 0, colCount() - 1); };
    const auto clampRow = [this](int r) { return std::clamp(r, 0, rowCount() - 1); };
    anchorCol = clampCol(anchorCol);
    anchorRow = clampRow(anchorRow);
    col = clampCol(col);
    row = clampRow(row);
    if (anchorCol == anchorCol_ && anchorRow == anchorRow_ && col == currentCol_ &&
        row == currentRow_)
        return;
    anchorCol_ = anchorCol;
    anchorRow_ = anchorRow;
    currentCol_ = col;
    currentRow_ = row;
    emit selectionChanged();
}

void GridModel::clampSelection() {
    setSelection(anchorCol_, anchorRow_, currentCol_, currentRow_);
}

void GridModel::assign(const GridModel &other) {
    if (&other == this)
        return;
    texts_ = other.texts_;
    touchAll();
    // Comes before the corners are copied, because it clamps the old selection to the new counts.
    // The other grid's corners already fit its own counts and need no clamping.
    setGeometry(other.geometry());
    currentCol_ = other.currentCol_;
    currentRow_ = other.currentRow_;
    anchorCol_ = other.anchorCol_;
    anchorRow_ = other.anchorRow_;
    emit cellsChanged();
    emit selectionChanged();
}

// A key given twice ends with its last text, and however many cells differ, cellsChanged goes out
// once at the end.
void GridModel::setCellTexts(const std::vector<CellText> &cells) {
    bool changed = false;
    for (const CellText &cell : cells) {
        if (holds(cell.key, cell.text))
            continue;
        touch(cell.key);
        if (cell.text.isEmpty())
            texts_.remove(cell.key);
        else
            texts_.insert(cell.key, cell.text);
        changed = true;
    }
    if (changed)
        emit cellsChanged();
}

void GridModel::setTexts(TextMap texts) {
    texts_ = std::move(texts);
    touchAll();
    emit cellsChanged();
}

bool GridModel::holds(quint64 key, const QString &text) const {
    // Looked up without writing: an equal text leaves the map shared with a history's copy, so
    // a paste of what is there already copies no map.
    const auto it = texts_.constFind(key);
    // An empty text counts as held only when the key has no entry, so clearing an already absent
    // cell writes nothing.
    return text.isEmpty() ? it == texts_.cend() : it != texts_.cend() && *it == text;
}

// With 100 texts the list takes 1024 keys and the next write switches to all; with 2000 texts it
// takes 4000.
void GridModel::touch(quint64 key) {
    if (touched_.all)
        return;
    // Beyond this many keys comparing the whole map costs less than keeping them.
    if (touched_.keys.size() >=
        std::max<std::size_t>(1024, 2 * static_cast<std::size_t>(texts_.size()))) {
        touchAll();
        return;
    }
    touched_.keys.push_back(key);
}

void GridModel::touchAll() {
    touched_.all = true;
    touched_.keys = {};
}

GridModel::Geometry GridModel::geometry() const {
    return {colWidths_, rowHeights_, defaultColWidth_, defaultRowHeight_};
}

void GridModel::setGeometry(const Geometry &geometry) {
    // Checked before the first assignment, so a refused geometry leaves the grid unchanged.
    if (geometry.colWidths.empty() || geometry.rowHeights.empty())
        throw gridIndexError();
    colWidths_ = geometry.colWidths;
    rowHeights_ = geometry.rowHeights;
    defaultColWidth_ = geometry.defaultColWidth;
    defaultRowHeight_ = geometry.defaultRowHeight;
    clampSelection();
    emit geometryChanged();
}

} // namespace padwright
