/*
 * Turns keypads into pictures: one grid scaled into a box, or a sheet of finished keypad images
 * with their names and notes. The thumbnail scales the canvas and paints the grid anew, so no
 * full-size image is made and shrunk. For the sheet, contactSheetSize and contactSheet go through
 * the same geometry function, so the size told beforehand matches the picture as long as both get
 * the same sizes, names and font.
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
    // At least 1×1, because the scale below divides by it.
    const QSize full = gridExtent(grid).expandedTo(QSize(1, 1));
    if (box.isEmpty())
        return {};
    // The smaller ratio wins, so the whole grid fits in proportion: 400×300 in a 100×100 box gets
    // 0.25 and becomes 100×75.
    const double scale =
        std::min({1.0, double(box.width()) / full.width(), double(box.height()) / full.height()});
    // Rounded down to stay within the box, but kept at 1 pixel or more, which a long thin grid
    // could otherwise lose.
    const QSize size(std::max(1, int(std::floor(full.width() * scale))),
                     std::max(1, int(std::floor(full.height() * scale))));
    QImage image(size, QImage::Format_RGB32);
    image.fill(toQColor(kWindowColor));
    QPainter canvas(&image);
    canvas.scale(scale, scale);
    paintGridPicture(canvas, grid, full, canvasFont, drawCell);
    return image;
}

namespace {

// Where the places of a sheet go: each as large as the largest keypad and its name.
struct SheetGeometry {
    QSize place;
    int band = 0;
    QSize cell;
    QSize size;
};

SheetGeometry sheetGeometry(const std::vector<QSize> &keypadSizes, const QStringList &names,
                            const QFont &font) {
    SheetGeometry g;
    g.place = QSize(1, 1);
    for (const QSize &size : keypadSizes)
        g.place = g.place.expandedTo(size);
    const QFontMetrics metrics(font);
    g.band = metrics.height() + 4; // the name above each keypad
    for (const QString &name : names)
        g.place.setWidth(std::max(g.place.width(), metrics.horizontalAdvance(name)));
    const int count = static_cast<int>(keypadSizes.size());
    // Rounds up: 7 keypads take (7 + 2) / 3 = 3 rows.
    const int rows = (count + kSheetColumns - 1) / kSheetColumns;
    // The margin counted here lies right of and below the place; the sheet adds one more for its
    // left and top edges.
    g.cell = QSize(g.place.width() + kSheetMargin, g.band + g.place.height() + kSheetMargin);
    g.size = QSize(kSheetColumns * g.cell.width() + kSheetMargin,
                   std::max(rows, 1) * g.cell.height() + kSheetMargin);
    return g;
}

} // namespace

QSize contactSheetSize(const std::vector<QSize> &keypadSizes, const QStringList &names,
                       const QFont &font) {
    return sheetGeometry(keypadSizes, names, font).size;
}

QImage contactSheet(const std::vector<QImage> &keypads, const QStringList &names, const QFont &font,
                    const QStringList &notes) {
    std::vector<QSize> sizes;
    sizes.reserve(keypads.size());
    for (const QImage &keypad : keypads)
        sizes.push_back(keypad.size());
    const SheetGeometry g = sheetGeometry(sizes, names, font);
    QImage sheet(g.size, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter canvas(&sheet);
    canvas.setFont(font);
    for (size_t i = 0; i < keypads.size(); ++i) {
        const int index = static_cast<int>(i);
        const QPoint at(kSheetMargin + (index % kSheetColumns) * g.cell.width(),
                        kSheetMargin + (index / kSheetColumns) * g.cell.height());
        const QImage &keypad = keypads[i];
        // A keypad that is missing but has a note keeps its name in black.
        const bool absent = keypad.isNull() && notes.value(index).isEmpty();
        canvas.setPen(absent ? QColor(0xA0, 0xA0, 0xA0) : QColor(Qt::black));
        const QRect band(at, QSize(g.place.width(), g.band));
        // value() gives an empty string past the end, so names and notes may be shorter than the
        // keypads.
        canvas.drawText(band, Qt::AlignLeft | Qt::AlignTop, names.value(index));
        if (!notes.value(index).isEmpty()) {
            canvas.setPen(QColor(0xCC, 0x00, 0x00)); // as the overview marks a key
            canvas.drawText(band, Qt::AlignRight | Qt::AlignTop, notes.value(index));
        }
        if (!keypad.isNull())
            canvas.drawImage(at + QPoint(0, g.band), keypad);
    }
    return sheet;
}

} // namespace padwright
