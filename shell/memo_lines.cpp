#include "memo_lines.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace padwright {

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
