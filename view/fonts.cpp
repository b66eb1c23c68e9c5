#include "fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

namespace padwright {

QFont fontOfHeight(const QString &family, int height) {
    QFont font(family);
    int size = height;
    font.setPixelSize(size);
    while (size > 1 && QFontMetrics(font).height() > height)
        font.setPixelSize(--size);
    return font;
}

QFont layoutGridFont() {
    return fontOfHeight(QStringLiteral("Tahoma"), 20);
}

QString japaneseFace() {
    return QStringLiteral("Noto Sans CJK JP");
}

void useJapaneseFace() {
    const QString face = japaneseFace();
    if (!QFontDatabase::hasFamily(face))
        return; // the desktop's own fallback is all there is
    QFont::insertSubstitution(QStringLiteral("Tahoma"), face);
    // Windows that name no face (Qt's dialogs, message boxes) take the application's.
    QFont font = QGuiApplication::font();
    font.setFamilies({face});
    QGuiApplication::setFont(font);
}

} // namespace padwright
