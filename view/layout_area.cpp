#include "layout_area.h"

#include "background_scale.h"
#include "cell_painter.h"
#include "fonts.h"
#include "grid_accessible.h"
#include "grid_geometry.h"
#include "grid_widget.h"
#include "guarded_connect.h"
#include "hints.h"
#include "layout_documents.h"
#include "problem_markers.h"
#include "scroll_client.h"
#include "system_colors.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace padwright {

LayoutArea::LayoutArea(LayoutDocuments &layouts, QWidget *parent)
    : QWidget(parent), layouts_(layouts) {
    setObjectName(QStringLiteral("layoutArea"));
    layoutScroll = new QScrollArea(this);
    layoutScroll->setObjectName(QStringLiteral("layoutScroll"));
    layoutScroll->setWidgetResizable(true);
    layoutScroll->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Tab goes to the grid, which scrolls to its current cell: the area itself is no stop.
    layoutScroll->setFocusPolicy(Qt::NoFocus);
    setHint(layoutScroll, QStringLiteral("表中でダブルクリックで文字選択が出ます。"));
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(layoutScroll);

    auto *client = new ScrollClient;
    client->setObjectName(QStringLiteral("layoutScrollClient"));
    LayoutDocument &shownDocument = layouts.shownDocument();
    layoutGrid =
        new GridWidget(&shownDocument.layout().grid, selectionKeeper(shownDocument), client);
    layoutGrid->setObjectName(QStringLiteral("layoutGrid"));
    layoutGrid->setAccessibleName(QStringLiteral("表"));
    shownGeometry_ = layoutGrid->model().geometry();
    layoutGrid->setFont(layoutGridFont());
    layoutGrid->setRangeSelect(true);
    layoutGrid->setDrawCellHandler(
        [&layouts, &markers = markers_, &texts = textCache_](QPainter &canvas, int col, int row,
                                                             QRect rect, CellState state) {
            const Layout &shown = layouts.shownDocument().layout();
            drawAttributedCell(canvas, shown.grid, col, row, rect, state, shown.props, shown.attrs,
                               &texts);
            if (markers.isMarked(col, row))
                drawFindingMarker(canvas, rect);
        });
    setHint(layoutGrid,
            QStringLiteral("マウスの形が変わった場所でマウスダウン移動で表の拡大縮小が出来ます、"
                           "一行文字の変更は該当行に移動後右側に抜けて下さい。"));
    layoutGrid->move(3, 3);
    layoutGrid->resize(366, 230);
    backgroundScale = new BackgroundScale(layoutGrid, client);
    backgroundScale->lower();
    client->setContent(backgroundScale, layoutGrid);
    layoutScroll->setWidget(client);
    // The current cell moved by key stays in view.
    onSignal(layoutGrid, &GridWidget::cellToShow, this, [this, client](QRect rect) {
        const QRect shown(layoutGrid->viewport()->mapTo(client, rect.topLeft()), rect.size());
        layoutScroll->ensureVisible(shown.center().x(), shown.center().y(), shown.width() / 2 + 1,
                                    shown.height() / 2 + 1);
    });

    // A screen reader hears each cell's look after its text.
    layoutGrid->setCellDescriber([this](int col, int row) {
        return cellLookText(layouts_.shownDocument().layout(), col, row);
    });
    // The grid only reads the document it shows: what the grid shows follows the document.
    for (LayoutDocument *document : layouts.documents()) {
        onSignal(document, &LayoutDocument::changed, this,
                 [this, document](LayoutDocument::ChangeKinds kinds) {
                     if (layouts_.isShown(*document))
                         showChange(kinds);
                 });
    }
    // The grid shows the document shown: the main layout, or the character table's copy.
    onSignal(&layouts, &LayoutDocuments::currentDocumentChanged, this,
             [this](LayoutDocument *shown) {
                 layoutGrid->setModel(&shown->layout().grid, selectionKeeper(*shown));
                 shownSelection_ = layoutGrid->model().selectionCorners();
                 shownGeometry_ = layoutGrid->model().geometry();
             });
}

