#include "system_colors.h"

#include "color_text.h"

#include <QGuiApplication>
#include <QPalette>

#include <utility>

namespace padwright {

namespace {

thread_local const QPalette *threadPalette = nullptr;

// The desktop roles behind the system colour codes this program stores.
QColor systemColor(Color code) {
    const QPalette palette = threadPalette ? *threadPalette : QGuiApplication::palette();
    switch (code & 0xFF) {
    case 5: // window (the background of edit boxes and grids)
        return palette.color(QPalette::Base);
    case 8: // window text
        return palette.color(QPalette::Text);
    case 13: // highlight
        return palette.color(QPalette::Highlight);
    case 14: // highlight text
        return palette.color(QPalette::HighlightedText);
    case 15: // button face
        return palette.color(QPalette::Button);
    case 16: // button shadow
        return palette.color(QPalette::Mid);
    default:
        return QColor(Qt::black);
    }
}

Color paletteSystemColor(Color code) {
    return fromQColor(systemColor(code));
}

} // namespace

QColor toQColor(Color color) {
    if (isSystemColor(color))
        return systemColor(color);
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

Color fromQColor(const QColor &color) {
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

void installPaletteSystemColors() {
    setSystemColorResolver(&paletteSystemColor);
}

PaletteForThisThread::PaletteForThisThread(QPalette palette)
    : palette_(std::move(palette)), previous_(threadPalette) {
    threadPalette = &palette_;
}

PaletteForThisThread::~PaletteForThisThread() {
    threadPalette = previous_;
}

} // namespace padwright
