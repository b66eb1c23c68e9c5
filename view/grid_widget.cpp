/*
 * Draws a model's table in a scrollable viewport and turns mouse, keyboard and input method events
 * into selection changes and text entries. The model is held as const: a new selection leaves
 * through the select_ callback and edited text through the cellTextEntered signal, while repaints
 * come from the model's signals or, with a model not its own, from calls by that model's owner.
 * Key presses go through moveCurrentTo, which selects, scrolls and reports the move. One in-place
 * line editor serves the cell at editCol_/editRow_, and composing_ marks the time when the grid
 * still has the focus but the editor shows what is being composed. Mouse positions are turned into
 * table coordinates by adding the scroll offset.
 */
#include "grid_widget.h"

#include <QAccessible>

#include "cell_text.h"
#include "error_box.h"
#include "grid_accessible.h"
#include "grid_geometry.h"
#include "single_line_validator.h"
#include "system_colors.h"

#include <QApplication>
#include <QCursor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace padwright {

// The grid starts on a model it owns, so model_ equals own_ and observeModel connects to its
// signals.
GridWidget::GridWidget(QWidget *parent)
    : QAbstractScrollArea(parent), own_(new GridModel(this)), model_(own_) {
    select_ = [model = own_](const GridModel::Selection &s) {
        model->setSelection(s.anchorCol, s.anchorRow, s.col, s.row);
    };
    init();
}

// The returned setter keeps a reference to the model, so the model must outlive every grid that
// holds the setter.
GridWidget::SelectionSetter GridWidget::selectionIn(GridModel &model) {
    return [&model](const GridModel::Selection &s) {
        model.setSelection(s.anchorCol, s.anchorRow, s.col, s.row);
    };
}

// With an outside model the grid still makes own_, but model_ differs from it and observeModel
// connects nothing: the caller must call refresh, refreshSizes or tellSelectionChanged itself when
// the model changes.
GridWidget::GridWidget(const GridModel *model, SelectionSetter select, QWidget *parent)
    : QAbstractScrollArea(parent), own_(new GridModel(this)), model_(model),
      select_(std::move(select)) {
    init();
}

// The first pair is the far corner, which a drag or Shift moves; the second pair is the current
// cell, which stays put meanwhile. A single cell is selected by passing the same cell twice.
void GridWidget::select(int anchorCol, int anchorRow, int col, int row) {
    select_({anchorCol, anchorRow, col, row});
}

// For a change that may touch the number of lines or all of their sizes. The scroll ranges come
// first, because the repaint reads the scroll bars' values and a smaller range can change them.
void GridWidget::refresh() {
    updateScrollRanges();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent reset(this, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&reset);
    }
}

void GridWidget::tellSelectionChanged() {
    const std::optional<GridRect> before = toldSelection_;
    // Remembered even when no screen reader is active, so that once one starts, the next
    // difference is taken from the selection as it last was and not from an outdated one.
    toldSelection_ = selectionShown_ ? std::optional<GridRect>(model_->selection()) : std::nullopt;
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent within(this, QAccessible::SelectionWithin);
    QAccessible::updateAccessibility(&within);
    // Each cell that came into the selection or left it, for readers that follow the cells'
    // own state (AT-SPI).
    QAccessibleInterface *self = QAccessible::queryAccessibleInterface(this);
    if (QAccessibleTableInterface *table = self ? self->tableInterface() : nullptr)
        for (const CellSelectionChange &change :
             selectionChanges(before, toldSelection_, model_->colCount(), model_->rowCount()))
            if (QAccessibleInterface *cell = table->cellAt(change.row, change.col)) {
                QAccessibleEvent event(cell, change.selected ? QAccessible::SelectionAdd
                                                             : QAccessible::SelectionRemove);
                QAccessible::updateAccessibility(&event);
            }
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        // Children count row by row: in a table of 4 columns, row 2, column 1 is child 2 * 4 + 1 =
        // 9.
        focus.setChild(model_->row() * model_->colCount() + model_->col());
        QAccessible::updateAccessibility(&focus);
    }
}

