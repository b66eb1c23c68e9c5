#include "fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPair>

#include <algorithm>

namespace padwright {

namespace {

// Fonts of a height by face, measured once: every font size measured loads the face at that
// size, which costs most of a millisecond with a large Japanese face.
QHash<QPair<QString, int>, QFont> &fontsOfHeight() {
    static QHash<QPair<QString, int>, QFont> fonts;
    return fonts;
}

bool fits(QFont font, int size, int height) {
    font.setPixelSize(size);
    return QFontMetrics(font).height() <= height;
}

} // namespace

QFont fontOfHeight(const QString &family, int height) {
    const QPair<QString, int> key(family, height);
    if (const auto known = fontsOfHeight().constFind(key); known != fontsOfHeight().cend())
        return *known;
    QFont font(family);
    // Neither Japanese nor Latin key texts need the face's shaping rules, which cost as much
    // as drawing the glyphs in a large Japanese face.
    font.setStyleStrategy(QFont::PreferNoShaping);
    // The largest size whose line fits: the line grows with the size at the face's own ratio,
    // so one measurement gives a first guess, and a step or two finds the size.
    font.setPixelSize(height);
    const int line = QFontMetrics(font).height();
    int size = line > height ? std::max(1, height * height / line) : height;
    while (size > 1 && !fits(font, size, height))
        --size;
    while (size < height && fits(font, size + 1, height))
        ++size;
    font.setPixelSize(size);
    fontsOfHeight().insert(key, font);
    return font;
}

QFont layoutGridFont() {
    return fontOfHeight(QStringLiteral("Tahoma"), 20);
}

QString japaneseFace() {
    return QStringLiteral("Noto Sans CJK JP");
}

void useJapaneseFace() {
    fontsOfHeight().clear(); // measured in the faces used so far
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
