#pragma once

#include "grid_paint.h"

#include <QFont>
#include <QImage>
#include <QStringList>

#include <vector>

namespace padwright {

// A grid painted as renderGridImage does, scaled down to fit `box` (never enlarged): the
// thumbnail of a keypad. A null image for an empty box.
QImage renderGridThumbnail(const GridModel &grid, const QSize &box, const QFont &canvasFont,
                           const DrawCellHandler &drawCell);

// The keypads of a data folder on one picture, three to a row in the key panel's order, each
// under its key's name in `font`; a null image is an absent keypad, whose place keeps its name
// in grey. Every place is as large as the largest keypad.
// The size contactSheet gives keypads of these sizes (an empty size for an absent one), known
// before anything is drawn.
QSize contactSheetSize(const std::vector<QSize> &keypadSizes, const QStringList &names,
                       const QFont &font);
// A note, when given, stands in red at the right of its key's name ("読めません").
QImage contactSheet(const std::vector<QImage> &keypads, const QStringList &names, const QFont &font,
                    const QStringList &notes = {});

} // namespace padwright
