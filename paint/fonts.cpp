#include "fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPair>

#include <algorithm>
#include <functional>

namespace padwright {

namespace {

// Fonts of a height by face, measured once: every font size measured loads the face at that
// size, which costs most of a millisecond with a large Japanese face.
QHash<QPair<QString, int>, QFont> &fontsOfHeight() {
    static QHash<QPair<QString, int>, QFont> fonts;
    return fonts;
}

// Line height over pixel size, by face, as last measured: it makes the next first guess right.
// Before any measurement, a Japanese face's, the face the program uses.
QHash<QString, double> &lineRatios() {
    static QHash<QString, double> ratios;
    return ratios;
}
constexpr double kFirstLineRatio = 1.45;

int lineAt(QFont font, int size) {
    font.setPixelSize(size);
    return QFontMetrics(font).height();
}

// The largest size up to `height` whose line fits (1 if none does), from `size`, whose line is
// `line`, by the lines `lineAt` tells.
int largestFitting(int height, int size, int line, const std::function<int(int)> &lineAt) {
    if (line > height) {
        while (size > 1 && line > height)
            line = lineAt(--size);
        return size;
    }
    while (size < height && lineAt(size + 1) <= height)
        ++size;
    return size;
}

// The face a family stands for, spelt as the font database spells it: a substitution comes back
// in lower case, and fonts that differ only in the case of their family share no loaded face.
QString faceFor(const QString &family) {
    const QString face = QFont::substitute(family);
    if (face == family)
        return family;
    const QStringList known = QFontDatabase::families();
    for (const QString &name : known)
        if (name.compare(face, Qt::CaseInsensitive) == 0)
            return name;
    return face;
}

} // namespace

QFont fontOfHeight(const QString &family, int height) {
    const QPair<QString, int> key(family, height);
    if (const auto known = fontsOfHeight().constFind(key); known != fontsOfHeight().cend())
        return *known;
    QFont font(faceFor(family));
    // Neither Japanese nor Latin key texts need the face's shaping rules, which cost as much
    // as drawing the glyphs in a large Japanese face.
    font.setStyleStrategy(QFont::PreferNoShaping);
    // The largest size up to the height whose line fits (1 if none does). The line grows with
    // the size at about the face's own ratio, so the guess is usually that size, and one more
    // measurement, of the next size, proves it the largest.
    double &ratio =
        lineRatios().insert(family, lineRatios().value(family, kFirstLineRatio)).value();
    const int guess = std::clamp(static_cast<int>((height + 0.5) / ratio), 1, std::max(1, height));
    const int guessLine = lineAt(font, guess);
    const int size = largestFitting(height, guess, guessLine,
                                    [&font](int pixels) { return lineAt(font, pixels); });
    const int line = size == guess ? guessLine : lineAt(font, size);
    ratio = static_cast<double>(std::max(line, 1)) / size;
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
    // Measured in the faces used so far.
    fontsOfHeight().clear();
    lineRatios().clear();
#ifdef Q_OS_WIN
    // On Windows the faces are the host's own: Tahoma, and the system's Japanese fallback for
    // what Tahoma lacks. Only a system without Tahoma (Wine) takes the face below.
    if (QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
        return;
#endif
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
