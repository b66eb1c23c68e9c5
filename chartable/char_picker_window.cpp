/*
 * Builds the character picker over the table shared through the layouts, and copies a clicked
 * cell's text into the document being shown. Table signals repaint the grid, while painting and
 * cell descriptions read the table directly. Each showing first fits the grid and window, then
 * sets the position, which hiding saves for next time. A refit showing takes the same path, but
 * fitting also queues its acceptance.
 */
#include "char_picker_window.h"

#include "cell_text.h"

#include "anchors.h"
#include "cell_painter.h"
#include "error_box.h"
#include "fonts.h"
#include "grid_accessible.h"
#include "grid_geometry.h"
#include "push_button.h"

#include <QPushButton>
#include <QStyle>

namespace padwright {

CharPickerWindow::CharPickerWindow(LayoutDocuments &layouts, QWidget *parent)
    : QDialog(parent), layouts_(layouts) {
    setObjectName(QStringLiteral("charPickerWindow"));
    setWindowTitle(QStringLiteral("文字選択"));
    setSizeGripEnabled(true);
    setFont(fontOfHeight(QStringLiteral("Tahoma"), 13));
    resize(587, 417);

    // The handlers below keep a reference to this layout, so it must stay the same object while
    // the window lives. Ending table editing copies into it for that reason too.
    Layout &table = layouts_.charTable();
    // The character table is the run's: the picker selects in it and repaints as it changes.
    charGrid = new GridWidget(&table.grid, GridWidget::selectionIn(table.grid), this);
    connect(&table.grid, &GridModel::cellChanged, charGrid, [this](int col, int row) {
        charGrid->viewport()->update(charGrid->visualCellRect(col, row));
    });
    connect(&table.grid, &GridModel::cellsChanged, charGrid,
            [this] { charGrid->viewport()->update(); });
    connect(&table.grid, &GridModel::selectionChanged, charGrid,
            [this] { charGrid->viewport()->update(); });
    connect(&table.grid, &GridModel::geometryChanged, charGrid, &GridWidget::refresh);
    charGrid->setObjectName(QStringLiteral("charGrid"));
    charGrid->setAccessibleName(QStringLiteral("文字表"));
    charGrid->setCellDescriber(
        [&table](int col, int row) { return cellLookText(table, col, row); });
    charGrid->move(8, 8);
    charGrid->resize(457, 369);
    charGrid->setRangeSelect(true);
    charGrid->setDefaultDrawing(true);
    charGrid->setDrawCellHandler([&table, &texts = textCache_](QPainter &canvas, int col, int row,
                                                               QRect rect, CellState state) {
        drawAttributedCell(canvas, table.grid, col, row, rect, state, table.props, table.attrs,
                           &texts);
    });

    // Its icon is read when the window is first shown: start-up does not wait for it.
    cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(498, 24, 81, 33);
    cancelButton->setAutoDefault(false);
    anchorToParent(cancelButton, Qt::TopEdge | Qt::RightEdge);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(charGrid, &GridWidget::clicked, this, [this] { guarded([this] { pickCharacter(); }); });
}

QSize CharPickerWindow::frameSize() const {
    // Until the window manager has framed the window (the first showing), its frame will be
    // the main window's.
    const QSize own = frameGeometry().size() - geometry().size();
    // A frame of 591 by 447 around contents of 587 by 417 gives 4 by 30. Without a parent, a zero
    // size is returned.
    if (!own.isNull() || !parentWidget())
        return own;
    const QWidget *main = parentWidget()->window();
    return main->frameGeometry().size() - main->geometry().size();
}

void CharPickerWindow::fitToTable() {
    charGrid->fitToCells();
    // Outer sizes include the frame and caption.
    const QSize outer(charGrid->width() + cancelButton->width() + 35, charGrid->height() + 50);
    // resize() takes the size without the frame. A grid of 457 by 369 and a button 81 wide give
    // 573 by 419 outside, so a 4 by 30 frame leaves 569 by 389.
    resize(outer - frameSize());
    if (refit_)
        QMetaObject::invokeMethod(this, "accept", Qt::QueuedConnection);
}

void CharPickerWindow::showEvent(QShowEvent *event) {
    if (cancelButton->icon().isNull())
        cancelButton->setIcon(cancelButton->style()->standardIcon(QStyle::SP_DialogCancelButton,
                                                                  nullptr, cancelButton));
    // Fitting comes before placing, so that the first centring uses the fitted size.
    guarded([this] { fitToTable(); });
    // Centred over the main window the first time, then where it was last.
    if (!placed_) {
        placed_ = true;
        if (QWidget *main = parentWidget()) {
            QRect frame = frameGeometry();
            frame.moveCenter(main->frameGeometry().center());
            move(frame.topLeft());
        }
    } else {
        move(lastPosition_);
    }
    QDialog::showEvent(event);
}

void CharPickerWindow::hideEvent(QHideEvent *event) {
    // pos() is the frame's corner, which is also what move() takes, so the window does not drift
    // by its frame between showings.
    lastPosition_ = pos();
    QDialog::hideEvent(event);
}

int CharPickerWindow::refitShowing() {
    refit_ = true;
    // The acceptance is queued during the show event because exec() starts its loop only
    // afterwards; a direct call would have no loop to end.
    const int result = exec();
    refit_ = false;
    return result;
}

void CharPickerWindow::pickCharacter() {
    const GridModel &picker = layouts_.charTable().grid;
    const QString text = picker.cell(picker.col(), picker.row());
    // In table editing the shown document is the working copy, so the pick lands there and not in
    // the main layout.
    layouts_.shownDocument().edit(QStringLiteral("文字の選択"), [&](Layout &layout) {
        GridModel &target = layout.grid;
        target.setCell(target.col(), target.row(), toSingleLineText(text));
    });
    accept();
}

CharPickerWindow::~CharPickerWindow() {
    // This runs before the members and child widgets are destroyed, so the handler can still read
    // them.
    if (destroyHandler_)
        guarded(destroyHandler_);
}

} // namespace padwright
