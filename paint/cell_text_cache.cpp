#include "cell_text_cache.h"

#include "cell_painter.h"

#include <QPaintEngine>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace padwright {

namespace {

// How far a glyph's ink may reach left or right of the text's box and still be kept whole (the
// line's height already holds every glyph of a face).
constexpr int kInkOverhang = 2;
// Cells larger than this (in pixels) always draw their text; a glyph cache is as good there.
constexpr qsizetype kLargestCell = qsizetype(256) * 1024;

// The image the canvas paints on, when copying into it gives exactly what drawing would.
const QImage *plainTarget(const QPainter &canvas) {
    QPaintEngine *engine = canvas.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return nullptr;
    const QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    const auto *image = static_cast<const QImage *>(device);
    switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        return nullptr;
    }
    const QTransform transform = canvas.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy()))
        return nullptr;
    if (canvas.opacity() != 1.0 || canvas.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    const QPen &pen = canvas.pen();
    if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern)
        return nullptr;
    return image;
}

// Whether every pixel of `onDevice` was open to the canvas's paint engine: its system clip, when
// it has one, holds the rectangle.
bool paintedWhole(const QPainter &canvas, const QRect &onDevice) {
    const QRegion system = canvas.paintEngine()->systemClip();
    return system.isEmpty() || QRegion(onDevice).subtracted(system).isEmpty();
}

} // namespace

CellTextCache::CellTextCache(qsizetype maxBytes) : pictures_(maxBytes / 2), wholes_(maxBytes / 2) {}

void CellTextCache::clear() {
    pictures_.clear();
    wholes_.clear();
    fonts_.clear();
    lastFont_ = -1;
}

int CellTextCache::fontIndex(const QFont &font) {
    // Painters keep one font object while it fits, so the last one usually matches at once.
    if (lastFont_ >= 0 && fonts_[static_cast<size_t>(lastFont_)] == font)
        return lastFont_;
    const auto found = std::find(fonts_.begin(), fonts_.end(), font);
    if (found != fonts_.end())
        return lastFont_ = static_cast<int>(found - fonts_.begin());
    if (fonts_.size() >= 256)
        clear(); // pictures name fonts by index
    fonts_.push_back(font);
    return lastFont_ = static_cast<int>(fonts_.size() - 1);
}

