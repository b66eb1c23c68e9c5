#include "cell_text_cache.h"

#include "cell_painter.h"

#include <QPaintEngine>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <memory>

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

} // namespace

CellTextCache::CellTextCache(qsizetype maxBytes) : pictures_(maxBytes) {}

void CellTextCache::clear() {
    pictures_.clear();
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

void CellTextCache::draw(QPainter &canvas, const QRect &rect, const QString &text, QRgb back) {
    if (text.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    const QImage *target = plainTarget(canvas);
    const QColor pen = canvas.pen().color();
    if (!target || qAlpha(back) != 255 || pen.alpha() != 255) {
        drawCellText(canvas, rect, text);
        return;
    }
    Key key{text,
            fontIndex(canvas.font()),
            pen.rgba(),
            back,
            (rect.width() & 1) | (rect.height() & 1) << 1,
            static_cast<int>(target->format()),
            canvas.device()->logicalDpiY()};
    const Picture *picture = pictures_.object(key);
    if (!picture) {
        QRect box;
        drawCellText(canvas, rect, text, &box);
        // Kept only when nothing was cut: a cut text may have a gap at the edge.
        if (rect.contains(box.adjusted(-kInkOverhang, 0, kInkOverhang, 0)))
            keep(std::move(key), canvas, *target, rect, box);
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
    if (!shown.isEmpty())
        canvas.drawImage(shown.topLeft(), picture->ink, shown.translated(-inkAt));
}

void CellTextCache::keep(Key &&key, const QPainter &canvas, const QImage &target,
                         const QRect &rect, const QRect &box) {
    // The whole rectangle must have been painted, and the ink must not reach its edge: ink cut
    // there would be missing from a larger cell.
    if (canvas.hasClipping() && !QRegion(rect).subtracted(canvas.clipRegion()).isEmpty())
        return;
    const QTransform &toDevice = canvas.deviceTransform();
    const QRect onDevice = rect.translated(static_cast<int>(toDevice.dx()),
                                           static_cast<int>(toDevice.dy()));
    if (!target.rect().contains(onDevice) || onDevice.left() < 1 || onDevice.top() < 1 ||
        qsizetype(onDevice.width()) * onDevice.height() > kLargestCell)
        return;
    const QRgb background = key.back; // opaque: the same in each of the 32-bit kinds
    int left = onDevice.right() + 1, right = -1, top = onDevice.bottom() + 1, bottom = -1;
    for (int y = onDevice.top(); y <= onDevice.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(target.constScanLine(y));
        for (int x = onDevice.left(); x <= onDevice.right(); ++x) {
            if (line[x] != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    auto picture = std::make_unique<Picture>();
    picture->cell = rect.size();
    picture->box = box.translated(-rect.topLeft());
    if (right >= 0) {
        if (left == onDevice.left() || right == onDevice.right() || top == onDevice.top() ||
            bottom == onDevice.bottom())
            return;
        const QRect ink(left, top, right - left + 1, bottom - top + 1);
        picture->inkAt = ink.topLeft() - onDevice.topLeft();
        picture->ink = target.copy(ink);
    }
    const qsizetype cost = qsizetype(sizeof(Picture)) + picture->ink.sizeInBytes();
    pictures_.insert(std::move(key), picture.release(), cost);
}

} // namespace padwright
