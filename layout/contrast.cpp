/*
 * Measures how well two colours stand apart and words the result for display. Colours pass through
 * the system colour resolver first, so a ratio can change when the resolver does.
 */
#include "contrast.h"

#include "color_text.h"

#include <algorithm>
#include <cmath>

namespace padwright {

namespace {

double linearChannel(int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(Color color) {
    const Color c = resolveSystemColor(color);
    // Red is the low byte and blue the high one, hence the order of the weights.
    return 0.2126 * linearChannel(c & 0xFF) + 0.7152 * linearChannel((c >> 8) & 0xFF) +
           0.0722 * linearChannel((c >> 16) & 0xFF);
}

double contrastRatio(Color a, Color b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString contrastText(double ratio) {
    // A hair above the tenth keeps 2.9999… from reading as 2.9 through binary fractions.
    const double tenths = std::floor(ratio * 10 + 1e-9) / 10;
    return QStringLiteral("%1:1").arg(tenths, 0, 'f', 1);
}

QString webColorText(Color color) {
    const Color c = resolveSystemColor(color);
    // The bytes come out in reverse of their stored order: 0xFF9933 becomes "#3399FF".
    return QStringLiteral("#%1%2%3")
        .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace padwright
