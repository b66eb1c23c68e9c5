#include "fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

namespace padwright {

QFont fontOfHeight(const QString &family, int height) {
    QFont font(family);
    // Neither Japanese nor Latin key texts need the face's shaping rules, which cost as much
    // as drawing the glyphs in a large Japanese face.
    font.setStyleStrategy(QFont::PreferNoShaping);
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
    // Windows that name no face (Qt's dialogs, message boxes) take the application's, without
    // shaping as above.
    QFont font = QGuiApplication::font();
    font.setFamilies({face});
    font.setStyleStrategy(QFont::PreferNoShaping);
    QGuiApplication::setFont(font);
}

} // namespace padwright