namespace {

// The first and last line whose size differs ({-1, -1}: none).
std::pair<int, int> changedLines(const std::vector<int> &before, const std::vector<int> &after) {
    int first = -1;
    int last = -1;
    // Reads both lists by the first one's length, so they must be equally long; refreshSizes
    // checks this before it calls.
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) {
            if (first < 0)
                first = static_cast<int>(i);
            last = static_cast<int>(i);
        }
    }
    return {first, last};
}

} // namespace

// Takes the sizes as they were before the change and compares them with the model's present ones,
// so that cells which only shifted are moved as pixels and just the changed lines are painted
// again. A different number of lines, or changes on both axes, falls back to refresh.
void GridWidget::refreshSizes(const GridModel::Geometry &before) {
    const GridModel &grid = *model_;
    if (before.colWidths.size() != grid.colWidths().size() ||
        before.rowHeights.size() != grid.rowHeights().size()) {
        refresh();
        return;
    }
    const auto [firstCol, lastCol] = changedLines(before.colWidths, grid.colWidths());
    const auto [firstRow, lastRow] = changedLines(before.rowHeights, grid.rowHeights());
    if (firstCol < 0 && firstRow < 0)
        return;
    if (firstCol >= 0 && firstRow >= 0) { // both axes: every cell may have moved
        refresh();
        return;
    }
    // Taken before the ranges are updated: shrinking a range can clamp a scroll bar's value, and
    // then the positions computed below would no longer match what is on screen.
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    updateScrollRanges();
    if (offset != QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()))
        return; // scrolled by the new range: repainted whole
    // Only what shows: in a scroll box most of a large table's viewport is out of sight.
    const QRect view = viewport()->visibleRegion().boundingRect();
    if (view.isEmpty())
        return;
    // Along the axis whose lines changed: where they start, where they ended and end now.
    const bool cols = firstCol >= 0;
    const std::vector<int> &was = cols ? before.colWidths : before.rowHeights;
    const std::vector<int> &now = cols ? grid.colWidths() : grid.rowHeights();
    const int shift = cols ? offset.x() : offset.y();
    // The edge of the line before the first changed one, which is the same in the old and new
    // sizes, since no line ahead of it changed.
    const int start = lineEdgePos(now, (cols ? firstCol : firstRow) - 1) - shift;
    // Say the last changed column ended at 150 and now ends at 180: the pixels from 150 to the
    // view's end move by 30, and the strip from start to 180 is repainted. Shrinking from 180 to
    // 150 moves them by -30, again with the strip up to 180 repainted. If one column grew by as
    // much as another shrank, both ends are equal and nothing beyond them moves.
    const int oldEnd = lineEdgePos(was, cols ? lastCol : lastRow) - shift;
    const int newEnd = lineEdgePos(now, cols ? lastCol : lastRow) - shift;
    const int viewEnd = cols ? view.right() + 1 : view.bottom() + 1;
    // The part [from, to) of the axis, across the view.
    const auto across = [&](int from, int to) {
        return cols ? QRect(from, view.top(), to - from, view.height())
                    : QRect(view.left(), from, view.width(), to - from);
    };
    const int movedFrom = std::min(oldEnd, newEnd);
    if (oldEnd != newEnd && movedFrom < viewEnd) {
        const int by = newEnd - oldEnd;
        // Scrolls the viewport's pixels within this rectangle only, leaving the scroll bars alone.
        // Qt itself asks for a repaint of the strip that the move uncovers.
        viewport()->scroll(cols ? by : 0, cols ? 0 : by, across(movedFrom, viewEnd));
    }
    viewport()->update(across(start, std::max(oldEnd, newEnd)) & view);
}

void GridWidget::init() {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setFocusPolicy(Qt::StrongFocus);
    // Hiding the bars does not stop scrolling: their ranges and values are still kept, and
    // scrollToCell moves the table through them.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true); // pointer moves without a button are reported too
    // Tells Qt not to clear the background first. This holds only as long as paintEvent fills its
    // whole area before it draws the cells.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    observeModel();
}

// Run from init and again after each change of model; setModel drops the old connections first, so
// none is made twice.
void GridWidget::observeModel() {
    if (model_ != own_)
        return; // its owner tells the grid
    const auto repaint = [this] { viewport()->update(); };
    connect(model_, &GridModel::cellChanged, this,
            [this](int col, int row) { viewport()->update(visualCellRect(col, row)); });
    connect(model_, &GridModel::cellsChanged, this, repaint);
    connect(model_, &GridModel::selectionChanged, this, repaint);
    connect(model_, &GridModel::selectionChanged, this, &GridWidget::tellSelectionChanged);
    connect(model_, &GridModel::geometryChanged, this, &GridWidget::refresh);
}

