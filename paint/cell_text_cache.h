#pragma once

#include <QCache>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRgb>
#include <QString>

#include <vector>

namespace padwright {

// Pictures of cell texts as drawCellText draws them on a cell's background, so that a repaint
// copies pixels instead of laying out and blending the glyphs again (most of a repaint's time
// otherwise). A text is drawn on the canvas the first time, and once more apart, alone on its
// background, for the picture: nothing is read back from the canvas. The picture does not depend
// on the cell's size: centring moves the text by whole pixels when a side grows by two, so one
// picture for each parity of width and height serves every size, also while a drag resizes every
// cell. Where a copy could differ from drawing (a scaled canvas, a see-through colour, a canvas
// that is not a 32-bit image, a text over a selected cell's frame) the text is always drawn.
// Belongs to one painting widget, on the GUI thread.
class CellTextCache {
public:
    explicit CellTextCache(qsizetype maxBytes = qsizetype(64) << 20);

    // What drawCellText(canvas, rect, text) gives on a rectangle filled with `back`, using the
    // canvas's font and pen. Where only `plain` holds nothing but the background (a selected
    // cell's frame lies under its text), the text is drawn.
    void draw(QPainter &canvas, const QRect &rect, const QString &text, QRgb back,
              const QRect &plain);
    void draw(QPainter &canvas, const QRect &rect, const QString &text, QRgb back) {
        draw(canvas, rect, text, back, rect);
    }
    void clear();
    qsizetype pictureCount() const { return pictures_.size(); }

private:
    struct Key {
        QString text;
        int font = 0; // index into fonts_
        QRgb pen = 0;
        QRgb back = 0;
        int parity = 0; // bit 0: odd width, bit 1: odd height
        int format = 0;
        int dpi = 0;
        int hints = 0; // the painter's render hints, its layout direction << 16
        friend bool operator==(const Key &, const Key &) = default;
    };
    friend size_t qHash(const Key &key, size_t seed) noexcept {
        return qHashMulti(seed, key.text, key.font, key.pen, key.back, key.parity, key.format,
                          key.dpi, key.hints);
    }
    // The ink of a text drawn in a cell of size `cell`, `inkAt` from the cell's corner.
    struct Picture {
        QSize cell;
        QRect box; // the text's box, from the cell's corner
        QPoint inkAt;
        QImage ink; // null: nothing but background
    };

    int fontIndex(const QFont &font);
    // The text of `key` drawn alone in a cell of `size` filled with its background.
    QImage drawnApart(const Key &key, QSize cell, QRect &box) const;
    // Keeps the picture of a text to be drawn in `rect` whose box is of `box`'s size: the kept
    // picture, or none when it could not be made or kept.
    const Picture *keep(Key &&key, const QRect &rect, const QRect &box);

    QCache<Key, Picture> pictures_;
    std::vector<QFont> fonts_;
    int lastFont_ = -1;
};

} // namespace padwright
