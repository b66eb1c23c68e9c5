#pragma once

#include "cell_attr.h"

#include <QWidget>

class QScrollArea;

namespace padwright {

class BackgroundScale;
class GridWidget;
class ProblemMarkers;
struct LayoutModels;

// The left of the main window: the layout grid, showing the document the models name as shown
// (with its problem markers), over the background scale in a scroll area.
class LayoutArea : public QWidget {
    Q_OBJECT

public:
    LayoutArea(LayoutModels &models, const ProblemMarkers &markers, QWidget *parent);

    // The colour around the grid (and so of the scale's background).
    void setScrollBoxColor(Color color);

    QScrollArea *layoutScroll;        // scroll area around the layout grid
    GridWidget *layoutGrid;           // the layout grid
    BackgroundScale *backgroundScale; // the scale behind the grid
};

} // namespace padwright
