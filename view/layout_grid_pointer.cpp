#include "layout_grid_pointer.h"

#include "error_box.h"
#include "grid_geometry.h"
#include "grid_widget.h"
#include "hints.h"
#include "layout_documents.h"
#include "problem_markers.h"

#include <QCursor>

#include <utility>

namespace padwright {

LayoutGridPointer::LayoutGridPointer(GridWidget *grid, LayoutDocuments &layouts,
                                     const ProblemMarkers &markers, QObject *parent)
    : QObject(parent), grid_(grid), layouts_(layouts), markers_(markers) {
    setObjectName(QStringLiteral("layoutGridPointer"));
    connect(
        grid_, &GridWidget::mousePressed, this,
        [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint at) { guarded([&] { press(at); }); });
    connect(
        grid_, &GridWidget::mouseMoved, this,
        [this](Qt::MouseButtons, Qt::KeyboardModifiers, QPoint at) { guarded([&] { move(at); }); });
    connect(
        grid_, &GridWidget::mouseReleased, this,
        [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { guarded([&] { release(); }); });
}

void LayoutGridPointer::track() {
    // The pointer's own position now, not the event's.
    const QPoint at = grid_->toClient(grid_->viewport()->mapFromGlobal(QCursor::pos()));
    const GridModel &grid = grid_->model();
    const GridCoord cell = hitTest(grid, at);
    if (cell.col < 0 || cell.row < 0)
        return;
    emit overCell(cell.col, cell.row);
    // Over a marked cell the status bar says what was found there.
    if (markers_.isMarked(cell.col, cell.row)) {
        emit longHintChanged(markers_.findingsAt(cell.col, cell.row));
        showingFinding_ = true;
    } else if (std::exchange(showingFinding_, false)) {
        emit longHintChanged(longHint(hintOf(grid_)));
    }
    grid_->setPointerShape(pointerShapeAt(grid, at.x(), at.y(), cell.col, cell.row));
}

void LayoutGridPointer::press(QPoint at) {
    // Any button starts a drag where a resize shape shows.
    startDrag(drag_, grid_->model(), grid_->size(), grid_->pointerShape(), at.x(), at.y());
    dragAt_ = at;
}

void LayoutGridPointer::move(QPoint at) {
    track();
    // The sizes follow from the press and the pointer's place alone: a move to where the pointer
    // already was (the system's echo of a warp) changes nothing.
    if (!dragging() || std::exchange(dragAt_, at) == at)
        return;
    // A whole drag, press to release, is one step: its moves are its parts. A border's drag
    // scales the selected lines as this move leaves them: the grid stretches the selection to
    // the pointer's cell in the same handler, before it tells the move (mouseMoveEvent).
    const GridRect selected = grid_->model().selection();
    layouts_.shownDocument().changeInParts(QStringLiteral("サイズの変更"), [&](Layout &layout) {
        dragStep(layout.grid, drag_, at.x(), at.y(), selected);
    });
}

void LayoutGridPointer::release() {
    if (!dragging())
        return;
    drag_.kind = DragKind::None;
    grid_->fitToCells();
    layouts_.shownDocument().endChangeInParts();
}

void LayoutGridPointer::showHint(const QString &hint) {
    if (showingFinding_ && hint == hintOf(grid_))
        return;
    showingFinding_ = false;
    emit longHintChanged(longHint(hint));
}

} // namespace padwright
