/*
 * Runs the layout checks once per refresh and keeps the findings twice: as a list for their text,
 * and as flags for quick lookup by cell.
 */
#include "problem_markers.h"

#include <QStringList>

namespace padwright {

void ProblemMarkers::refresh(const Layout &layout, const QFont &gridFont) {
    if (!on_)
        return;
    findings_ = checkLayout(layout.grid, layout.props, layout.attrs, gridFont);
    rows_ = layout.grid.rowCount();
    marked_.assign(static_cast<size_t>(layout.grid.colCount()) * rows_, false);
    for (const CellFinding &finding : findings_)
        marked_[static_cast<size_t>(finding.col - 1) * rows_ + (finding.row - 1)] = true;
}

bool ProblemMarkers::isMarked(int col, int row) const {
    // Findings count from 1, cells here from 0. With 10 rows, column 0 row 12 would land on column
    // 1 row 2, hence the separate row test.
    const size_t index = static_cast<size_t>(col) * rows_ + row;
    return on_ && row < rows_ && index < marked_.size() && marked_[index];
}

QString ProblemMarkers::findingsAt(int col, int row) const {
    QStringList hints;
    for (const CellFinding &finding : findings_)
        if (finding.col == col + 1 && finding.row == row + 1)
            hints << findingHint(finding);
    return hints.join(QStringLiteral("、"));
}

} // namespace padwright
