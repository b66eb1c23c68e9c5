#include "cell_painter.h"

#include "cell_text_cache.h"
#include "system_colors.h"

#include <algorithm>
#include <cstdlib>

namespace padwright {

void setCanvasFont(QPainter &canvas, int pixelSize, bool bold) {
    const QFont &current = canvas.font();
    if (current.pixelSize() == pixelSize && current.bold() == bold)
        return;
    QFont font = current;
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    font.setBold(bold);
    canvas.setFont(font);
}

int pointsToPixels(int points) {
    // Rounded like the desktop's own conversion; a negative size means the same height. Sizes
    // are kept within what a glyph cache can hold.
    const long long magnitude = std::llabs(static_cast<long long>(points));
    const long long pixels = (magnitude * 96 + 36) / 72;
    return static_cast<int>(std::min<long long>(pixels, 4096));
}

void drawOutline(QPainter &canvas, const QRect &rect, int penWidth, const QColor &color) {
    if (penWidth <= 0 || rect.isEmpty())
        return;
    const int outside = penWidth / 2;
    const int inside = penWidth - outside;
    const QRect outer = rect.adjusted(-outside, -outside, outside, outside);
    const QRect inner = rect.adjusted(inside, inside, -inside, -inside);
    if (inner.isEmpty()) {
        canvas.fillRect(outer, color);
        return;
    }
    canvas.fillRect(QRect(outer.left(), outer.top(), outer.width(), inner.top() - outer.top()),
                    color);
    canvas.fillRect(
        QRect(outer.left(), inner.bottom() + 1, outer.width(), outer.bottom() - inner.bottom()),
        color);
    canvas.fillRect(QRect(outer.left(), inner.top(), inner.left() - outer.left(), inner.height()),
                    color);
    canvas.fillRect(
        QRect(inner.right() + 1, inner.top(), outer.right() - inner.right(), inner.height()),
        color);
}

namespace {
// More characters than any cell shows: laying out a longer text (a megabyte of one control
// character, each drawn as a box) would hold up every paint for seconds.
constexpr qsizetype kMaxDrawnChars = 4096;

// The middle kMaxDrawnChars of a longer text, the part a centred text shows, not cutting a
// surrogate pair.
QString drawnPart(const QString &text) {
    qsizetype from = (text.size() - kMaxDrawnChars) / 2;
    if (text[from].isLowSurrogate())
        ++from;
    qsizetype length = kMaxDrawnChars;
    if (from + length < text.size() && text[from + length].isLowSurrogate())
        ++length;
    return text.sliced(from, length);
}
} // namespace

void drawCellText(QPainter &canvas, const QRect &rect, const QString &text, QRect *box) {
    if (text.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    // Without Qt::TextDontClip, drawText clips to the rectangle itself.
    canvas.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine,
                    text.size() > kMaxDrawnChars ? drawnPart(text) : text, box);
}

CellAttr paintedCellAttr(const CellAttrTable &attrs, int col, int row) {
    return isInAttrTable(col, row) ? attrs[static_cast<size_t>(col)][static_cast<size_t>(row)]
                                   : CellAttr{kBlack, kWhite, 0, false};
}

int cellTextPixelSize(const CellAttr &attr, const TableProps &props) {
    const int points = attr.fontSize != 0 ? attr.fontSize : props.fontSize;
    return points != 0 ? pointsToPixels(points) : 0;
}

bool cellTextBold(const CellAttr &attr, const TableProps &props) {
    return attr.bold || props.bold;
}

QFont cellTextFont(const QFont &gridFont, const CellAttr &attr, const TableProps &props) {
    QFont font = gridFont;
    if (const int pixels = cellTextPixelSize(attr, props); pixels > 0)
        font.setPixelSize(pixels);
    font.setBold(cellTextBold(attr, props));
    return font;
}

namespace {
constexpr int kSelectionFrameWidth = kSelectionFrameInside + kSelectionFrameOutside;
} // namespace

QRect cellTextRect(const QRect &cell) {
    return cell.adjusted(0, 0, -3, 0);
}

void drawAttributedCell(QPainter &canvas, const GridModel &grid, int col, int row, QRect rect,
                        CellState state, const TableProps &props, const CellAttrTable &attrs,
                        CellTextCache *textCache) {
    const CellAttr a = paintedCellAttr(attrs, col, row);
    const int pixels = cellTextPixelSize(a, props);
    setCanvasFont(canvas, pixels != 0 ? pixels : canvas.font().pixelSize(), cellTextBold(a, props));

    const QColor back = toQColor(a.backColor);
    canvas.fillRect(rect, back);
    if (state.selected)
        drawOutline(canvas, rect, kSelectionFrameWidth, toQColor(kSelectionFrameColor));
    canvas.setPen(toQColor(a.fontColor));
    // The selection frame lies under the text: a kept picture serves only a text clear of it.
    const QRect plain = state.selected
                            ? rect.adjusted(kSelectionFrameInside, kSelectionFrameInside,
                                            -kSelectionFrameInside, -kSelectionFrameInside)
                            : rect;
    if (textCache)
        textCache->draw(canvas, cellTextRect(rect), grid.cell(col, row), back.rgba(), plain);
    else
        drawCellText(canvas, cellTextRect(rect), grid.cell(col, row));
}

void drawFindingMarker(QPainter &canvas, const QRect &cell) {
    // Rows of a right triangle, 7 pixels along each side, filled from the corner: plain
    // rectangles paint faster than a polygon, for grids with many marked cells.
    const int side = std::min({7, cell.width(), cell.height()});
    const QColor color = toQColor(kFindingMarkerColor);
    for (int row = 0; row < side; ++row)
        canvas.fillRect(QRect(cell.right() - (side - 1 - row), cell.top() + row, side - row, 1),
                        color);
}

} // namespace padwright
