#pragma once

#include "drag_resize.h"

#include <QObject>
#include <QString>

#include <functional>

namespace padwright {

class GridWidget;
class LayoutModels;
class ProblemMarkers;
class RowTextPanel;
class StatusBar;

// The pointer over the layout grid: the cell it is over in the status bar (or what was found
// there while problem markers are on), the row box following its row, the resize shapes at the
// cells' edges, and a drag of an edge from press to release as one step.
class LayoutGridPointer : public QObject {
    Q_OBJECT

public:
    LayoutGridPointer(GridWidget *grid, LayoutModels &models, const ProblemMarkers &markers,
                      StatusBar *statusBar, RowTextPanel *rowTextPanel, QObject *parent);

    // The drag in progress (mode 0: none) and the sizes saved at its press.
    const DragState &drag() const { return drag_; }

    // A hint for the status bar's long panel: over a marked cell the finding stays, even when
    // the grid's hint arrives after it.
    void showHint(const QString &hint);

private:
    void track();
    void press(QPoint at);
    void move(QPoint at);
    void release();

    GridWidget *grid_;
    LayoutModels &models_;
    const ProblemMarkers &markers_;
    StatusBar *statusBar_;
    RowTextPanel *rowTextPanel_;
    DragState drag_;
    bool showingFinding_ = false; // the status bar tells a finding instead of the grid's hint
};

} // namespace padwright
