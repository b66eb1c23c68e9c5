/*
 * Keeps the filler as large as this widget, and this widget's minimum size in step with the grid's
 * far edges, by watching the grid's move and resize events.
 */
#include "scroll_client.h"

#include <QEvent>

namespace padwright {

void ScrollClient::setContent(QWidget *filler, QWidget *grid) {
    filler_ = filler;
    grid_ = grid;
    grid->installEventFilter(this);
    filler->setGeometry(rect());
    updateRange();
}

void ScrollClient::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (filler_)
        filler_->setGeometry(rect());
}

bool ScrollClient::eventFilter(QObject *watched, QEvent *event) {
    if (watched == grid_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        updateRange();
    return QWidget::eventFilter(watched, event);
}

void ScrollClient::updateRange() {
    // QRect::right() is left + width - 1: a grid at x 10, 100 wide, gives 109, so 110 is needed.
    if (grid_)
        setMinimumSize(grid_->geometry().right() + 1, grid_->geometry().bottom() + 1);
}

} // namespace padwright
