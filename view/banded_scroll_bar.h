#pragma once

#include <QImage>
#include <QProxyStyle>

#include <vector>

class QScrollBar;

namespace padwright {

// Paints a tall scroll bar in bands of fewer rows than Qt's raster engine hands to its painting
// threads. Each gradient of the style's bar is otherwise cut into several tasks for those threads
// although the bar is only a few pixels wide: waking them costs more than the fill, and the bar
// is repainted at every scroll step. Each band is drawn whole by the style into an image of its
// own height, so that no fill can be taller; a bar the style leaves partly transparent is drawn
// directly, as are bars under a scale.
class BandedScrollBarStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Rows of one band: below the 96 spans from which a fill is shared out.
    static constexpr int kBandRows = 95;

    explicit BandedScrollBarStyle(QObject *parent = nullptr);
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;

private:
    bool drawInBands(const QStyleOptionComplex *option, QPainter *painter,
                     const QWidget *widget) const;

    mutable std::vector<QImage> bands_; // kept from one painting to the next
};

// The bar is painted by a banded style over the desktop's own.
void paintInBands(QScrollBar *bar);

} // namespace padwright
