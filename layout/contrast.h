#pragma once

#include "cell_attr.h"

#include <QString>

namespace padwright {

// Below this contrast ratio a text is hard to read on its background.
constexpr double kMinReadableContrast = 3.0;

// The relative luminance of a colour as painted (system colour codes resolved), 0 to 1, by the
// sRGB formula of the web's accessibility guidelines (WCAG 2).
double relativeLuminance(Color color);

// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double contrastRatio(Color a, Color b);

// "1.8:1": one decimal, rounded down, so that a ratio below 3 never reads as "3.0:1".
QString contrastText(double ratio);

// "#RRGGBB" of a colour as painted.
QString webColorText(Color color);

} // namespace padwright
