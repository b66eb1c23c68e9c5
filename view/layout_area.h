#pragma once

#include "cell_attr.h"
#include "cell_text_cache.h"
#include "grid_widget.h"
#include "layout_document.h"
#include "problem_markers.h"

#include <QWidget>

class QScrollArea;

namespace padwright {

class BackgroundScale;
class LayoutDocuments;

// The left of the main window: the layout grid, showing the document the layouts name as shown
// (with its problem markers), over the background scale in a scroll area. It repaints the cells
// each change of that document names.
class LayoutArea : public QWidget {
    Q_OBJECT

public:
    LayoutArea(LayoutDocuments &layouts, QWidget *parent);

    // The colour around the grid (and so of the scale's background).
    void setScrollBoxColor(Color color);

    // The grid fitted to its cells, checked and repainted whole.
    void showWholeLayout();

    // Problem markers: each cell of the layout grid with a finding of the layout checks gets a
    // red triangle while they are on; the hover help over it says what was found.
    void setProblemMarkers(bool on);
    const ProblemMarkers &markers() const { return markers_; }

    QScrollArea *layoutScroll;        // scroll area around the layout grid
    GridWidget *layoutGrid;           // the layout grid
    BackgroundScale *backgroundScale; // the scale behind the grid

private:
    void showChange(LayoutDocument::ChangeKinds kinds);
    void showSelection();
    // A selection made in the grid is the document's.
    static GridWidget::SelectionSetter selectionKeeper(LayoutDocument &document);

    LayoutDocuments &layouts_;
    ProblemMarkers markers_;
    CellTextCache textCache_;
    GridModel::Selection shownSelection_; // the selection as the grid last painted it
    GridModel::Geometry shownGeometry_;   // the sizes the grid was last told of
};

} // namespace padwright
