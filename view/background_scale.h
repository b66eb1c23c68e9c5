#pragma once

#include <QColor>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <climits>

namespace padwright {

// The scale behind the layout grid: lines every 10 pixels from the grid's top-left corner to
// the ends of the area, aqua every 50 pixels and 2 pixels wide every 100, each pixel of a line
// the inverse of (pen colour XOR what was there). Paints the part of the area within exposed.
void paintBackgroundScale(QPainter &canvas, const QSize &area, const QPoint &gridTopLeft,
                          const QColor &background,
                          const QRect &exposed = QRect(0, 0, INT_MAX / 2, INT_MAX / 2));

// backgroundScale: fills the scroll area's client area and paints the scale around the grid that
// lies above it.
class BackgroundScale : public QWidget {
    Q_OBJECT

public:
    BackgroundScale(QWidget *grid, QWidget *parent);

    void setBackground(const QColor &color);
    QColor background() const { return background_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> grid_;
    QColor background_;
};

} // namespace padwright
