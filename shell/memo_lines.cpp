#include "memo_lines.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace padwright {

QStringList memoDisplayedLines(const QPlainTextEdit *memo) {
    const QTextDocument *document = memo->document();
    const qreal width = memo->viewport()->width() - 2 * document->documentMargin();
    const bool wraps = memo->lineWrapMode() != QPlainTextEdit::NoWrap && width > 0;

    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (!wraps || text.isEmpty()) {
            lines.append(text);
            continue;
        }
        // The same breaking as the memo's own layout: its font, its options, its width.
        QTextLayout layout(text, memo->font());
        layout.setTextOption(document->defaultTextOption());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.append(text.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace padwright
