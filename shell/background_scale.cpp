/*
 * Paints a scale with 10-pixel steps behind the layout grid, starting at the grid's top left
 * corner, on a plain background colour. Moves and resizes of the grid, caught by an event filter,
 * and colour changes just request a repaint; paintEvent() then works out the grid's offset afresh.
 */
#include "background_scale.h"

#include "system_colors.h"

#include <QEvent>

namespace padwright {

namespace {

constexpr Color kPaleAqua = 0xFFFFAA;
constexpr Color kAqua = 0xFFFF00;

void setUpPen(int index, QColor &color, int &width) {
    color = toQColor(index % 5 == 0 ? kAqua : kPaleAqua);
    width = index % 10 == 0 ? 2 : 1;
}

} // namespace

void paintBackgroundScale(QPainter &canvas, const QSize &area, const QPoint &gridTopLeft,
                          const QColor &background) {
    const int w = area.width();
    const int h = area.height();
    const int gl = gridTopLeft.x();
    const int gt = gridTopLeft.y();
    canvas.fillRect(QRect(0, 0, w, h), background);
    canvas.save();
    // The inverted pen colour is XORed into what is already there, so the background must be
    // filled before this mode is set.
    canvas.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    QColor color;
    int width = 1;
    // A 2-pixel line covers its own position and the pixel before it; a line ends one pixel
    // short of its end point.
    for (int i = 0; i <= w / 10; ++i) {
        setUpPen(i, color, width);
        const int x = gl + 10 * i;
        canvas.fillRect(QRect(x - (width - 1), gt, width, h - gt), color);
    }
    for (int j = 0; j <= h / 10; ++j) {
        setUpPen(j, color, width);
        const int y = gt + 10 * j;
        canvas.fillRect(QRect(gl, y - (width - 1), w - gl, width), color);
    }
    canvas.restore();
}

BackgroundScale::BackgroundScale(QWidget *grid, QWidget *parent)
    : QWidget(parent), grid_(grid), background_(toQColor(kButtonFace)) {
    setObjectName(QStringLiteral("backgroundScale"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The scale follows the grid's place and size.
    if (grid_)
        grid_->installEventFilter(this);
}

void BackgroundScale::setBackground(const QColor &color) {
    background_ = color;
    update();
}

bool BackgroundScale::eventFilter(QObject *watched, QEvent *event) {
    if (watched == grid_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        update();
    return QWidget::eventFilter(watched, event);
}

void BackgroundScale::paintEvent(QPaintEvent *) {
    QPainter canvas(this);
    // pos() is relative to a widget's parent, so the difference needs grid and scale to share one.
    const QPoint gridTopLeft = grid_ ? grid_->pos() - pos() : QPoint();
    paintBackgroundScale(canvas, size(), gridTopLeft, background_);
}

} // namespace padwright
