#include "fonts.h"

#include <QFontMetrics>

namespace padwright {

QFont fontOfHeight(const QString &family, int height) {
    QFont font(family);
    int size = height;
    font.setPixelSize(size);
    while (size > 1 && QFontMetrics(font).height() > height)
        font.setPixelSize(--size);
    return font;
}

} // namespace padwright
