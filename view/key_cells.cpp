/*
 * Chooses a cell's fill from the palette colours or the key file marks, then paints fill and
 * outline, with the text last so that neither covers it.
 */
#include "key_cells.h"

#include "grid_widget.h"
#include "system_colors.h"

namespace padwright {

void drawKeyOrPaletteCell(QPainter &canvas, const GridWidget &sender, int col, int row, QRect rect,
                          CellState state, const KeyFileMarks &marks) {
    // A font sized in points reports a pixel size of -1; the canvas then keeps its own size.
    setCanvasFont(canvas,
                  sender.font().pixelSize() > 0 ? sender.font().pixelSize()
                                                : canvas.font().pixelSize(),
                  canvas.font().bold());

    const QString name = sender.objectName();
    Color fill = kKeyFileMissingColor;
    if (name == u"fontColorPalette" || name == u"backColorPalette") {
        // Five cells to a row: column 2 of row 1 is index 7. Past the colours, the missing-file
        // colour stays.
        const int index = col + row * 5;
        if (index >= 0 && index < static_cast<int>(PaletteColors.size()))
            fill = PaletteColors[static_cast<size_t>(index)];
    } else {
        // Three cells to a row here: column 2 of row 1 is mark 5.
        const int index = col + row * 3;
        if (index >= 0 && index < static_cast<int>(marks.size()) &&
            marks[static_cast<size_t>(index)])
            fill = kKeyFilePresentColor;
    }

    const QString text = sender.model().cell(col, row);
    // Order matters: a selected cell's frame lies over its fill, while otherwise the fill covers
    // whatever the outline put inside the rectangle.
    if (state.selected) {
        canvas.fillRect(rect, toQColor(fill));
        drawOutline(canvas, rect, 2, toQColor(kSelectionFrameColor));
    } else {
        drawOutline(canvas, rect, 2, toQColor(kButtonFace));
        canvas.fillRect(rect, toQColor(fill));
    }
    canvas.setPen(toQColor(kWindowTextColor));
    drawCellText(canvas, rect, text);
}

} // namespace padwright