// The setter keeps a reference, so the document must outlive the grid's use of it.
GridWidget::SelectionSetter LayoutArea::selectionKeeper(LayoutDocument &document) {
    return [&document](const GridModel::Selection &selection) { document.select(selection); };
}

void LayoutArea::showSelection() {
    // A cell looks selected or current only inside the selection's range: the old range and the
    // new one are painted again, with what their frames reach of the cells around.
    const auto area = [this](const GridModel::Selection &corners) {
        const int left = std::min(corners.anchorCol, corners.col);
        const int top = std::min(corners.anchorRow, corners.row);
        const int right = std::max(corners.anchorCol, corners.col);
        const int bottom = std::max(corners.anchorRow, corners.row);
        return layoutGrid->visualCellRect(left, top)
            .united(layoutGrid->visualCellRect(right, bottom))
            .adjusted(-kSelectionFrameOutside, -kSelectionFrameOutside, kSelectionFrameOutside,
                      kSelectionFrameOutside);
    };
    const GridModel::Selection shown =
        std::exchange(shownSelection_, layoutGrid->model().selectionCorners());
    layoutGrid->viewport()->update(QRegion(area(shown)) + area(shownSelection_));
    layoutGrid->tellSelectionChanged();
}

void LayoutArea::showChange(LayoutDocument::ChangeKinds kinds) {
    // A drag's moves: the sizes as they go, and the control with them, so that the last column
    // and row and the frame follow the pointer. Lines that moved inside a control of the same
    // size move their pixels; a control of another size is painted whole.
    const GridModel::Geometry before =
        std::exchange(shownGeometry_, layoutGrid->model().geometry());
    if (kinds & LayoutDocument::PartChanged) {
        const QSize fitted = gridExtent(layoutGrid->model());
        if (fitted == layoutGrid->size()) {
            layoutGrid->refreshSizes(before);
        } else {
            layoutGrid->fitToCells();
            layoutGrid->viewport()->update();
        }
        return;
    }
    if (!(kinds & LayoutDocument::ContentChanged)) {
        if (kinds & LayoutDocument::SelectionChanged)
            showSelection();
        return;
    }
    // A change that moved the selection (an undo brings back the one its step had) repaints
    // the old and the new highlight: the whole grid.
    if (layoutGrid->model().selectionCorners() != shownSelection_) {
        shownSelection_ = layoutGrid->model().selectionCorners();
        layoutGrid->viewport()->update();
    }
    // Only the cells the change touched, when it names them and they are shown.
    const LayoutHistory::Region &cells = layouts_.shownDocument().changedCells();
    const GridModel &grid = layoutGrid->model();
    if (cells.whole || cells.isEmpty()) {
        showWholeLayout();
    } else if (cells.left < grid.colCount() && cells.top < grid.rowCount()) {
        markers_.refresh(layouts_.shownDocument().layout(), layoutGrid->font());
        const int right = std::min(cells.right, grid.colCount() - 1);
        const int bottom = std::min(cells.bottom, grid.rowCount() - 1);
        layoutGrid->viewport()->update(layoutGrid->visualCellRect(cells.left, cells.top)
                                           .united(layoutGrid->visualCellRect(right, bottom)));
    }
}

void LayoutArea::showWholeLayout() {
    layoutGrid->fitToCells();
    markers_.refresh(layouts_.shownDocument().layout(), layoutGrid->font());
    shownSelection_ = layoutGrid->model().selectionCorners();
    layoutGrid->refresh();
}

void LayoutArea::setProblemMarkers(bool on) {
    markers_.setOn(on);
    markers_.refresh(layouts_.shownDocument().layout(), layoutGrid->font());
    layoutGrid->viewport()->update();
}

// The colour goes both to the scroll area's palette and to the background behind the grid, so the
// two match.
void LayoutArea::setScrollBoxColor(Color color) {
    QPalette palette = layoutScroll->palette();
    palette.setColor(QPalette::Window, toQColor(color));
    layoutScroll->setPalette(palette);
    backgroundScale->setBackground(toQColor(color));
}

} // namespace padwright
