#pragma once

#include "cell_attr.h"
#include "grid_model.h"

#include <QFont>
#include <QSize>
#include <QString>

#include <vector>

namespace padwright {

// A mistake the host would show in one cell of a layout.
struct CellFinding {
    enum Kind {
        ClippedText, // wider or taller than the cell's text area at its size and emphasis
        LowContrast, // font and background colours below kMinReadableContrast
    };
    int col = 0; // from 1, as the file's attribute lines count
    int row = 0;
    Kind kind = ClippedText;
    QSize needed; // clipped text: what the text takes, in pixels
    QSize room;   // and the text area it has
    double contrast = 0;
    Color fontColor = 0; // as painted, system colours resolved
    Color backColor = 0;

    friend bool operator==(const CellFinding &, const CellFinding &) = default;
};

// Every finding of the cells inside the counts that hold text, row by row, left to right,
// clipped text before low contrast. Texts are measured as the cell painter draws them, in the
// grid's font (the layout grid's, layoutGridFont()) at each cell's size and emphasis.
std::vector<CellFinding> checkLayout(const GridModel &grid, const TableProps &props,
                                     const CellAttrTable &attrs, const QFont &gridFont);

// "cell 3,2: text clipped (needs 74×27 px, cell 58×24 px)" or
// "cell 3,2: low contrast 1.8:1 (#FFFF00 on #FFFFFF)".
QString findingLine(const CellFinding &finding);

// What the editor says over a marked cell: "文字がセルからはみ出します" or
// "文字色と背景色の差が小さく読みにくい (1.8:1)".
QString findingHint(const CellFinding &finding);

} // namespace padwright
