#pragma once

#include "cell_attr.h"

#include <QColor>
#include <QPalette>

namespace padwright {

// A model colour (0x00BBGGRR, or a negative system colour code) as the colour to paint now.
QColor toQColor(Color color);

// 0x00BBGGRR of a painted colour.
Color fromQColor(const QColor &color);

// Makes colorToHexText resolve system colour codes through the running application's palette.
void installPaletteSystemColors();

// For painting on a worker thread, which must not ask the application for its palette: while
// one lives, system colour codes resolve on its thread through the palette it was given, taken
// on the GUI thread.
class PaletteForThisThread {
public:
    explicit PaletteForThisThread(QPalette palette);
    ~PaletteForThisThread();
    PaletteForThisThread(const PaletteForThisThread &) = delete;
    PaletteForThisThread &operator=(const PaletteForThisThread &) = delete;

private:
    QPalette palette_;
    const QPalette *previous_;
};

} // namespace padwright
