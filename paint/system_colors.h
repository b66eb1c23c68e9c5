#pragma once

#include "cell_attr.h"

#include <QColor>

namespace padwright {

// A model colour (0x00BBGGRR, or a negative system colour code) as the colour to paint now.
QColor toQColor(Color color);

// 0x00BBGGRR of a painted colour.
Color fromQColor(const QColor &color);

// Makes colorToHexText resolve system colour codes through the running application's palette.
void installPaletteSystemColors();

} // namespace padwright
