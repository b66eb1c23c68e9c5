/*
 * Measures the texts of a layout against their cells and their colours against each other, and
 * words what it finds for the user. checkLayout goes through the grid once, asks for the
 * attributes each text is painted with, takes its font metrics from MetricsCache and compares
 * textNeeds with the cell's text area, then tests the contrast. The two tests are independent, so
 * one cell can give two findings. findingLine and findingHint work from a finished CellFinding
 * alone and choose their wording by its kind, which also decides which of its fields were filled.
 */
#include "layout_checks.h"

#include "cell_painter.h"
#include "color_text.h"
#include "contrast.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace padwright {

namespace {

// Font metrics by pixel size and emphasis: a layout uses a handful of fonts for many cells.
class MetricsCache {
public:
    explicit MetricsCache(const QFont &gridFont) : gridFont_(gridFont) {}

    // The reference stays good while more fonts are added, because a std::map does not move its
    // entries. Size and emphasis are the whole key: a font that varied with anything else would
    // need that in the key too.
    const QFontMetrics &of(const CellAttr &attr, const TableProps &props) {
        const std::pair<int, bool> key{cellTextPixelSize(attr, props), cellTextBold(attr, props)};
        auto it = metrics_.find(key);
        if (it == metrics_.end())
            it = metrics_.emplace(key, QFontMetrics(cellTextFont(gridFont_, attr, props))).first;
        return it->second;
    }

private:
    QFont gridFont_;
    std::map<std::pair<int, bool>, QFontMetrics> metrics_;
};

// What a text takes in a cell as the painter centres it: its advance across, and down the
// height its glyphs need about the middle of the line (the line's own spacing above and below
// may be cut off without cutting a glyph).
QSize textNeeds(const QFontMetrics &metrics, const QString &text) {
    const QRect ink = metrics.tightBoundingRect(text); // from the baseline, upwards negative
    int height = 0;
    if (!ink.isEmpty()) {
        // Both are measured from the baseline, upwards negative. With ascent 12 and descent 3 the
        // middle is -4.5; ink from -10 to 0 reaches 5.5 above it and 4.5 below. The larger reach
        // counts twice, as the text is centred, so the height is 11.
        const double middle = (metrics.descent() - metrics.ascent()) / 2.0;
        const double reach = std::max(middle - ink.top(), ink.top() + ink.height() - middle);
        height = static_cast<int>(std::ceil(2 * reach));
    }
    return {metrics.horizontalAdvance(text), height};
}

// False for an empty text as well as for one of spaces alone.
bool holdsText(const QString &text) {
    for (const QChar ch : text)
        if (!ch.isSpace())
            return true;
    return false;
}

} // namespace

std::vector<CellFinding> checkLayout(const GridModel &grid, const TableProps &props,
                                     const CellAttrTable &attrs, const QFont &gridFont) {
    std::vector<CellFinding> findings;
    MetricsCache metrics(gridFont);
    const GridModel::TextMap &texts = grid.texts();
    for (int r = 0; r < grid.rowCount(); ++r) {
        const int height = grid.rowHeight(r);
        for (int c = 0; c < grid.colCount(); ++c) {
            const auto text = texts.constFind(GridModel::cellKey(c, r));
            if (text == texts.cend() || !holdsText(*text))
                continue;
            const CellAttr attr = paintedCellAttr(attrs, c, r);

            // Placed at the origin, since the size of the area is what matters here.
            const QRect area = cellTextRect(QRect(0, 0, grid.colWidth(c), height));
            const QFontMetrics &m = metrics.of(attr, props);
            const QSize needed = textNeeds(m, *text);
            if (needed.width() > area.width() || needed.height() > area.height()) {
                CellFinding clipped;
                // The grid counts cells from 0, a finding from 1.
                clipped.col = c + 1;
                clipped.row = r + 1;
                clipped.kind = CellFinding::ClippedText;
                clipped.needed = needed;
                // A text area with a negative side is reported as 0.
                clipped.room = area.size().expandedTo(QSize(0, 0));
                findings.push_back(clipped);
            }

            const double ratio = contrastRatio(attr.fontColor, attr.backColor);
            if (ratio < kMinReadableContrast) {
                CellFinding low;
                low.col = c + 1;
                low.row = r + 1;
                low.kind = CellFinding::LowContrast;
                low.contrast = ratio;
                low.fontColor = resolveSystemColor(attr.fontColor);
                low.backColor = resolveSystemColor(attr.backColor);
                findings.push_back(low);
            }
        }
    }
    return findings;
}

QString findingLine(const CellFinding &finding) {
    const QString cell = QStringLiteral("セル %1,%2: ").arg(finding.col).arg(finding.row);
    // Whatever is not ClippedText is worded as low contrast, here and in findingHint, so a further
    // kind needs its own branch in both.
    if (finding.kind == CellFinding::ClippedText)
        return cell +
               QStringLiteral("文字が収まりません (%1×%2 ピクセル必要、セルは %3×%4 ピクセル)")
                   .arg(finding.needed.width())
                   .arg(finding.needed.height())
                   .arg(finding.room.width())
                   .arg(finding.room.height());
    return cell + QStringLiteral("コントラストが低い %1 (%2 の文字、%3 の背景)")
                      .arg(contrastText(finding.contrast), webColorText(finding.fontColor),
                           webColorText(finding.backColor));
}

QString findingHint(const CellFinding &finding) {
    if (finding.kind == CellFinding::ClippedText)
        return QStringLiteral("文字がセルからはみ出します");
    return QStringLiteral("文字色と背景色の差が小さく読みにくい (%1)")
        .arg(contrastText(finding.contrast));
}

} // namespace padwright