void CellTextCache::draw(QPainter &canvas, const QRect &rect, const QString &text, QRgb back,
                         const QRect &plain) {
    if (text.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    const QImage *target = plainTarget(canvas);
    const QColor pen = canvas.pen().color();
    if (!target || qAlpha(back) != 255 || pen.alpha() != 255) {
        drawCellText(canvas, rect, text);
        return;
    }
    const QFont &font = canvas.font();
    Key key{text,
            fontIndex(font),
            pen.rgba(),
            back,
            (rect.width() & 1) | (rect.height() & 1) << 1,
            static_cast<int>(target->format()),
            // Only a size in points depends on the screen (asking it costs a screen lookup).
            font.pixelSize() > 0 ? 0 : canvas.device()->logicalDpiY(),
            static_cast<int>(canvas.renderHints()) | (canvas.layoutDirection() << 16),
            QSize()};
    if (!plain.contains(rect)) {
        drawWhole(canvas, *target, rect, std::move(key));
        return;
    }
    const Picture *picture = pictures_.object(key);
    if (!picture) {
        QRect box;
        drawCellText(canvas, rect, text, &box);
        keep(std::move(key), canvas, *target, rect, box, plain.contains(rect));
        return;
    }
    // Same parity, so the centring moved the text by a whole number of pixels.
    const QPoint moved = rect.topLeft() + QPoint((rect.width() - picture->cell.width()) / 2,
                                                 (rect.height() - picture->cell.height()) / 2);
    // Glyph positions left of or above the device's origin round another way.
    const QPoint boxOnDevice = canvas.deviceTransform().map(moved + picture->box.topLeft());
    if (boxOnDevice.x() < 1 || boxOnDevice.y() < 1) {
        drawCellText(canvas, rect, text);
        return;
    }
    if (picture->ink.isNull())
        return;
    const QPoint inkAt = moved + picture->inkAt;
    const QRect shown = QRect(inkAt, picture->ink.size()) & rect; // drawText clips to the rectangle
    // Ink over anything but the background would blend with it.
    if (!plain.contains(shown)) {
        drawCellText(canvas, rect, text);
        return;
    }
    if (!shown.isEmpty())
        canvas.drawImage(shown.topLeft(), picture->ink, shown.translated(-inkAt));
}

namespace {

// The ink in `region` of an image painted `back` there: its bounds and pixels. Null when the
// region holds only background; nothing when the ink reaches the region's edge (it may have been
// cut there).
std::optional<QImage> inkIn(const QImage &image, const QRect &region, QRgb back, QRect &bounds) {
    int left = region.right() + 1, right = -1, top = region.bottom() + 1, bottom = -1;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = region.left(); x <= region.right(); ++x) {
            if (line[x] != back) { // opaque: the same value in each of the 32-bit kinds
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return QImage();
    if (left == region.left() || right == region.right() || top == region.top() ||
        bottom == region.bottom())
        return std::nullopt;
    bounds = QRect(left, top, right - left + 1, bottom - top + 1);
    return image.copy(bounds);
}

} // namespace

void CellTextCache::drawWhole(QPainter &canvas, const QImage &target, const QRect &rect,
                              Key &&key) {
    key.framed = rect.size();
    key.parity = 0;
    const QTransform &toDevice = canvas.deviceTransform();
    const QRect onDevice = rect.translated(static_cast<int>(toDevice.dx()),
                                           static_cast<int>(toDevice.dy()));
    // Glyph positions left of or above the device's origin round another way.
    const bool onImage = target.rect().contains(onDevice) && onDevice.left() >= 1 &&
                         onDevice.top() >= 1;
    if (onImage) {
        if (const QImage *whole = wholes_.object(key)) {
            canvas.drawImage(rect.topLeft(), *whole);
            return;
        }
    }
    drawCellText(canvas, rect, key.text);
    // Kept when every pixel of the rectangle was this paint's to make.
    if (onImage && qsizetype(rect.width()) * rect.height() <= kLargestCell &&
        (!canvas.hasClipping() || QRegion(rect).subtracted(canvas.clipRegion()).isEmpty()) &&
        paintedWhole(canvas, onDevice)) {
        auto *whole = new QImage(target.copy(onDevice));
        const qsizetype cost = qsizetype(sizeof(QImage)) + whole->sizeInBytes();
        wholes_.insert(std::move(key), whole, cost);
    }
}

QImage CellTextCache::drawnApart(const Key &key, QSize cell, QRect &box) const {
    QImage apart(cell, static_cast<QImage::Format>(key.format));
    if (key.dpi > 0) {
        const int dotsPerMeter = qRound(key.dpi / 0.0254);
        apart.setDotsPerMeterX(dotsPerMeter);
        apart.setDotsPerMeterY(dotsPerMeter);
    }
    apart.fill(QColor::fromRgb(key.back));
    QPainter painter(&apart);
    painter.setRenderHints(QPainter::RenderHints(key.hints & 0xFFFF));
    painter.setLayoutDirection(static_cast<Qt::LayoutDirection>(key.hints >> 16));
    painter.setFont(fonts_[static_cast<size_t>(key.font)]);
    painter.setPen(QColor::fromRgba(key.pen));
    drawCellText(painter, apart.rect(), key.text, &box);
    return apart;
}

QStringList CellTextCache::picturesUnlikeDrawing() {
    QStringList unlike;
    for (const Key &key : pictures_.keys()) {
        const Picture *picture = pictures_.object(key);
        QRect box;
        const QImage drawn = drawnApart(key, picture->cell, box);
        QRect bounds;
        const std::optional<QImage> ink = inkIn(drawn, drawn.rect(), key.back, bounds);
        const bool same = ink && box == picture->box && *ink == picture->ink &&
                          (picture->ink.isNull() || bounds.topLeft() == picture->inkAt);
        if (!same)
            unlike.append(key.text);
    }
    return unlike;
}

void CellTextCache::keep(Key &&key, const QPainter &canvas, const QImage &target,
                         const QRect &rect, const QRect &box, bool plainCanvas) {
    auto picture = std::make_unique<Picture>();
    QRect region; // where the text lies whole, on the image it was drawn on
    const QImage *drawnOn = &target;
    QImage apart;
    const QTransform &toDevice = canvas.deviceTransform();
    const QRect onDevice = rect.translated(static_cast<int>(toDevice.dx()),
                                           static_cast<int>(toDevice.dy()));
    // Taken from the canvas when the text was drawn there whole: not cut by the cell (a cut text
    // may have a gap at the edge), by the painter's clip, nor by the region the paint engine lets
    // it touch (a widget's paint: its update region, less what covers it), on the image.
    if (plainCanvas && rect.contains(box.adjusted(-kInkOverhang, 0, kInkOverhang, 0)) &&
        target.rect().contains(onDevice) && onDevice.left() >= 1 && onDevice.top() >= 1 &&
        (!canvas.hasClipping() || QRegion(rect).subtracted(canvas.clipRegion()).isEmpty()) &&
        paintedWhole(canvas, onDevice)) {
        picture->cell = rect.size();
        picture->box = box.translated(-rect.topLeft());
        region = onDevice;
    } else {
        // Otherwise drawn once more, alone, in a cell of the same parity that holds it whole.
        QSize cell(box.width() + 2 * kInkOverhang + 2, box.height() + 2);
        cell += QSize((cell.width() & 1) != (rect.width() & 1),
                      (cell.height() & 1) != (rect.height() & 1));
        if (qsizetype(cell.width()) * cell.height() > kLargestCell)
            return;
        apart = drawnApart(key, cell, picture->box);
        picture->cell = cell;
        region = apart.rect();
        drawnOn = &apart;
    }
    if (qsizetype(region.width()) * region.height() > kLargestCell)
        return;
    QRect bounds;
    std::optional<QImage> ink = inkIn(*drawnOn, region, key.back, bounds);
    if (!ink)
        return;
    picture->ink = std::move(*ink);
    picture->inkAt = bounds.topLeft() - region.topLeft();
    const qsizetype cost = qsizetype(sizeof(Picture)) + picture->ink.sizeInBytes();
    pictures_.insert(std::move(key), picture.release(), cost);
}

} // namespace padwright
