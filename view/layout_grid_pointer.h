#pragma once

#include "drag_resize.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

namespace padwright {

class GridWidget;
class LayoutDocuments;
class ProblemMarkers;

// The pointer over the layout grid: it tells the cell it is over (for the status bar, the row
// box following its row) and what was found there while problem markers are on, shows the
// resize shapes at the cells' edges, and makes a drag of an edge from press to release one step.
class LayoutGridPointer : public QObject {
    Q_OBJECT

public:
    LayoutGridPointer(GridWidget *grid, LayoutDocuments &layouts, const ProblemMarkers &markers,
                      QObject *parent);

    // The drag in progress (mode 0: none) and the sizes saved at its press.
    const DragState &drag() const { return drag_; }
    bool dragging() const { return drag_.kind != DragKind::None; }

    // A hint for the status bar's long panel: over a marked cell the finding stays, even when
    // the grid's hint arrives after it.
    void showHint(const QString &hint);

signals:
    // The pointer is over this cell.
    void overCell(int col, int row);
    // What the status bar's long panel is to say (already made one line).
    void longHintChanged(const QString &text);

private:
    void track();
    void press(QPoint at);
    void move(QPoint at);
    void release();

    GridWidget *grid_;
    LayoutDocuments &layouts_;
    const ProblemMarkers &markers_;
    DragState drag_;
    QPoint dragAt_;               // where the drag's last part put the pointer
    bool showingFinding_ = false; // the status bar tells a finding instead of the grid's hint
};

} // namespace padwright
