#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace padwright {

// A rectangle of cells, inclusive on all four sides.
struct GridRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool contains(int col, int row) const {
        return col >= left && col <= right && row >= top && row <= bottom;
    }
    friend bool operator==(const GridRect &, const GridRect &) = default;
};

// The string grid of one layout, without any painting: cell texts, counts, sizes in pixels,
// the selection and the current cell. Texts outside the counts are kept and show again when
// the counts grow. Widgets listen to the signals and repaint.
class GridModel : public QObject {
    Q_OBJECT

public:
    static constexpr int kGridLineWidth = 1;

    // Cell texts by cellKey(col, row); a cell without an entry is empty.
    using TextMap = QHash<quint64, QString>;
    static quint64 cellKey(int col, int row) {
        return (static_cast<quint64>(static_cast<quint32>(col)) << 32) | static_cast<quint32>(row);
    }
    static int colOfKey(quint64 key) { return static_cast<int>(static_cast<quint32>(key >> 32)); }
    static int rowOfKey(quint64 key) { return static_cast<int>(static_cast<quint32>(key)); }
    // One cell's text as a change sets it: an empty text empties the cell.
    struct CellText {
        quint64 key;
        QString text;
    };

    // Counts and sizes in one piece: the counts are the sizes' lengths.
    struct Geometry {
        std::vector<int> colWidths;
        std::vector<int> rowHeights;
        int defaultColWidth = 0;
        int defaultRowHeight = 0;
        friend bool operator==(const Geometry &, const Geometry &) = default;
    };

    // The selection by its two corners: the anchor and the current cell.
    struct Selection {
        int anchorCol = 0;
        int anchorRow = 0;
        int col = 0;
        int row = 0;
        friend bool operator==(const Selection &, const Selection &) = default;
    };

    // The state a grid has before its first layout: 5 x 5 empty cells of 64 x 24 pixels.
    explicit GridModel(QObject *parent = nullptr);

    int colCount() const { return static_cast<int>(colWidths_.size()); }
    int rowCount() const { return static_cast<int>(rowHeights_.size()); }
    // Takes every text, size and the selection of another grid, as one change.
    void assign(const GridModel &other);

    const TextMap &texts() const { return texts_; }
    // Sets many cells as one change (negative indices are never stored, so none are given).
    void setCellTexts(const std::vector<CellText> &cells);
    // Every text at once (texts rearranged), as one change.
    void setTexts(TextMap texts);
    Geometry geometry() const;
    // Takes the sizes as they are; a count below 1 is not a geometry this grid can have.
    void setGeometry(const Geometry &geometry);
    Selection selectionCorners() const {
        return {anchorCol_, anchorRow_, currentCol_, currentRow_};
    }

    void setColCount(int count); // raised to 1 when below
    void setRowCount(int count);

    int defaultColWidth() const { return defaultColWidth_; }
    int defaultRowHeight() const { return defaultRowHeight_; }
    void setDefaultColWidth(int width); // every column takes it, individual widths are forgotten
    void setDefaultRowHeight(int height);

    int colWidth(int col) const; // the default width outside the count
    int rowHeight(int row) const;
    // An index not below the count (or below 0) fails with the grid index message.
    void setColWidth(int col, int width);
    void setRowHeight(int row, int height);
    const std::vector<int> &colWidths() const { return colWidths_; }
    const std::vector<int> &rowHeights() const { return rowHeights_; }

    // Any cell at or right of / below (0, 0) can hold a text, inside the counts or not; a
    // negative index fails with the grid index message.
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);
    // Room for at least count texts, so that filling a table does not grow the map step by step.
    void reserveCells(qsizetype count) { texts_.reserve(std::max(texts_.size(), count)); }

    // The cells whose texts were written since forgetTouchedTexts(), so that a history compares
    // only those and not the whole map: the keys (in the order written, repeats kept), or all
    // when every text was set at once or the keys would outnumber the texts.
    struct TouchedTexts {
        bool all = false;
        std::vector<quint64> keys;
    };
    const TouchedTexts &touchedTexts() const { return touched_; }
    void forgetTouchedTexts() { touched_ = {}; }

    // Row view: the colCount() texts of a row; a negative row fails with the list index message.
    QStringList rowCells(int row) const;
    QString rowText(int row) const; // the row as comma text
    // Empties the row's cells, then places the fields from column 0 on, an empty field as " ";
    // fields beyond the column count are dropped.
    void setRowText(int row, QStringView commaText);

    // Current cell and selection. The selection always holds the current cell; the anchor is
    // its other corner, moved when a range is stretched.
    int col() const { return currentCol_; }
    int row() const { return currentRow_; }
    GridRect selection() const;
    void setCurrentCell(int col, int row);    // selection becomes that cell alone
    void extendSelectionTo(int col, int row); // stretches from the current cell
    void setSelection(int anchorCol, int anchorRow, int col, int row);

signals:
    void cellChanged(int col, int row);
    void cellsChanged();    // many texts at once
    void geometryChanged(); // counts, column widths or row heights
    void selectionChanged();

private:
    void clampSelection();
    bool holds(quint64 key, const QString &text) const; // the cell has that text (empty: none)
    void touch(quint64 key);
    void touchAll();

    TextMap texts_;
    TouchedTexts touched_;
    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    int currentCol_ = 0;
    int currentRow_ = 0;
    int anchorCol_ = 0;
    int anchorRow_ = 0;
};

} // namespace padwright
