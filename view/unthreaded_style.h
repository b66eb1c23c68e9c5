#pragma once

#include <QImage>
#include <QProxyStyle>

#include <vector>

class QWidget;

namespace padwright {

// Paints tall controls without Qt's painting threads. The raster engine shares out to them every
// fill of 96 spans or more that is not a plain opaque colour: a gradient 96 rows tall, and any
// partly transparent line of 96 pixels, which a style's frame draws along every side. Waking the
// threads costs more than such a fill, and the first one starts them, before the window's first
// picture. What is drawn is the style's own, pixel for pixel.
//
// - A vertical scroll bar, repainted at every scroll step, is drawn by the style in bands of
//   fewer rows into images, which are then copied in place. Its bands must come out opaque, or
//   the bar is drawn directly: what shows through is the widget's background, not ours to guess.
// - A tab widget's frame, drawn by Fusion as lines along its sides over a plain fill, is drawn
//   small, proved to stretch (a size one pixel larger must repeat its middle row and column),
//   and its sides stretched to their lengths in memory and copied in place, over what lies under
//   them as the style draws them; what lies between them is one colour. A frame of another
//   style, or one that does not stretch, is drawn directly.
//
// Neither is changed under a scale.
class UnthreadedStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Rows of one band: below the 96 spans from which a fill is shared out.
    static constexpr int kBandRows = 95;
    // The sides of the small frame (its corners, and one row and column between them); its
    // outline is stroked as one run of spans, well under 96.
    static constexpr int kFrameCorner = 8;
    static constexpr int kSmallFrame = 2 * kFrameCorner + 1;

    explicit UnthreadedStyle(QObject *parent = nullptr);
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

private:
    bool drawScrollBarInBands(const QStyleOptionComplex *option, QPainter *painter,
                              const QWidget *widget) const;
    bool drawStretchedFrame(const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const;
    // The style's drawing of `element` with its option at `size`, into a transparent image.
    QImage drawnSmall(PrimitiveElement element, const QStyleOption *option, QSize size,
                      const QPainter *like, const QWidget *widget) const;

    mutable std::vector<QImage> bands_; // kept from one painting to the next
};

// The widget (a scroll bar, a tab widget) is painted by an unthreaded style over the desktop's
// own.
void paintUnthreaded(QWidget *widget);

} // namespace padwright
