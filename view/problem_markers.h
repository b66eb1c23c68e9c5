#pragma once

#include "layout_checks.h"
#include "layouts.h"

#include <QFont>
#include <QString>

#include <vector>

namespace padwright {

// Problem markers of the layout grid: while they are on, each cell with a finding of the layout
// checks is marked, and what was found there can be told.
class ProblemMarkers {
public:
    bool isOn() const { return on_; }
    void setOn(bool on) { on_ = on; }

    // Checks the layout afresh (nothing while the markers are off).
    void refresh(const Layout &layout, const QFont &gridFont);

    bool isMarked(int col, int row) const;
    // The findings of one cell, joined as the status bar shows them.
    QString findingsAt(int col, int row) const;
    const std::vector<CellFinding> &findings() const { return findings_; }

private:
    bool on_ = false;
    std::vector<CellFinding> findings_;
    std::vector<bool> marked_; // column-major flags of the cells with findings
    int rows_ = 0;
};

} // namespace padwright
