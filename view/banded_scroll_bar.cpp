/*
 * Draws a scroll bar band by band into images, then copies them to the widget. The style first
 * tries drawInBands, which paints nothing on the widget until the last band has proved opaque, so
 * a refusal leaves a clean start for the direct drawing. The band images belong to the style, and
 * bars share that style through paintInBands.
 */
#include "banded_scroll_bar.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionComplex>

#include <algorithm>
#include <cmath>

namespace padwright {

namespace {

// Looks at the first rows alone: the last band may reach past the bar, and its unused rows stay
// transparent.
bool isOpaque(const QImage &image, int rows) {
    for (int y = 0; y < rows; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

} // namespace

// QProxyStyle takes a base style rather than a parent, so the owner is set here; with no base
// given it wraps the default style.
BandedScrollBarStyle::BandedScrollBarStyle(QObject *parent) {
    setParent(parent);
}

void BandedScrollBarStyle::drawComplexControl(ComplexControl control,
                                              const QStyleOptionComplex *option, QPainter *painter,
                                              const QWidget *widget) const {
    if (control != CC_ScrollBar || !drawInBands(option, painter, widget))
        QProxyStyle::drawComplexControl(control, option, painter, widget);
}

bool BandedScrollBarStyle::drawInBands(const QStyleOptionComplex *option, QPainter *painter,
                                       const QWidget *widget) const {
    const QRect bar = option->rect;
    const QTransform &world = painter->transform();
    // Bands are copied pixel for pixel, which a scale, a rotation or a fractional offset would
    // blur or misplace.
    const bool wholePixels = world.type() <= QTransform::TxTranslate &&
                             world.dx() == std::round(world.dx()) &&
                             world.dy() == std::round(world.dy());
    if (bar.height() <= kBandRows || bar.width() <= 0 || !wholePixels || !painter->device() ||
        painter->device()->devicePixelRatio() != 1)
        return false;
    // Rounded up: a bar 200 rows high gives (200 + 94) / 95 = 3 bands, of 95, 95 and 10 rows.
    const int count = (bar.height() + kBandRows - 1) / kBandRows;
    bands_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        QImage &band = bands_[static_cast<size_t>(i)];
        if (band.size() != QSize(bar.width(), kBandRows))
            band = QImage(bar.width(), kBandRows, QImage::Format_ARGB32_Premultiplied);
        // A reused image still holds the last painting, whose old pixels would show through and
        // pass the opacity test.
        band.fill(Qt::transparent);
        QPainter canvas(&band);
        // As the widget's painter starts: its pen, brush and font, the same hints.
        canvas.setPen(painter->pen());
        canvas.setBrush(painter->brush());
        canvas.setBrushOrigin(painter->brushOrigin());
        canvas.setFont(painter->font());
        canvas.setBackground(painter->background());
        canvas.setLayoutDirection(painter->layoutDirection());
        canvas.setRenderHints(painter->renderHints());
        // Moves this band's first row to row 0 of the image; the style draws the whole bar each
        // time and the image clips it.
        canvas.translate(-bar.left(), -(bar.top() + i * kBandRows));
        QProxyStyle::drawComplexControl(CC_ScrollBar, option, &canvas, widget);
        canvas.end();
        const int rows = std::min(kBandRows, bar.height() - i * kBandRows);
        // What shows through a transparent pixel is the widget's background: not ours to guess.
        if (!isOpaque(band, rows))
            return false;
    }
    for (int i = 0; i < count; ++i) {
        const int rows = std::min(kBandRows, bar.height() - i * kBandRows);
        painter->drawImage(QPoint(bar.left(), bar.top() + i * kBandRows),
                           bands_[static_cast<size_t>(i)], QRect(0, 0, bar.width(), rows));
    }
    return true;
}

void paintInBands(QScrollBar *bar) {
    // One style for every such bar, kept by the application: a widget does not own its style.
    static QPointer<BandedScrollBarStyle> style;
    // Null on the first call, and again once the application has deleted its style.
    if (!style)
        style = new BandedScrollBarStyle(QCoreApplication::instance());
    bar->setStyle(style);
}

} // namespace padwright
