#include "unthreaded_style.h"

#include <QCoreApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace padwright {

namespace {

bool isOpaque(const QImage &image, int rows) {
    for (int y = 0; y < rows; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

// A painter that draws as `like` does: without a scale, on whole pixels, at a ratio of 1.
bool drawsWholePixels(const QPainter *like) {
    const QTransform &world = like->transform();
    return world.type() <= QTransform::TxTranslate && world.dx() == std::round(world.dx()) &&
           world.dy() == std::round(world.dy()) && like->device() &&
           like->device()->devicePixelRatio() == 1;
}

// As the widget's painter starts: its pen, brush and font, the same hints.
void startAs(QPainter &canvas, const QPainter &like) {
    canvas.setPen(like.pen());
    canvas.setBrush(like.brush());
    canvas.setBrushOrigin(like.brushOrigin());
    canvas.setFont(like.font());
    canvas.setBackground(like.background());
    canvas.setLayoutDirection(like.layoutDirection());
    canvas.setRenderHints(like.renderHints());
}

// Where a pixel of a picture stretched from `small` to `large` comes from: the corners as they
// are, the middle from the one row or column between them.
int stretchedFrom(int at, int large, int small, int corner) {
    if (at < corner)
        return at;
    if (at < large - corner)
        return corner;
    return at - (large - small);
}

// The `part` of `small` stretched to `size` (at least as large): its middle row and column
// repeated.
QImage stretchedPart(const QImage &small, QSize size, int corner, QRect part) {
    QImage into(part.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < part.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(small.constScanLine(
            stretchedFrom(part.top() + y, size.height(), small.height(), corner)));
        auto *to = reinterpret_cast<QRgb *>(into.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            to[x] = from[stretchedFrom(part.left() + x, size.width(), small.width(), corner)];
    }
    return into;
}

// Copies the `part` of `image` to `at` in bands of rows. A copy through a clip is a fill of one
// span for each row of each of the clip's rectangles it meets, and a fill of 96 spans or more is
// shared out to the threads: each band meets fewer.
void copyUnthreaded(QPainter *painter, QPoint at, const QImage &image, QRect part) {
    const QRect target(at, part.size());
    // The clip the painter draws through, where the painter draws (whole pixels, no scale).
    QRegion clip(target);
    if (const QPaintEngine *engine = painter->paintEngine();
        engine && !engine->systemClip().isEmpty())
        clip &= engine->systemClip().translated(-painter->deviceTransform().dx(),
                                                -painter->deviceTransform().dy());
    if (painter->hasClipping())
        clip &= painter->clipRegion();
    std::vector<int> spans(size_t(target.height()), 0); // by row of the target
    for (const QRect &rect : clip)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            ++spans[size_t(y - target.top())];
    int top = 0;
    while (top < target.height()) {
        int rows = 0;
        for (int count = 0; top + rows < target.height(); ++rows) {
            count += spans[size_t(top + rows)];
            if (count > UnthreadedStyle::kBandRows)
                break;
        }
        rows = std::max(rows, 1);
        painter->drawImage(at + QPoint(0, top), image,
                           QRect(part.left(), part.top() + top, part.width(), rows));
        top += rows;
    }
}

// Whether a style (through any proxies over it) is Fusion.
bool isFusion(const QStyle *style) {
    while (const auto *proxy = qobject_cast<const QProxyStyle *>(style))
        style = proxy->baseStyle();
    return style && style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

} // namespace

UnthreadedStyle::UnthreadedStyle(QObject *parent) {
    setParent(parent);
}

void UnthreadedStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                         QPainter *painter, const QWidget *widget) const {
    if (control != CC_ScrollBar || !drawScrollBarInBands(option, painter, widget))
        QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void UnthreadedStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                    QPainter *painter, const QWidget *widget) const {
    if (element != PE_FrameTabWidget || !drawStretchedFrame(option, painter, widget))
        QProxyStyle::drawPrimitive(element, option, painter, widget);
}

bool UnthreadedStyle::drawScrollBarInBands(const QStyleOptionComplex *option, QPainter *painter,
                                           const QWidget *widget) const {
    const QRect bar = option->rect;
    if (bar.height() <= kBandRows || bar.width() <= 0 || !drawsWholePixels(painter))
        return false;
    const int count = (bar.height() + kBandRows - 1) / kBandRows;
    bands_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        QImage &band = bands_[static_cast<size_t>(i)];
        if (band.size() != QSize(bar.width(), kBandRows))
            band = QImage(bar.width(), kBandRows, QImage::Format_ARGB32_Premultiplied);
        band.fill(Qt::transparent);
        QPainter canvas(&band);
        startAs(canvas, *painter);
        canvas.translate(-bar.left(), -(bar.top() + i * kBandRows));
        QProxyStyle::drawComplexControl(CC_ScrollBar, option, &canvas, widget);
        canvas.end();
        if (!isOpaque(band, std::min(kBandRows, bar.height() - i * kBandRows)))
            return false;
    }
    for (int i = 0; i < count; ++i) {
        const int rows = std::min(kBandRows, bar.height() - i * kBandRows);
        copyUnthreaded(painter, QPoint(bar.left(), bar.top() + i * kBandRows),
                       bands_[static_cast<size_t>(i)], QRect(0, 0, bar.width(), rows));
    }
    return true;
}

QImage UnthreadedStyle::drawnSmall(PrimitiveElement element, const QStyleOption *option, QSize size,
                                   const QPainter *like, const QWidget *widget) const {
    const auto *frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame *>(option);
    if (!frame)
        return QImage();
    QStyleOptionTabWidgetFrame sized = *frame;
    sized.rect.setSize(size);
    QImage small(size, QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    QPainter canvas(&small);
    startAs(canvas, *like);
    canvas.translate(-sized.rect.topLeft());
    QProxyStyle::drawPrimitive(element, &sized, &canvas, widget);
    return small;
}

bool UnthreadedStyle::drawStretchedFrame(const QStyleOption *option, QPainter *painter,
                                         const QWidget *widget) const {
    const QSize size = option->rect.size();
    if (size.width() <= kSmallFrame + 1 || size.height() <= kSmallFrame + 1 ||
        !drawsWholePixels(painter) || !isFusion(this))
        return false;
    const QImage small =
        drawnSmall(PE_FrameTabWidget, option, QSize(kSmallFrame, kSmallFrame), painter, widget);
    const QImage larger = drawnSmall(PE_FrameTabWidget, option,
                                     QSize(kSmallFrame + 1, kSmallFrame + 1), painter, widget);
    if (small.isNull() || larger.isNull())
        return false;
    // The proof that the frame stretches: one pixel larger is the small one stretched.
    const int k = kFrameCorner;
    if (stretchedPart(small, larger.size(), k, larger.rect()) != larger)
        return false;
    // Its sides as pictures, and what they hold between them as one colour: the whole frame as
    // a picture would be a tenth of a megabyte to write and copy.
    const QRect frame = option->rect;
    const int w = frame.width();
    const int h = frame.height();
    for (const QRect side : {QRect(0, 0, w, k), QRect(0, h - k, w, k), QRect(0, k, k, h - 2 * k),
                             QRect(w - k, k, k, h - 2 * k)}) {
        const QImage part = stretchedPart(small, frame.size(), k, side);
        copyUnthreaded(painter, frame.topLeft() + side.topLeft(), part, part.rect());
    }
    const QRect inside(frame.topLeft() + QPoint(k, k), frame.size() - QSize(2 * k, 2 * k));
    const QRgb middle = reinterpret_cast<const QRgb *>(small.constScanLine(k))[k]; // premultiplied
    if (qAlpha(middle) == 255) {
        painter->fillRect(inside, QColor::fromRgb(middle)); // one colour: no spans to share out
    } else if (qAlpha(middle) != 0) {
        QImage filled(inside.size(), QImage::Format_ARGB32_Premultiplied);
        filled.fill(middle);
        copyUnthreaded(painter, inside.topLeft(), filled, filled.rect());
    }
    return true;
}

void paintUnthreaded(QWidget *widget) {
    // One style for every such widget, kept by the application: a widget does not own its style.
    static QPointer<UnthreadedStyle> style;
    if (!style)
        style = new UnthreadedStyle(QCoreApplication::instance());
    widget->setStyle(style);
}

} // namespace padwright
