#include "layout_text.h"

#include "color_text.h"
#include "comma_text.h"
#include "error.h"
#include "integer_syntax.h"
#include "layout_tables.h"
#include "layouts.h"
#include "text_file.h"

#include <algorithm>

namespace padwright {

namespace {

const QString kBoldWord = QStringLiteral("ボールド");
const QString kRegularWord = QStringLiteral("レギュラー");

// Where the reader's lines come from: a list, or a text walked line by line.
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual bool next(QStringView &line) = 0;
};

class ListLines final : public LineSource {
public:
    explicit ListLines(const QStringList &lines) : lines_(lines) {}
    bool next(QStringView &line) override {
        if (index_ >= lines_.size())
            return false;
        line = lines_[index_++];
        return true;
    }

private:
    const QStringList &lines_;
    qsizetype index_ = 0;
};

class TextLines final : public LineSource {
public:
    explicit TextLines(QStringView text) : reader_(text) {}
    bool next(QStringView &line) override { return reader_.next(line); }

private:
    TextLineReader reader_;
};

// Walks the lines and fields of one layout text in order, throwing the list-index message for
// whatever is missing and remembering the line being read for the error. A line is split only
// as far as the reader can use its fields, so a line of millions of commas costs one pass.
class LayoutCursor {
public:
    explicit LayoutCursor(LineSource &lines) : lines_(lines) {}

    // Moves to the next line and splits up to maxFields fields of it; a missing line fails with
    // its 0-based index.
    void enterNextLine(int maxFields) {
        QStringView line;
        if (!nextLine(line))
            throw listIndexError(lineNumber_ - 1);
        fields_.split(line, maxFields);
    }

    // Moves to the next line without splitting it; false after the last line.
    bool nextLine(QStringView &line) {
        ++lineNumber_;
        return lines_.next(line);
    }

    void split(QStringView line, int maxFields) { fields_.split(line, maxFields); }

    qsizetype fieldCount() const { return fields_.size(); }

    // Field k, numbered from 1; a missing field fails with k - 1.
    QStringView field(int k) const {
        if (k > fields_.size())
            throw listIndexError(k - 1);
        return fields_[k - 1];
    }

    std::int32_t integer(int k) const { return parseInteger(field(k)); }
    Color color(int k) const { return parseColorField(field(k)); }
    int lineNumber() const { return lineNumber_; }

private:
    LineSource &lines_;
    CommaFields fields_;
    int lineNumber_ = 0;
};

std::int32_t checkedCount(std::int32_t count) {
    if (count > kMaxLayoutCount)
        throw gridIndexError();
    return count;
}

// A negative row count would start the attribute part before the cell lines, on the headers
// themselves, and the text written back from such a layout could no longer be read.
std::int32_t checkedRowCount(std::int32_t count) {
    if (count < 0)
        throw gridIndexError();
    return checkedCount(count);
}

// The attribute entry for column c, row r (1-based) must lie inside the 101 x 101 table.
CellAttr &entryCell(CellAttrTable &attrs, std::int32_t col, std::int32_t row) {
    if (!isInAttrTable(col - 1, row - 1))
        throw gridIndexError();
    return attrs[static_cast<size_t>(col - 1)][static_cast<size_t>(row - 1)];
}

void readEntry(LayoutCursor &in, int section, GridModel &grid, CellAttrTable &attrs) {
    // The value is read first, then the row, then the column: this decides which error a line
    // with several bad fields reports.
    switch (section) {
    case FontColorSection: {
        const Color value = in.color(3);
        const std::int32_t row = in.integer(2);
        entryCell(attrs, in.integer(1), row).fontColor = value;
        break;
    }
    case BackColorSection: {
        const Color value = in.color(3);
        const std::int32_t row = in.integer(2);
        entryCell(attrs, in.integer(1), row).backColor = value;
        break;
    }
    case FontSizeSection: {
        const std::int32_t value = in.integer(3);
        const std::int32_t row = in.integer(2);
        entryCell(attrs, in.integer(1), row).fontSize = value;
        break;
    }
    case RowHeightSection: {
        const std::int32_t length = in.integer(2);
        const std::int32_t number = in.integer(1);
        if (number < 1)
            throw gridIndexError();
        grid.setRowHeight(number - 1, unitsToPixels(length));
        break;
    }
    case ColWidthSection: {
        const std::int32_t length = in.integer(2);
        const std::int32_t number = in.integer(1);
        if (number < 1)
            throw gridIndexError();
        grid.setColWidth(number - 1, unitsToPixels(length));
        break;
    }
    case BoldSection: {
        const bool bold = in.field(3) == kBoldWord;
        const std::int32_t row = in.integer(2);
        entryCell(attrs, in.integer(1), row).bold = bold;
        break;
    }
    }
}

} // namespace

namespace {

// The fields an attribute line can use: column, row, value.
constexpr int kEntryFields = 3;

void readLayoutLines(GridModel &grid, TableProps &props, CellAttrTable &attrs, LineSource &lines) {
    LayoutCursor in(lines);
    try {
        // Row header: 縦, count, height, size, optional emphasis word.
        in.enterNextLine(5);
        props.rowCount = checkedRowCount(in.integer(2));
        props.rowHeightUnits = in.integer(3);
        props.fontSize = in.integer(4);
        props.bold = false;
        if (in.fieldCount() >= 5 && !in.field(5).isEmpty())
            props.bold = in.field(5) != kRegularWord;

        grid.setRowCount(props.rowCount);
        grid.setDefaultRowHeight(unitsToPixels(props.rowHeightUnits));

        // Column header: 横, count, width, size (this size is the one kept).
        in.enterNextLine(4);
        props.colCount = checkedCount(in.integer(2));
        props.colWidthUnits = in.integer(3);
        props.fontSize = in.integer(4);

        grid.setColCount(props.colCount);
        grid.setDefaultColWidth(unitsToPixels(props.colWidthUnits));

        fillResetArea(attrs, CellAttr{kBlack, kWhite, props.fontSize, props.bold});

        grid.reserveCells(qsizetype(props.rowCount) * props.colCount);
        for (std::int32_t r = 0; r < props.rowCount; ++r) {
            in.enterNextLine(props.colCount);
            for (std::int32_t c = 0; c < props.colCount; ++c)
                grid.setCell(c, r, in.field(c + 1).toString());
        }

        int section = FontColorSection;
        for (QStringView line; in.nextLine(line);) {
            in.split(line, kEntryFields);
            const QStringView first = in.field(1);
            if (const int index = sectionIndex(first); index >= 0) {
                section = index;
                continue;
            }
            if (std::find(first.begin(), first.end(), u';') != first.end())
                continue;
            readEntry(in, section, grid, attrs);
        }
    } catch (Error &error) {
        error.setLine(in.lineNumber());
        throw;
    }
}

} // namespace

void readLayout(GridModel &grid, TableProps &props, CellAttrTable &attrs,
                const QStringList &lines) {
    ListLines source(lines);
    readLayoutLines(grid, props, attrs, source);
}

void readLayout(GridModel &grid, TableProps &props, CellAttrTable &attrs, QStringView text) {
    TextLines source(text);
    readLayoutLines(grid, props, attrs, source);
}

std::unique_ptr<Layout> readLayoutCopy(const Layout &from, QStringView text) {
    auto copy = std::make_unique<Layout>();
    copy->grid.assign(from.grid);
    copy->props = from.props;
    resetCellAttrs(copy->attrs);
    readLayout(copy->grid, copy->props, copy->attrs, text);
    return copy;
}

} // namespace padwright
