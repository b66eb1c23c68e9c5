#include "memo_lines.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace padwright {

namespace {

// A paragraph is laid out a piece at a time: Qt's layout of a line looks ahead to the next place
// where a line may break, so one layout of a long paragraph without such places takes minutes.
constexpr qsizetype kPiece = 512;
// A piece with no place to break but its ends breaks anywhere, as the memo breaks a word longer
// than a line, so it can be long: there is nothing to look ahead to.
constexpr qsizetype kUnbrokenPiece = 16 * 1024;

// Whether a line may break anywhere inside the text but at its start.
bool hasBreakInside(const QString &text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    const qsizetype next = finder.toNextBoundary();
    return next > 0 && next < text.size();
}

// Appends the lines the memo shows for one paragraph.
void appendWrappedLines(const QString &text, const QFont &font, const QTextOption &option,
                        qreal width, QStringList &lines) {
    QTextOption anywhere = option;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    const bool breaksAtWords = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    qsizetype start = 0;
    qsizetype window = kPiece;
    while (start < text.size()) {
        qsizetype size = std::min(window, text.size() - start);
        QString piece = text.sliced(start, size);
        const QTextOption *pieceOption = &option;
        if (breaksAtWords && !hasBreakInside(piece)) {
            // Longer when it still holds no place to break: its lines are found in one go.
            size = std::min(std::max(window, kUnbrokenPiece), text.size() - start);
            QString longer = text.sliced(start, size);
            if (!hasBreakInside(longer)) {
                piece = std::move(longer);
                pieceOption = &anywhere;
            } else {
                size = piece.size();
            }
        }
        const bool toTheEnd = start + size == text.size();
        QTextLayout layout(piece, font);
        layout.setTextOption(*pieceOption);
        layout.beginLayout();
        QList<QPair<qsizetype, qsizetype>> found; // start and length in the piece
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            found.append({line.textStart(), line.textLength()});
        }
        layout.endLayout();
        if (toTheEnd) {
            for (const auto &[at, length] : found)
                lines.append(piece.sliced(at, length));
            return;
        }
        // The piece's last line may have been cut by the piece's end: it is laid out again at
        // the start of the next piece. Every line before it ended as in the whole paragraph,
        // since a line ends where its next word no longer fits.
        if (found.size() < 2) {
            window *= 2; // a line longer than the piece
            continue;
        }
        for (qsizetype i = 0; i + 1 < found.size(); ++i)
            lines.append(piece.sliced(found[i].first, found[i].second));
        start += found.last().first;
        window = kPiece;
    }
}

// The lines the memo's own layout holds for a paragraph, when it laid it out at this width:
// laying it out again would give the same lines, at the price of shaping the whole text.
bool appendLaidOutLines(const QTextBlock &block, const QString &text, qreal width,
                        QStringList &lines) {
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0 ||
        std::abs(layout->lineAt(0).width() - width) > 1.0 / 64)
        return false;
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    if (last.textStart() + last.textLength() != text.size())
        return false;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        lines.append(text.sliced(line.textStart(), line.textLength()));
    }
    return true;
}

} // namespace

QStringList memoDisplayedLines(const QPlainTextEdit *memo) {
    const QTextDocument *document = memo->document();
    // The frame and scroll bar come off the control's own width, which is known even while the
    // memo's page has never been shown.
    int textWidth = memo->contentsRect().width();
    if (memo->verticalScrollBar()->isVisible())
        textWidth -= memo->verticalScrollBar()->width();
    const qreal width = textWidth - 2 * document->documentMargin();
    const bool wraps = memo->lineWrapMode() != QPlainTextEdit::NoWrap && width > 0;

    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (!wraps || text.isEmpty()) {
            lines.append(text);
            continue;
        }
        // The same breaking as the memo's own layout: its font, its options, its width.
        if (!appendLaidOutLines(block, text, width, lines))
            appendWrappedLines(text, memo->font(), document->defaultTextOption(), width, lines);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList memoTextLines(const QString &text) {
    QStringList lines = text.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList memoLinesToWrite(const QPlainTextEdit *memo, const QString &textGiven) {
    if (!memo || memo->toPlainText() == textGiven)
        return memoTextLines(textGiven);
    return memoDisplayedLines(memo);
}

} // namespace padwright
