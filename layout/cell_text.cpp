/*
 * Makes cell texts fit for one line of a text file, in two stages: breaks, tabs and NULs become
 * spaces, then unpaired surrogates become U+FFFD. The grid-wide functions run these over the
 * stored texts and hand back just the ones that changed, so a grid already in order gets no change
 * at all.
 */
#include "cell_text.h"

#include "grid_model.h"

#include <vector>

namespace padwright {

namespace {

bool breaksLine(char16_t ch) {
    switch (ch) {
    case u'\0':
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\u0085':
    case u'\u2028':
    case u'\u2029':
        return true;
    default:
        return false;
    }
}

bool isCrLf(QStringView text, qsizetype i) {
    return text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
}

} // namespace

bool isSingleLineText(QStringView text) {
    for (const QChar ch : text)
        if (breaksLine(ch.unicode()))
            return false;
    return true;
}

QString toSingleLineText(QString text) {
    if (isSingleLineText(text))
        return text;
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the CR, so the LF alone yields the one space for the pair.
        if (isCrLf(text, i))
            ++i;
        line += breaksLine(text[i].unicode()) ? QChar(u' ') : text[i];
    }
    return line;
}

qsizetype singleLinePosition(QStringView text, qsizetype position) {
    qsizetype moved = position;
    // In "a\r\nb", position 3 moves to 2. Position 2, between CR and LF, stays 2, because the pair
    // counts only once both halves lie before the position.
    for (qsizetype i = 0; i + 1 < position && i < text.size(); ++i)
        if (isCrLf(text, i))
            --moved;
    return moved;
}

void makeCellTextsSingleLine(GridModel &grid) {
    // Collected first, so that the grid is not modified while its texts are being iterated.
    std::vector<GridModel::CellText> changed;
    for (auto it = grid.texts().cbegin(); it != grid.texts().cend(); ++it)
        if (!isSingleLineText(it.value()))
            changed.push_back({it.key(), toSingleLineText(it.value())});
    if (!changed.empty())
        grid.setCellTexts(changed);
}

QString toWritableText(QString text) {
    text = toSingleLineText(std::move(text));
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A proper pair is stepped over whole; otherwise its low half would be taken for a lone
        // one.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

void makeCellTextsWritable(GridModel &grid) {
    std::vector<GridModel::CellText> changed;
    for (auto it = grid.texts().cbegin(); it != grid.texts().cend(); ++it)
        if (QString text = toWritableText(it.value()); text != it.value())
            changed.push_back({it.key(), std::move(text)});
    if (!changed.empty())
        grid.setCellTexts(changed);
}

} // namespace padwright
