/*
 * Re-places a child widget whenever its parent is resized, through an event filter on the parent.
 * Each placement starts from the geometry and parent size recorded at construction, not from the
 * last placement, so repeated resizes add up no error. The filter object is owned by the child and
 * goes with it.
 */
#include "anchors.h"

#include <QEvent>
#include <QWidget>

namespace padwright {

namespace {

class Anchor : public QObject {
public:
    Anchor(QWidget *child, Qt::Edges edges)
        : QObject(child), child_(child), edges_(edges), design_(child->geometry()),
          parentDesign_(child->parentWidget()->size()) {
        child->parentWidget()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == child_->parentWidget() && event->type() == QEvent::Resize)
            apply();
        return false;
    }

private:
    void apply() {
        const QSize now = child_->parentWidget()->size();
        const int dx = now.width() - parentDesign_.width();
        const int dy = now.height() - parentDesign_.height();
        QRect r = design_;
        // Parent grown from 400 to 460: a 100-pixel child held at both sides becomes 160 wide, one
        // held at the right alone moves 60.
        if (edges_ & Qt::RightEdge) {
            if (edges_ & Qt::LeftEdge)
                r.setWidth(design_.width() + dx);
            else
                r.moveLeft(design_.left() + dx);
        }
        if (edges_ & Qt::BottomEdge) {
            if (edges_ & Qt::TopEdge)
                r.setHeight(design_.height() + dy);
            else
                r.moveTop(design_.top() + dy);
        }
        child_->setGeometry(r);
    }

    QWidget *child_;
    Qt::Edges edges_;
    QRect design_;
    QSize parentDesign_;
};

} // namespace

void anchorToParent(QWidget *child, Qt::Edges edges) {
    new Anchor(child, edges);
}

} // namespace padwright
