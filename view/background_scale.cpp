#include "background_scale.h"

#include "system_colors.h"

#include <QEvent>
#include <QImage>
#include <QPaintEvent>

#include <vector>

namespace padwright {

namespace {

constexpr Color kPaleAqua = 0xFFFFAA;
constexpr Color kAqua = 0xFFFF00;

// A line's pen: aqua every 5th line, 2 pixels wide every 10th.
QRgb lineColor(int index) {
    return toQColor(index % 5 == 0 ? kAqua : kPaleAqua).rgb();
}
int lineWidth(int index) {
    return index % 10 == 0 ? 2 : 1;
}

// A pen drawn over a pixel: the inverse of (pen XOR pixel), channel by channel, opaque.
QRgb notXor(QRgb pen, QRgb under) {
    return ~(pen ^ under) | 0xFF000000u;
}

} // namespace

// The lines are drawn as the inverse of (pen XOR pixel) would draw them one after another, but
// with plain fills: a raster operation goes pixel by pixel through a slow path, and the scale is
// the largest thing painted. A row of the area looks like one of a few scanlines (above the
// grid's top, between horizontal lines, on a horizontal line of either colour); each row is
// filled from its scanline.
void paintBackgroundScale(QPainter &canvas, const QSize &area, const QPoint &gridTopLeft,
                          const QColor &background, const QRect &exposed) {
    const QRect bounds = QRect(QPoint(0, 0), area).intersected(exposed);
    if (bounds.isEmpty())
        return;
    const int w = area.width();
    const int h = area.height();
    const int gl = gridTopLeft.x();
    const int gt = gridTopLeft.y();
    const QRgb back = background.rgb() | 0xFF000000u;

    // The vertical line over each column of the exposed part, if any: its pen.
    std::vector<QRgb> verticalPen(static_cast<size_t>(bounds.width()), 0);
    std::vector<bool> onVertical(static_cast<size_t>(bounds.width()), false);
    for (int i = 0; i <= w / 10; ++i) {
        const int width = lineWidth(i);
        const int x = gl + 10 * i;
        for (int col = x - (width - 1); col <= x; ++col) {
            if (col < bounds.left() || col > bounds.right())
                continue;
            onVertical[static_cast<size_t>(col - bounds.left())] = true;
            verticalPen[static_cast<size_t>(col - bounds.left())] = lineColor(i);
        }
    }
    // Vertical lines run from the grid's top down; horizontal lines from its left to the end.
    const auto scanline = [&](bool belowGridTop, const QRgb *horizontalPen) {
        QImage line(bounds.width(), 1, QImage::Format_RGB32);
        auto *pixels = reinterpret_cast<QRgb *>(line.scanLine(0));
        for (int k = 0; k < bounds.width(); ++k) {
            QRgb pixel = back;
            if (belowGridTop && onVertical[static_cast<size_t>(k)])
                pixel = notXor(verticalPen[static_cast<size_t>(k)], pixel);
            const int x = bounds.left() + k;
            if (horizontalPen && x >= gl && x < w)
                pixel = notXor(*horizontalPen, pixel);
            pixels[k] = pixel;
        }
        return line;
    };

    // The pen of the horizontal line over each exposed row, if any.
    std::vector<int> rowLine(static_cast<size_t>(bounds.height()), -1);
    for (int j = 0; j <= h / 10; ++j) {
        const int width = lineWidth(j);
        const int y = gt + 10 * j;
        for (int row = y - (width - 1); row <= y; ++row)
            if (row >= bounds.top() && row <= bounds.bottom())
                rowLine[static_cast<size_t>(row - bounds.top())] = j;
    }
    const QRgb pale = lineColor(1);
    const QRgb aqua = lineColor(0);
    QImage kinds[2][3]; // [below the grid's top][no line, pale line, aqua line]
    const auto kindOf = [&](int row) {
        const int j = rowLine[static_cast<size_t>(row - bounds.top())];
        return j < 0 ? 0 : (j % 5 == 0 ? 2 : 1);
    };
    canvas.save();
    canvas.setBrushOrigin(bounds.left(), 0);
    for (int row = bounds.top(); row <= bounds.bottom();) {
        const bool below = row >= gt;
        const int kind = kindOf(row);
        int end = row + 1;
        while (end <= bounds.bottom() && (end >= gt) == below && kindOf(end) == kind)
            ++end;
        QImage &line = kinds[below][kind];
        if (line.isNull())
            line = scanline(below, kind == 0 ? nullptr : (kind == 1 ? &pale : &aqua));
        // A one-row texture repeats down the rows.
        canvas.fillRect(QRect(bounds.left(), row, bounds.width(), end - row), QBrush(line));
        row = end;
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

void BackgroundScale::paintEvent(QPaintEvent *event) {
    QPainter canvas(this);
    const QPoint gridTopLeft = grid_ ? grid_->pos() - pos() : QPoint();
    paintBackgroundScale(canvas, size(), gridTopLeft, background_, event->rect());
}

} // namespace padwright
