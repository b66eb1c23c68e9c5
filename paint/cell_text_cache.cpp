#include "cell_text_cache.h"

#include "cell_painter.h"

#include <QPaintEngine>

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
    if (transform.type() > QTransform::TxTranslate ||
        transform.dx() != std::floor(transform.dx()) ||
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
    Key key{text, fontIndex(font), pen.rgba(), back, (rect.width() & 1) | (rect.height() & 1) << 1,
            static_cast<int>(target->format()),
            // Only a size in points depends on the screen (asking it costs a screen lookup).
            font.pixelSize() > 0 ? 0 : canvas.device()->logicalDpiY(),
            static_cast<int>(canvas.renderHints()) | (canvas.layoutDirection() << 16)};
    // A text over more than its background (a selected cell's frame) is drawn: its ink would
    // blend with the frame.
    if (!plain.contains(rect)) {
        drawCellText(canvas, rect, text);
        return;
    }
    const Picture *picture = pictures_.object(key);
    if (!picture) {
        // Drawn once, apart, in a cell that holds it whole (its box as drawing lays it out),
        // then copied as any kept picture is.
        const QRect box = canvas.fontMetrics().boundingRect(
            QRect(), Qt::AlignCenter | Qt::TextSingleLine, text);
        picture = keep(std::move(key), rect, box);
        if (!picture) {
            drawCellText(canvas, rect, text);
            return;
        }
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

const CellTextCache::Picture *CellTextCache::keep(Key &&key, const QRect &rect, const QRect &box) {
    // Drawn once more, alone, in a cell of the same parity that holds the text whole: the
    // picture is what drawing gives, whatever the window's paint could reach.
    auto picture = std::make_unique<Picture>();
    QSize cell(box.width() + 2 * kInkOverhang + 2, box.height() + 2);
    cell +=
        QSize((cell.width() & 1) != (rect.width() & 1), (cell.height() & 1) != (rect.height() & 1));
    if (qsizetype(cell.width()) * cell.height() > kLargestCell)
        return nullptr;
    const QImage apart = drawnApart(key, cell, picture->box);
    picture->cell = cell;
    QRect bounds;
    std::optional<QImage> ink = inkIn(apart, apart.rect(), key.back, bounds);
    if (!ink)
        return nullptr;
    picture->ink = std::move(*ink);
    picture->inkAt = bounds.topLeft();
    const qsizetype cost = qsizetype(sizeof(Picture)) + picture->ink.sizeInBytes();
    const Picture *kept = picture.get();
    // A picture larger than the whole budget is not kept; it serves this paint all the same.
    if (!pictures_.insert(Key(key), picture.release(), cost))
        return nullptr;
    return pictures_.object(key) == kept ? kept : nullptr;
}

} // namespace padwright
