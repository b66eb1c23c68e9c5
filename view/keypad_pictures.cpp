/*
 * Paints into images instead of widgets: one function shrinks a grid to fit a box, the other lays
 * out ready pictures under their names, three to a row on a white sheet.
 */
#include "keypad_pictures.h"

#include "grid_geometry.h"
#include "system_colors.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace padwright {

namespace {

constexpr int kSheetColumns = 3;
constexpr int kSheetMargin = 16;

} // namespace

QImage renderGridThumbnail(const GridModel &grid, const QSize &box, const QFont &canvasFont,
                           const DrawCellHandler &drawCell) {
    // At least 1x1, so an empty grid does not divide by zero below.
    const QSize full = gridExtent(grid).expandedTo(QSize(1, 1));
    if (box.isEmpty())
        return {};
    // The tighter axis decides, and 1.0 keeps small grids from being enlarged: 400x200 in a
    // 100x100 box gives 0.25, a 100x50 picture.
    const double scale =
        std::min({1.0, double(box.width()) / full.width(), double(box.height()) / full.height()});
    // Rounding down stays inside the box; the minimum of 1 keeps a very thin grid from yielding a
    // null image.
    const QSize size(std::max(1, int(std::floor(full.width() * scale))),
                     std::max(1, int(std::floor(full.height() * scale))));
    QImage image(size, QImage::Format_RGB32);
    image.fill(toQColor(kWindowColor));
    QPainter canvas(&image);
    canvas.scale(scale, scale);
    paintGridPicture(canvas, grid, full, canvasFont, drawCell);
    return image;
}

QImage contactSheet(const std::vector<QImage> &keypads, const QStringList &names,
                    const QFont &font) {
    // Every keypad gets the same place, as large as the largest picture and as wide as the longest
    // name.
    QSize place(1, 1);
    for (const QImage &keypad : keypads)
        place = place.expandedTo(keypad.size());
    const QFontMetrics metrics(font);
    const int band = metrics.height() + 4; // the name above each keypad
    for (const QString &name : names)
        place.setWidth(std::max(place.width(), metrics.horizontalAdvance(name)));
    const int count = static_cast<int>(keypads.size());
    // Rounds up: 7 keypads take 3 rows.
    const int rows = (count + kSheetColumns - 1) / kSheetColumns;
    const QSize cell(place.width() + kSheetMargin, band + place.height() + kSheetMargin);
    QImage sheet(QSize(kSheetColumns * cell.width() + kSheetMargin,
                       std::max(rows, 1) * cell.height() + kSheetMargin),
                 QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter canvas(&sheet);
    canvas.setFont(font);
    for (int i = 0; i < count; ++i) {
        // Keypad 4 lands in column 1 of row 1, counting from zero.
        const QPoint at(kSheetMargin + (i % kSheetColumns) * cell.width(),
                        kSheetMargin + (i / kSheetColumns) * cell.height());
        const QImage &keypad = keypads[static_cast<size_t>(i)];
        // A null picture keeps its place, marked only by its name in grey; value() gives an empty
        // name when names is shorter than keypads.
        canvas.setPen(keypad.isNull() ? QColor(0xA0, 0xA0, 0xA0) : QColor(Qt::black));
        canvas.drawText(QRect(at, QSize(place.width(), band)), Qt::AlignLeft | Qt::AlignTop,
                        names.value(i));
        if (!keypad.isNull())
            canvas.drawImage(at + QPoint(0, band), keypad);
    }
    return sheet;
}

} // namespace padwright