void GridWidget::setModel(const GridModel *model, SelectionSetter select) {
    if (model == model_)
        return;
    // Must come before model_ is replaced: the text still in the editor belongs to a cell of the
    // old model, and it is reported while that model is still the current one.
    closeEditor(true);
    disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    select_ = std::move(select);
    observeModel();
    refresh();
}

void GridWidget::fitToCells() {
    // Qt does not allow a widget larger than QWIDGETSIZE_MAX on either side, so a bigger table is
    // cut to that size.
    resize(gridExtent(*model_).boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)));
}

void GridWidget::setDrawCellHandler(DrawCellHandler handler) {
    drawCell_ = std::move(handler);
    viewport()->update();
}

void GridWidget::setDefaultDrawing(bool on) {
    defaultDrawing_ = on;
    viewport()->update();
}

void GridWidget::setScrollBarsShown(bool shown) {
    const Qt::ScrollBarPolicy policy = shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
}

// With the table scrolled 120 to the right, viewport x 30 is table x 150. The mouse signals carry
// these table coordinates.
QPoint GridWidget::toClient(QPoint viewportPoint) const {
    return viewportPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// A negative column or row in the result means that no cell is there; callers check both before
// they select.
GridCoord GridWidget::mouseCoord(QPoint viewportPoint) const {
    return hitTest(*model_, toClient(viewportPoint));
}

void GridWidget::setPointerShape(Qt::CursorShape shape) {
    viewport()->setCursor(shape);
}

Qt::CursorShape GridWidget::pointerShape() const {
    return viewport()->cursor().shape();
}

// The opposite of toClient: from table coordinates to the viewport, so the result changes with
// each scroll and must be asked for again afterwards.
QRect GridWidget::visualCellRect(int col, int row) const {
    return cellRect(*model_, col, row)
        .translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

void GridWidget::scrollToCell(int col, int row) {
    const QRect rect = cellRect(*model_, col, row);
    // A grid shown whole inside another scroll area is scrolled by that one.
    emit cellToShow(visualCellRect(col, row));
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    const QSize view = viewport()->size();
    // On each axis the far edge is dealt with first and the near edge last, so that a cell larger
    // than the view shows its beginning. In a view 200 wide at value 0, a cell from 150 to 449
    // first gives 250, then 150 as its left edge would be cut off.
    if (rect.right() >= h->value() + view.width())
        h->setValue(rect.right() + 1 - view.width());
    if (rect.left() < h->value())
        h->setValue(rect.left());
    if (rect.bottom() >= v->value() + view.height())
        v->setValue(rect.bottom() + 1 - view.height());
    if (rect.top() < v->value())
        v->setValue(rect.top());
}

// Names the one cell that painting leaves to the in-place editor; -1, -1 means that no cell is
// skipped.
void GridWidget::setSkippedCell(int col, int row) {
    skipCol_ = col;
    skipRow_ = row;
    viewport()->update();
}

void GridWidget::updateScrollRanges() {
    // The edge after the last column is the table's full width. With 500 of content in a view of
    // 300 the range is 0 to 200; content that fits gives 0 to 0, where nothing can scroll.
    const int contentWidth = colEdgePos(*model_, model_->colCount() - 1);
    const int contentHeight = rowEdgePos(*model_, model_->rowCount() - 1);
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

void GridWidget::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRanges();
}

// The distances are not needed, since paintEvent reads the new offset from the scroll bars.
void GridWidget::scrollContentsBy(int, int) {
    viewport()->update();
}

void GridWidget::setSelectionShown(bool shown) {
    if (shown == selectionShown_)
        return;
    selectionShown_ = shown;
    viewport()->update();
}

void GridWidget::paintEvent(QPaintEvent *event) {
    QPainter canvas(viewport());
    const QRect area = event->rect();
    canvas.fillRect(area, toQColor(kWindowColor));
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // From here on the painter works in table coordinates, which is why the area and region handed
    // to paintGrid are translated by the same offset.
    canvas.translate(-offset);
    // Without default drawing the canvas keeps the desktop's dialog face, not the grid's font.
    canvas.setFont(defaultDrawing_ ? font() : QApplication::font());

    GridPaintSettings settings;
    settings.defaultDrawing = defaultDrawing_;
    settings.gridFont = font();
    settings.hasFocus = hasFocus() && selectionShown_;
    settings.showSelection = selectionShown_;
    settings.skipCol = skipCol_;
    settings.skipRow = skipRow_;
    // A region of several parts (a dragged column and the selection's row, say) paints only
    // the cells in them, not every cell of the rectangle around them.
    const QRegion region = event->region().translated(offset);
    // The settings keep only a pointer, so region has to live until paintGrid returns.
    if (region.rectCount() > 1)
        settings.region = &region;
    paintGrid(canvas, *model_, area.translated(offset), settings, drawCell_);
}

void GridWidget::pressCell(GridCoord cell, Qt::KeyboardModifiers modifiers) {
    if (editing_) {
        // Edit mode: the pressed cell becomes current, or gets the editor when it already is.
        const bool current = cell.col == model_->col() && cell.row == model_->row();
        if (current && !isEditorOpen()) {
            openEditor();
        } else if (!current) {
            // An editor with the focus has already closed when mousePressEvent took the focus to
            // the grid. This closes one that is open without it, as during composition, before the
            // current cell changes.
            closeEditor(true);
            select(cell.col, cell.row, cell.col, cell.row);
        }
        selecting_ = false;
        return;
    }
    // Shift makes the pressed cell the far corner and leaves the current cell, so the range runs
    // between the two.
    if (rangeSelect_ && (modifiers & Qt::ShiftModifier))
        select(cell.col, cell.row, model_->col(), model_->row());
    else
        select(cell.col, cell.row, cell.col, cell.row);
    selecting_ = rangeSelect_;
}

// Says whether a mouse event concerns the grid: anywhere while the left button or the button that
// began the press is down, otherwise only inside the viewport. With no press, pressedButton_ is
// NoButton, which is zero and adds nothing to the mask.
bool GridWidget::capturedOrInside(const QMouseEvent *event) const {
    return (event->buttons() & (Qt::LeftButton | pressedButton_)) ||
           viewport()->rect().contains(event->position().toPoint());
}

void GridWidget::mousePressEvent(QMouseEvent *event) {
    setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    // The first button down owns the press; another one pressed meanwhile does not replace it, so
    // the press ends with the release of the first.
    if (pressedButton_ == Qt::NoButton)
        pressedButton_ = event->button();
    if (event->button() == Qt::LeftButton) {
        const GridCoord cell = mouseCoord(point);
        pressedOnCell_ = cell.col >= 0 && cell.row >= 0;
        if (pressedOnCell_)
            pressCell(cell, event->modifiers());
    }
    emit mousePressed(event->button(), event->modifiers(), toClient(point));
}

void GridWidget::mouseMoveEvent(QMouseEvent *event) {
    if (!capturedOrInside(event))
        return;
    const QPoint point = event->position().toPoint();
    if (selecting_ && (event->buttons() & Qt::LeftButton)) {
        const GridCoord cell = mouseCoord(point);
        // Dragging over a place without a cell leaves the selection as it was.
        if (cell.col >= 0 && cell.row >= 0)
            select(cell.col, cell.row, model_->col(), model_->row());
    }
    emit mouseMoved(event->buttons(), event->modifiers(), toClient(point));
}

void GridWidget::mouseReleaseEvent(QMouseEvent *event) {
    const bool primary = event->button() == Qt::LeftButton;
    // The release of the button that pressed ends the press wherever it happens; the grid holds
    // the pointer until then, whichever button it was.
    const bool ending = event->button() == pressedButton_;
    if (ending)
        pressedButton_ = Qt::NoButton;
    // A button that neither began the press nor is the left one counts only when released inside
    // the viewport.
    if (!primary && !ending && !viewport()->rect().contains(event->position().toPoint()))
        return;
    if (primary) {
        selecting_ = false;
        // Clearing the flag in the same step gives one click per press. The selection is shown
        // before the signal, so a handler already finds it visible.
        if (std::exchange(pressedOnCell_, false)) {
            setSelectionShown(true);
            emit clicked();
        }
    }
    emit mouseReleased(event->button(), event->modifiers(), toClient(event->position().toPoint()));
}

void GridWidget::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    // Qt sends this event in place of the second press, so the press is handled here as well;
    // without it the following release would find no press to end.
    mousePressEvent(event);
}

// Counts the whole rows that fit in the view from the current row down, then takes one off so that
// paging keeps a row of context. If 8 rows fit, a page is 7; with the current row 5 of 8 rows and
// room to spare, rows 5 to 7 give a step of 2. It is never less than 1, even for a row taller than
// the view.
int GridWidget::pageRows() const {
    int rows = 0;
    int used = 0;
    for (int r = model_->row(); r < model_->rowCount(); ++r) {
        used += std::max(model_->rowHeight(r), 0) + GridModel::kGridLineWidth;
        if (used > viewport()->height())
            break;
        ++rows;
    }
    return std::max(rows - 1, 1);
}

// Accepts a target outside the table and brings it to the nearest cell, so callers can add steps
// without checking. The model needs at least one column and one row, because std::clamp requires
// its upper bound not to lie below the lower one.
void GridWidget::moveCurrentTo(int col, int row, Qt::KeyboardModifiers modifiers) {
    col = std::clamp(col, 0, model_->colCount() - 1);
    row = std::clamp(row, 0, model_->rowCount() - 1);
    if (stretches(modifiers)) {
        // Shift stretches the selection's far corner; the current cell stays.
        select(col, row, model_->col(), model_->row());
        scrollToCell(col, row);
        return;
    }
    // A key toward an edge that does not move the current cell is no click, but it shows it.
    const bool moved = col != model_->col() || row != model_->row() || !selectionShown_;
    // Comes after moved was worked out, which reads the old flag, and before select, because
    // tellSelectionChanged may run from there and reports no selection while the flag is off.
    setSelectionShown(true);
    select(col, row, col, row);
    scrollToCell(col, row);
    if (moved)
        emit clicked();
}

bool GridWidget::stretches(Qt::KeyboardModifiers modifiers) const {
    return rangeSelect_ && (modifiers & Qt::ShiftModifier);
}

QPoint GridWidget::keyOrigin(Qt::KeyboardModifiers modifiers) const {
    // With Shift the keys move the selection's far corner, the current cell stays.
    if (stretches(modifiers)) {
        const GridModel::Selection corners = model_->selectionCorners();
        return {corners.anchorCol, corners.anchorRow};
    }
    return {model_->col(), model_->row()};
}

// With the current cell at column 2, row 3 and the far corner at column 2, row 5, Shift+Down
// starts from the corner and stretches the selection to row 6; without Shift it starts from the
// current cell and goes to row 4.
void GridWidget::moveCurrentBy(int dCol, int dRow, Qt::KeyboardModifiers modifiers) {
    const QPoint from = keyOrigin(modifiers);
    moveCurrentTo(from.x() + dCol, from.y() + dRow, modifiers);
}

void GridWidget::setEditing(bool on) {
    if (!on)
        closeEditor(true);
    editing_ = on;
    // Typing on a cell goes through the input method, as in any text box.
    setAttribute(Qt::WA_InputMethodEnabled, on);
    if (on) // one cell at a time while editing
        select(model_->col(), model_->row(), model_->col(), model_->row());
}

// The editor is made once and hidden between uses, so it is its visibility and not its existence
// that tells whether a cell is being edited.
bool GridWidget::isEditorOpen() const {
    return editor_ && editor_->isVisible();
}

// Opens the editor over the current cell. Text in typed replaces the cell's text; an empty one
// keeps it and puts the cursor at its end. Without takeFocus the grid keeps the keyboard, which
// inputMethodEvent needs while text is being composed.
void GridWidget::openEditor(const QString &typed, bool takeFocus) {
    if (!editor_) {
        editor_ = new QLineEdit(viewport());
        editor_->setObjectName(QStringLiteral("InplaceEditor"));
        editor_->setFrame(false);
        // Filled whole, square to the cell: a typed key repaints the box alone, not the cells
        // and the scale behind its rounded corners.
        editor_->setAutoFillBackground(true);
        editor_->setBackgroundRole(QPalette::Base);
        editor_->hide();
        editor_->installEventFilter(this);
        keepSingleLine(editor_);
    }
    editCol_ = model_->col();
    editRow_ = model_->row();
    // Scrolls before the editor is placed, since the cell's rectangle in the viewport depends on
    // the scroll offset.
    scrollToCell(editCol_, editRow_);
    editor_->setFont(font());
    editor_->setGeometry(visualCellRect(editCol_, editRow_));
    editor_->setText(model_->cell(editCol_, editRow_));
    if (typed.isEmpty()) {
        editor_->end(false);
    } else {
        editor_->selectAll();
        // Inserting deletes the selected text, so the old content gives way to the typed key.
        editor_->insert(typed);
    }
    setSkippedCell(editCol_, editRow_);
    editor_->show();
    if (takeFocus)
        editor_->setFocus(Qt::OtherFocusReason);
}

// Does nothing when no editor is open, so callers need not check. With keep the text is reported
// for the cell where the editor was opened; without it the text is dropped and the cell shows the
// model's text again.
void GridWidget::closeEditor(bool keep) {
    if (!isEditorOpen())
        return;
    composing_ = false;
    const QString text = editor_->text();
    const int col = editCol_;
    const int row = editRow_;
    editCol_ = editRow_ = -1;
    // The grid takes the keyboard back from its editor, unless the focus went elsewhere.
    const bool editorHadFocus = editor_->hasFocus();
    // Hiding takes the focus away from the editor, so whether it had the focus has to be read
    // before this.
    editor_->hide();
    setSkippedCell(-1, -1);
    if (keep)
        emit cellTextEntered(col, row, toSingleLineText(text));
    if (editorHadFocus)
        setFocus(Qt::OtherFocusReason);
}

bool GridWidget::eventFilter(QObject *watched, QEvent *event) {
    if (watched == editor_) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                closeEditor(true);
                // The text is handed over first and the move comes after. On the last row the
                // target is clamped, so the current cell stays.
                moveCurrentTo(model_->col(), model_->row() + 1, Qt::NoModifier);
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                closeEditor(true);
                // Shift+Tab can arrive as Backtab or as Tab with Shift held; both go backward.
                moveByTab(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
                return true;
            case Qt::Key_Escape:
                closeEditor(false);
                return true;
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                // Leaving the cell keeps the text, then the grid moves on.
                closeEditor(true);
                // With the editor closed, the key takes the grid's usual path, Shift and paging
                // included.
                keyPressEvent(key);
                return true;
            default:
                break;
            }
        } else if (event->type() == QEvent::FocusOut && isEditorOpen()) {
            // Losing the focus keeps the text, as Enter does. The event is not swallowed, so the
            // editor still handles its own loss of focus.
            closeEditor(true);
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void GridWidget::keyPressEvent(QKeyEvent *event) {
    // During composition the grid has the focus but the text is in the editor, so keys are passed
    // on. They run through eventFilter on the way, so Escape or Enter closes the editor as usual.
    if (composing_ && isEditorOpen()) {
        QApplication::sendEvent(editor_, event);
        return;
    }
    if (editing_ && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        moveByTab(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        event->accept();
        return;
    }
    if (editing_ && !isEditorOpen()) {
        const bool opens = event->key() == Qt::Key_F2 || event->key() == Qt::Key_Return ||
                           event->key() == Qt::Key_Enter;
        const QString text = event->text();
        // Return carries a control character as its text, which is not printable, so it opens the
        // editor on the existing text. Combinations with Ctrl or Alt are left for the commands
        // below.
        const bool printable = !text.isEmpty() && text.front().isPrint() &&
                               !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (opens || printable) {
            openEditor(printable ? text : QString());
            event->accept();
            return;
        }
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        moveCurrentBy(-1, 0, mods);
        break;
    case Qt::Key_Right:
        moveCurrentBy(1, 0, mods);
        break;
    case Qt::Key_Up:
        moveCurrentBy(0, -1, mods);
        break;
    case Qt::Key_Down:
        moveCurrentBy(0, 1, mods);
        break;
    case Qt::Key_PageUp:
        moveCurrentBy(0, -pageRows(), mods);
        break;
    case Qt::Key_PageDown:
        moveCurrentBy(0, pageRows(), mods);
        break;
    case Qt::Key_Home:
        // Without Ctrl the row is that of the corner being moved, so Shift+Home stretches along
        // the far corner's row and not the current cell's.
        moveCurrentTo(0, ctrl ? 0 : keyOrigin(mods).y(), mods);
        break;
    case Qt::Key_End:
        moveCurrentTo(model_->colCount() - 1, ctrl ? model_->rowCount() - 1 : keyOrigin(mods).y(),
                      mods);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void GridWidget::moveByTab(bool forward) {
    const int cols = model_->colCount();
    const int cells = cols * model_->rowCount();
    // Cells are numbered row by row and wrap at both ends. In 3 columns and 2 rows, forward from
    // the last cell gives (5 + 1) % 6 = 0, the first; backward from the first gives (0 + 5) % 6 =
    // 5, the last. Adding cells - 1 in place of subtracting 1 keeps the remainder from going
    // negative. The table must have at least one cell.
    const int at = (model_->row() * cols + model_->col() + (forward ? 1 : cells - 1)) % cells;
    moveCurrentTo(at % cols, at / cols, Qt::NoModifier);
}

// Qt asks here before it delivers Tab as a key; the answer false lets the key reach keyPressEvent,
// which calls moveByTab.
bool GridWidget::focusNextPrevChild(bool next) {
    // In the edit mode Tab moves from cell to cell and never leaves the table.
    return editing_ ? false : QAbstractScrollArea::focusNextPrevChild(next);
}

// The first composed text opens the editor but leaves the focus on the grid, since moving it would
// interrupt the composition. Later events are passed to the editor until text is committed or the
// composition is emptied; only then does the editor take the focus.
void GridWidget::inputMethodEvent(QInputMethodEvent *event) {
    const bool commit = !event->commitString().isEmpty();
    const bool preediting = !event->preeditString().isEmpty();
    if (composing_ && isEditorOpen()) {
        QApplication::sendEvent(editor_, event);
        if (commit || !preediting) { // committed or given up: the editor takes the keyboard
            composing_ = false;
            editor_->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    if (!editing_ || isEditorOpen() || (!commit && !preediting)) {
        QAbstractScrollArea::inputMethodEvent(event);
        return;
    }
    // What is composed replaces the cell's text, in the cell, as typing does.
    composing_ = preediting && !commit;
    // A commit that comes without composition gives the editor the focus at once.
    openEditor(QString(), !composing_);
    editor_->clear();
    QApplication::sendEvent(editor_, event);
}

// The input method asks the grid, which has the focus, so during composition the editor's answers
// are passed on. Its rectangles are in its own coordinates and are moved into the grid's, or the
// candidates would open in the wrong place.
QVariant GridWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (composing_ && isEditorOpen()) {
        const QVariant answer = editor_->inputMethodQuery(query);
        if (query == Qt::ImCursorRectangle || query == Qt::ImAnchorRectangle)
            return QRectF(answer.toRectF().translated(editor_->mapTo(this, QPoint(0, 0))));
        return answer;
    }
    switch (query) {
    case Qt::ImEnabled:
        return editing_;
    case Qt::ImCursorRectangle:
        // The candidates open at the current cell.
        return QRectF(visualCellRect(model_->col(), model_->row())
                          .translated(viewport()->mapTo(this, QPoint(0, 0))));
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// The cells are painted differently with and without the focus, so gaining it needs a repaint.
void GridWidget::focusInEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void GridWidget::focusOutEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusOutEvent(event);
    abandonPress();
    viewport()->update();
}

// A window can lose activation with a button still down, so the press is ended here too.
void GridWidget::changeEvent(QEvent *event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        abandonPress();
}

void GridWidget::abandonPress() {
    // The keyboard or the window went elsewhere with a button down: the release may never come
    // here, so the press ends now, as a release where the pointer is.
    const Qt::MouseButton button = std::exchange(pressedButton_, Qt::NoButton);
    if (button == Qt::NoButton)
        return;
    selecting_ = false;
    pressedOnCell_ = false;
    emit mouseReleased(button, Qt::NoModifier, toClient(viewport()->mapFromGlobal(QCursor::pos())));
}

} // namespace padwright
