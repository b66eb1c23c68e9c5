#include "layout_text.h"

#include "color_text.h"
#include "integer_syntax.h"
#include "layout_tables.h"

namespace padwright {

namespace {

QString entryLine(int col, int row, const QString &value) {
    return integerText(col) + u',' + integerText(row) + u',' + value;
}

// Calls f(col, row, attr) for every cell of the grid's extent, column by column, with 1-based
// numbers. Cells beyond the attribute table have no attributes and are left out.
template <typename F> void forEachCell(const GridModel &grid, const CellAttrTable &attrs, F f) {
    for (int c = 1; c <= grid.colCount() && c <= kAttrTableSize; ++c)
        for (int r = 1; r <= grid.rowCount() && r <= kAttrTableSize; ++r)
            f(c, r, attrs[static_cast<size_t>(c - 1)][static_cast<size_t>(r - 1)]);
}

} // namespace

void WriteLayout(const GridModel &grid, const TableProps &props, const CellAttrTable &attrs,
                 QStringList &lines) {
    QString rowHeader = QStringLiteral("縦,") + integerText(props.RowCount) + u',' +
                        integerText(props.RowHeightUnits) + u',' + integerText(props.FontSize);
    if (props.Bold)
        rowHeader += QStringLiteral(",ボールド");
    lines.append(rowHeader);
    lines.append(QStringLiteral("横,") + integerText(props.ColCount) + u',' +
                 integerText(props.ColWidthUnits) + u',' + integerText(props.FontSize));

    for (std::int32_t k = 0; k < props.RowCount; ++k)
        lines.append(grid.rowText(k));

    lines.append(defaultLayoutLines(8, 23));
    forEachCell(grid, attrs, [&](int c, int r, const CellAttr &a) {
        if (a.FontColor != clBlack)
            lines.append(entryLine(c, r, ColorToHexText(a.FontColor)));
    });

    lines.append(defaultLayoutLines(24, 26));
    forEachCell(grid, attrs, [&](int c, int r, const CellAttr &a) {
        if (a.BackColor != clWhite)
            lines.append(entryLine(c, r, ColorToHexText(a.BackColor)));
    });

    lines.append(defaultLayoutLines(29, 31));
    forEachCell(grid, attrs, [&](int c, int r, const CellAttr &a) {
        if (a.FontSize != props.FontSize)
            lines.append(entryLine(c, r, integerText(a.FontSize)));
    });

    lines.append(defaultLayoutLines(33, 35));
    for (int r = 1; r <= grid.rowCount(); ++r) {
        const std::int32_t units = pixelsToUnits(grid.rowHeight(r - 1));
        if (units != props.RowHeightUnits)
            lines.append(integerText(r) + u',' + integerText(units));
    }

    lines.append(defaultLayoutLines(36, 38));
    for (int c = 1; c <= grid.colCount(); ++c) {
        const std::int32_t units = pixelsToUnits(grid.colWidth(c - 1));
        if (units != props.ColWidthUnits)
            lines.append(integerText(c) + u',' + integerText(units));
    }

    lines.append(defaultLayoutLines(39, 41));
    forEachCell(grid, attrs, [&](int c, int r, const CellAttr &a) {
        if (a.Bold != props.Bold)
            lines.append(entryLine(c, r, a.Bold ? QStringLiteral("ボールド")
                                                : QStringLiteral("レギュラー")));
    });
}

} // namespace padwright
